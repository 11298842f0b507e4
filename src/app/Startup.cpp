#include "app/Startup.h"

#include <chrono>
#include <ostream>

#include "board/generator/RandomSeeds.h"
#include "framework/Pool.h"
#include "game/config/GameConfigLoader.h"
#include "game/config/SceneValuesLoader.h"
#include "services/hub/ServicesConfigLoader.h"
#include "platform/prefs/DataFolder.h"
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
    } else {
        Engine::Screen::Set(1080, 1920, 420.0f);
    }
}

void OpenStore(const Options& options) {
    std::filesystem::path folder;
    if (!options.dataDir.empty()) {
        folder = options.dataDir;
    } else if (auto standard = Platform::DefaultDataFolder()) {
        folder = *standard;
    } else {
        Engine::Log::Error("No data folder is known (no HOME); progress is kept in memory for this run");
        Platform::Preferences::SetStore(std::make_shared<Platform::MemoryPreferenceStore>());
        return;
    }
    Platform::Preferences::SetStore(Platform::OpenPreferenceStore(folder));
}

}  // namespace

std::int64_t RunSeed(const Options& options, bool windowed) {
    if (options.seed) return *options.seed;
    if (!windowed) return 0;
    return std::chrono::steady_clock::now().time_since_epoch().count();
}

std::optional<GameStart> StartGame(const Options& options, std::ostream& errors) {
    ApplyRunSettings(options);

    const std::filesystem::path assets =
        options.assetsDir.empty() ? GameConfigLoader::DefaultAssetsFolder() : std::filesystem::path(options.assetsDir);
    GameConfigLoad config = GameConfigLoader::Load(assets);
    SceneValuesLoad sceneValues = SceneValuesLoader::Load(assets);
    ZEQ::ServicesConfigLoad services = ZEQ::ServicesConfigLoader::Load(assets);
    if (!config.config || !sceneValues.board || !services.config) {
        for (const auto& e : config.errors) errors << "huestack: " << e.Text() << "\n";
        for (const auto& e : sceneValues.errors) errors << "huestack: " << e.Text() << "\n";
        for (const auto& e : services.errors) errors << "huestack: " << e.Text() << "\n";
        return std::nullopt;
    }

    SeedAllRandomSources(RunSeed(options, options.windowed));
    OpenStore(options);

    GameStart start;
    start.config = *config.config;
    auto& world = Engine::World::Instance();
    world.LoadScene([&] {
        start.scene = BuildGameScene(*sceneValues.board, SceneConfig{services.config, &start.config});
        Engine::GameObject* sandboxObject = world.CreateObject("Sandbox");
        start.sandbox = sandboxObject->AddComponent<BoardSandbox>();
        start.sandbox->gamePlay = start.scene.gamePlay;
    });
    return start;
}

}  // namespace app
