#include "app/GameScene.h"

#include "app/BoardCamera.h"
#include "app/BoardSpeech.h"
#include "app/ConsentScreen.h"
#include "app/GameScreens.h"
#include "app/KeyboardPlay.h"
#include "app/LifecycleProbe.h"
#include "app/SettingsScreen.h"
#include "devtools/DevToolsScene.h"
#include "game/flow/ABTestController.h"
#include "game/flow/GameController.h"
#include "game/flow/GameHints.h"
#include "game/flow/GameSounds.h"
#include "game/screens/BannerStripFollowsScreen.h"
#include "game/screens/GroupGamePlayUI.h"
#include "game/screens/HelpsClearOfBanner.h"
#include "game/screens/SettingsUI.h"
#include "game/screens/TutorialSprite.h"
#include "game/screens/WavesController.h"
#include "game/config/ConfigFiles.h"
#include "game/config/GameConfig.h"
#include "game/data/DataController.h"
#include "services/consent/ConsentController.h"
#include "services/consent/IConsentService.h"
#include "services/hub/ServicesController.h"
#include "board/BoardPrefab.h"
#include "framework/EventController.h"
#include "framework/ModuleController.h"
#include "framework/Pool.h"
#include "framework/StaticObjectsContainer.h"
#include "platform/audio/Sounds.h"
#include "platform/scene/Ref.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"

namespace app {

namespace {
constexpr glm::vec4 NIGHT_SKY{0.1f, 0.1f, 0.1f, 1.0f};
constexpr float LANDSCAPE_MATCH = 0.75f;

template <class Probe>
Probe* AddProbe(Engine::GameObject& parent, const char* name, SceneHandles& handles) {
    Engine::GameObject* object = parent.CreateChild(name);
    Probe* probe = object->AddComponent<Probe>();
    handles.probes.push_back(probe);
    return probe;
}
}  // namespace

SceneHandles BuildGameScene(const BoardSceneValues& values, const SceneConfig& config) {
    auto& world = Engine::World::Instance();
    SceneHandles h;

    const DevToolsSettings devtools = config.devtools ? *config.devtools : DevToolsSettings{};
    Engine::GameObject* holder = world.CreateObject("ModuleController");
    holder->AddComponent<ZEQModules::ModuleController>();
    h.cheatCode = devtools::AddCheatPanel(*holder, devtools);
    devtools::AddGoogleSheetLoader(*holder, devtools);

    // Controllers that survive scene loads hang below the static container's node.
    h.staticObjects = world.CreateObject("StaticObjects");
    auto* container = h.staticObjects->AddComponent<ZEQ::StaticObjectsContainer>();
    Engine::GameObject* staticNode = h.staticObjects->CreateChild("Controllers");
    container->staticControllersParent = staticNode;
    AddProbe<ListenerProbe>(*staticNode, "ListenerProbe", h);
    AddProbe<QuitProbe>(*staticNode, "QuitProbe", h);

    // The board, the screens and the camera wake before the dispatcher's branch, whose game
    // controller starts the first level when it wakes.
    BoardObjects board = BuildBoard(nullptr, values);
    h.gamePlay = board.gamePlay;
    h.board = board.board;
    ScreenHandles screens = BuildScreens(*h.board);
    h.camera = AddBoardCamera(h.board, NIGHT_SKY,
                              CoveredBand(*screens.playScreen, screens.tutorial ? screens.tutorial->gameObject() : nullptr));

    if (screens.playScreen->buttonUndo) {
        auto* helps = screens.playScreen->buttonUndo->gameObject()->Parent()->AddComponent<HelpsClearOfBanner>();
        helps->banner = screens.playScreen->bottomBannerWhiteBar;
        // The captions under the helps reach 39 units below the row; they keep 12 clear of the banner.
        helps->gap = 39.0f + 12.0f;
    }
    h.settings = BuildSettingsScreen(*screens.playScreen, HUESTACK_VERSION);
    // Held sideways, the screens' widgets are drawn a quarter smaller than upright (a blend
    // nearer the short side), which leaves the board a band a quarter taller; still finger-sized.
    for (UI::CanvasScaler* scaler : Engine::FindObjectsOfType<UI::CanvasScaler>(true))
        scaler->crossMatchWidthOrHeight = LANDSCAPE_MATCH;
    h.settings->onPress = [] { Audio::Sounds::Instance().Play(GameSounds::BUTTON); };
    h.settings->isConsentGiven = [] { return ZEQ::ConsentStore::Has(); };
    h.settings->onConsentChosen = [](bool given) {
        if (given) {
            ZEQ::ConsentStore::Grant();
        } else {
            ZEQ::ConsentStore::Refuse();
        }
    };

    // The consent gate sits outside the dispatcher's branch, which it holds until consent is
    // settled: switching the dispatcher off must not hide it.
    if (config.services) {
        const bool offerDecline = config.game && config.game->gameExtras && config.game->gameExtras->consentDecline;
        h.consent = BuildConsentScreen(config.privacyPolicyUrl, offerDecline);
        // Sideways it is scaled as the game's screens are, so the whole panel fits the short side.
        if (auto* scaler = h.consent->canvasConsent.Get()->GetComponent<UI::CanvasScaler>())
            scaler->crossMatchWidthOrHeight = LANDSCAPE_MATCH;
    }

    h.dispatcher = world.CreateObject("EventController");
    auto* dispatcher = h.dispatcher->AddComponent<ZEQ::EventController>();
    dispatcher->m_IsDontDestroy = true;
    // The hub and the data controller come first below the dispatcher: they wake before
    // anything that changes the player record.
    if (config.services) {
        Engine::GameObject* services = h.dispatcher->CreateChild("ServicesController");
        h.services = services->AddComponent<ZEQ::ServicesController>();
        h.services->config = config.services;
        h.services->useEcpmWaterfall = config.ecpmWaterfall;
        auto* strips = screens.playScreen->gameObject()->AddComponent<BannerStripFollowsScreen>();
        strips->strips = {screens.playScreen->bottomBannerWhiteBar, screens.playScreen->bottomBannerWhiteBarIOS};
        strips->bannerHeight = [hub = Engine::Ref<ZEQ::ServicesController>(h.services),
                                scaler = Engine::Ref<UI::CanvasScaler>(screens.playScreen->canvasScaler)] {
            UI::CanvasScaler* s = scaler.Get();
            ZEQ::ServicesController* servicesNow = hub.Get();
            if (!s || !servicesNow) return 0.0f;
            s->Refresh();  // the scale for the screen as it is now
            return servicesNow->GetBannerHeight(s->transform());
        };
        Engine::GameObject* data = h.dispatcher->CreateChild("DataController");
        h.data = data->AddComponent<DataController>();
        h.settings->onChanged = [data = Engine::Ref<DataController>(h.data)] {
            if (DataController* controller = data.Get()) controller->SaveSettings();
        };
        if (config.game) {
            h.data->baseGameConfig = config.game->baseGameConfig;
            h.data->gameResources = config.game->gameResources;
        }
    }
    AddProbe<AwakeProbe>(*h.dispatcher, "AwakeProbe", h);
    AddProbe<StartProbe>(*h.dispatcher, "StartProbe", h);
    Engine::GameObject* group = h.dispatcher->CreateChild("Steps");
    AddProbe<UpdateProbe>(*group, "UpdateProbe", h);
    AddProbe<FixedUpdateProbe>(*group, "FixedUpdateProbe", h);
    AddProbe<PauseProbe>(*group, "PauseProbe", h);
    h.waves = AddWaves(*h.dispatcher->CreateChild("WavesController"), screens.waveMesh);

    // Our own feature switches (the loaded records the pool holds) are in force before any
    // controller wakes and reads them. Copied into the pool's instance: its holders keep it.
    if (config.game)
        ForEachConfigFile([&](const auto& file) {
            using T = typename std::decay_t<decltype(file)>::Record;
            if (file.pool != ConfigPool::Loaded || !file.field) return;
            if (const auto& record = (*config.game).*file.field) *ZEQ::Pool::Get<T>() = *record;
        });

    if (config.services && config.game) {
        Engine::GameObject* abObject = h.dispatcher->CreateChild("ABTestController");
        h.abTest = abObject->AddComponent<ZEQ::ABTestController>();
        h.abTest->UseTables(*config.game);

        // Last below the dispatcher: the data controller has woken (and loaded the player
        // record) by the time the game controller wakes and starts the first level.
        Engine::GameObject* gameObject = h.dispatcher->CreateChild("GameController");
        h.game = gameObject->AddComponent<GameController>();
        h.game->gamePlaySprite = h.gamePlay;
        h.game->groupGamePlayUi = screens.playScreen;
        h.game->confetti = screens.confetti;
        h.game->confettiDirection = screens.confettiDirection;
        h.game->tutorialSprite = screens.tutorial;
        h.game->groupGameOver = screens.winScreen;
        // After the game controller, so the play screen is wired when it wakes.
        h.hints = h.dispatcher->CreateChild("GameHints")->AddComponent<GameHints>();
        h.hints->gameController = h.game;
        h.hints->hintSprite = screens.hint;
        h.game->gameHints = h.hints;

        h.cheatCodeController = devtools::AddCheatCodeController(*h.dispatcher, devtools);
    }
    h.keyboard = BuildKeyboardPlay(h);
    h.speech = BuildBoardSpeech(h);
    return h;
}

LevelData SampleLevel() {
    LevelData level;
    level.numberTube = 5;
    level.ballToRemove = 2;
    level.tubeData = {{{0, 1, 2, 0}}, {{1, 2, 0, 1}}, {{2, 0, 1, 2}}};
    return level;
}

}  // namespace app
