#include "app/Startup.h"

#include <chrono>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <memory>
#include <ostream>

#include "app/HeadlessDriver.h"
#include "board/generator/RandomSeeds.h"
#include "framework/Pool.h"
#include "game/config/GameConfigLoader.h"
#include "game/config/SceneValuesLoader.h"
#include "game/flow/GameSounds.h"
#include "platform/audio/Sounds.h"
#include "services/hub/ServicesConfigLoader.h"
#include "platform/browser/SystemBrowser.h"
#include "platform/prefs/DataFolder.h"
#include "platform/sdk/AdMediationSdk.h"
#include "platform/sdk/AdNetworkSettings.h"
#include "platform/sdk/AttributionSdk.h"
#include "platform/sdk/SocialAnalyticsSdk.h"
#include "platform/prefs/OpenPreferenceStore.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/scene/Log.h"
#include "platform/scene/RunSettings.h"
#include "platform/scene/World.h"

namespace app {

namespace {

void ApplyRunSettings(const Options& options) {
    Engine::Application::SetMode(options.mode == "editor" ? Engine::RunMode::Editor : Engine::RunMode::Player);
    Engine::Application::SetPlatform(options.platform == "ios" ? Engine::RuntimePlatform::IPhonePlayer
                                                               : Engine::RuntimePlatform::Android);
    if (options.windowed) return;  // the window has set the screen from its device preset
    if (options.device == "tablet") {
        Engine::Screen::Set(1536, 2048, 264.0f);
    } else if (options.device == "landscape") {
        Engine::Screen::Set(1920, 1080, 420.0f);
    } else {
        Engine::Screen::Set(1080, 1920, 420.0f);
    }
}

// The data folder of the run: --data-dir, else the standard one; nothing when none is known.
std::optional<std::filesystem::path> DataFolder(const Options& options) {
    if (!options.dataDir.empty()) return std::filesystem::path(options.dataDir);
    return Platform::DefaultDataFolder();
}

// This run's hold on its data folder, kept to the end of the process; a later start in the same
// process on the same folder keeps it.
std::unique_ptr<Platform::DataFolderLock>& HeldFolder() {
    static std::unique_ptr<Platform::DataFolderLock> held;
    return held;
}

// False when another process owns the folder (said on `errors`): two games on one folder would
// write over each other's progress.
bool OpenStore(const Options& options, std::ostream& errors) {
    std::filesystem::path folder;
    if (!options.dataDir.empty()) {
        folder = options.dataDir;
    } else if (auto standard = Platform::DefaultDataFolder()) {
        folder = *standard;
    } else {
        Engine::Log::Error("No data folder is known (no HOME); progress is kept in memory for this run");
        Platform::Preferences::SetStore(std::make_shared<Platform::MemoryPreferenceStore>());
        return true;
    }
    std::string error;
    auto& held = HeldFolder();
    // A folder that cannot be made is the store's to report (it falls back to memory).
    if (Platform::EnsureDataFolder(folder, error) && (!held || held->Folder() != folder)) {
        auto taken = Platform::DataFolderLock::Take(folder);
        if (taken.outcome == Platform::DataFolderLock::Outcome::InUse) {
            errors << "huestack: the data folder " << taken.message
                   << "; close that one first, or give this one its own --data-dir\n";
            return false;
        }
        if (taken.outcome == Platform::DataFolderLock::Outcome::NoLock)
            Engine::Log::Warning("The data folder cannot be locked (" + taken.message +
                                 "); another huestack could write it at the same time");
        held = std::move(taken.lock);
    }
    Platform::Preferences::SetStore(Platform::OpenPreferenceStore(folder));
    return true;
}

}  // namespace

std::int64_t RunSeed(const Options& options, bool windowed) {
    if (options.seed) return *options.seed;
    if (!windowed) return 0;
    return std::chrono::steady_clock::now().time_since_epoch().count();
}

std::optional<GameAssets> LoadGameAssets(const Options& options, std::ostream& errors) {
    const std::filesystem::path assets =
        options.assetsDir.empty() ? GameConfigLoader::DefaultAssetsFolder() : std::filesystem::path(options.assetsDir);
    GameConfigLoad config = GameConfigLoader::Load(assets);
    SceneValuesLoad sceneValues = SceneValuesLoader::Load(assets);
    ZEQ::ServicesConfigLoad services = ZEQ::ServicesConfigLoader::Load(assets, options.ads == "waterfall");
    Platform::Sdk::AdNetworkSettingsLoad adNetwork = Platform::Sdk::LoadAdNetworkSettings(assets);
    DevToolsSettingsLoad devtools = DevToolsSettingsLoader::Load(assets);
    if (!config.config || !sceneValues.board || !services.config || !adNetwork.settings || !devtools.settings) {
        for (const auto& e : adNetwork.errors) errors << "huestack: " << e.Text() << "\n";
        for (const auto& e : config.errors) errors << "huestack: " << e.Text() << "\n";
        for (const auto& e : sceneValues.errors) errors << "huestack: " << e.Text() << "\n";
        for (const auto& e : services.errors) errors << "huestack: " << e.Text() << "\n";
        for (const auto& e : devtools.errors) errors << "huestack: " << e.Text() << "\n";
        return std::nullopt;
    }
    return GameAssets{std::move(*config.config), *sceneValues.board, std::move(services.config), *adNetwork.settings,
                      std::move(*devtools.settings)};
}

std::optional<GameStart> StartGame(const Options& options, std::ostream& errors) {
    // The run settings first: the loaders read the run mode (the editor keeps what a device refuses).
    ApplyRunSettings(options);
    auto assets = LoadGameAssets(options, errors);
    if (!assets) return std::nullopt;
    return StartGame(options, *assets, errors);
}

std::optional<GameStart> StartGame(const Options& options, const GameAssets& assets, std::ostream& errors) {
    ApplyRunSettings(options);
#if defined(__GLIBC__)
    // The solver's tables are large and live for one search. After the first is freed glibc
    // would raise its mmap threshold and keep the later ones' pages in the heap for the rest of
    // the run (about 3 MiB more by level 1000); a fixed threshold gives them back as each ends.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    const auto services = std::make_shared<ZEQ::ServicesConfig>(*assets.services);

    const std::int64_t seed = RunSeed(options, options.windowed);
    SeedAllRandomSources(seed);
    if (!OpenStore(options, errors)) return std::nullopt;
    // The SDK stand-ins write their event streams into the data folder; the ad network draws
    // from its own source, so ad timing never shifts the level deals.
    // Headless, the stand-ins and the dates run on the driver's frames: a script gives the same
    // answers and leaves the same files on every run. The window keeps real time.
    if (!options.windowed) HeadlessDriver::UseDriverClock();
    const auto dataFolder = DataFolder(options);
    Platform::Sdk::SocialAnalyticsSdk::Instance().SetDataFolder(dataFolder);
    Platform::Sdk::AttributionSdk::Instance().SetDataFolder(dataFolder);
    std::uint64_t adSeed = static_cast<std::uint64_t>(seed) ^ 0xad5eedull;
    Platform::Sdk::AdNetworkSettings adSettings = assets.adNetwork;
    if (options.consentState) adSettings.consentDialogState = *options.consentState;
    if (options.consentNever) adSettings.sdkNeverStarts = true;
    if (options.consentLatency) adSettings.sdkStartLatencySeconds = *options.consentLatency;
    Platform::Sdk::AdMediationSdk::Instance().Configure(adSettings, static_cast<std::uint32_t>(SplitMix64(adSeed)));
    // Headless runs list the pages they would open and start no browser.
    Platform::Browser::SystemBrowser::Instance().SetLaunching(options.windowed);

    // Heard only in a window of one's own: headless runs and screenshots stay silent.
    Audio::Sounds::Instance().Load(GameSounds::All(), options.windowed && options.screenshot.empty());

    GameStart start;
    start.config = assets.config;
    start.devtools = assets.devtools;
    auto& world = Engine::World::Instance();
    world.LoadScene([&] {
        start.scene = BuildGameScene(assets.board,
                                     SceneConfig{services, &start.config, options.ads == "waterfall",
                                                 options.privacyUrl, &start.devtools});
        Engine::GameObject* keysObject = world.CreateObject("DeveloperKeys");
        start.keys = keysObject->AddComponent<devtools::DeveloperKeys>();
        start.keys->gamePlay = start.scene.gamePlay;
        start.keys->game = start.scene.game;
    });
    return start;
}

std::function<KeyResult(const std::string&)> KeyRoute(const GameStart& start) {
    return [keys = Engine::Ref<devtools::DeveloperKeys>(start.keys),
            keyboard = Engine::Ref<KeyboardPlay>(start.scene.keyboard)](const std::string& name) {
        if (devtools::DeveloperKeys::IsKey(name)) {
            devtools::DeveloperKeys* developer = keys.Get();
            KeyResult r;
            r.taken = developer && developer->Key(name);
            r.did = r.taken ? "developer" : "nothing";
            if (KeyboardPlay* player = keyboard.Get()) r.focus = player->FocusPath();
            return r;
        }
        KeyboardPlay* player = keyboard.Get();
        return player ? player->Press(name) : KeyResult{};
    };
}

}  // namespace app
