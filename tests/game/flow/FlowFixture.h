#pragma once
// The game scene built in code for the flow tests: the board, the play screen, the win screen,
// the tutorial overlay with its hint sets, both confetti effects, a camera, the AB-test
// controller, and the dispatcher with the services hub, the data controller and the game
// controller below it, on an in-memory preference store. The shipped configuration assets give
// the levels and tables; a test may edit them before the scene wakes.
//
// Inside the authoring editor (the default) the hub binds its mocks: rewarded requests reward
// at once and every paced interstitial request is accepted. On a device the ads are scripted
// (ScriptedAds), so a test sees each request and answers it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "board/BoardPrefab.h"
#include "framework/EventController.h"
#include "framework/Pool.h"
#include "game/config/GameConfigLoader.h"
#include "game/flow/ABTestController.h"
#include "game/flow/GameController.h"
#include "game/records/Game.h"
#include "game/records/PlayerSecret.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleBurst.h"
#include "platform/scene/ProcessState.h"
#include "platform/scene/RunSettings.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "game/data/DataController.h"
#include "services/hub/ServiceFactory.h"
#include "services/hub/ServicesController.h"
#include "support/Cases.h"
#include "support/OfflineServiceFactory.h"
#include "support/ScriptedAds.h"
#include "support/TestSupport.h"

namespace flowtest {

using Names = std::vector<std::string>;

// Names the cases of a table after their `name` field; they print as their name with
// `using testsupport::PrintTo;` beside them.
using ByName = testsupport::CaseName;

using testsupport::ScriptedAds;
using FlowFactory = testsupport::OfflineServiceFactory;  // no outside reach, scripted ads on a device

inline std::shared_ptr<ZEQ::ServicesConfig> FlowServicesConfig() {
    auto config = std::make_shared<ZEQ::ServicesConfig>();
    for (ZEQ::AdsPlatformConfig* ids : {&config->ApplovinConfig.android, &config->ApplovinConfig.ios})
        *ids = {"sdk-key", "inter-id", "banner-id", "reward-id"};
    config->IsEditorAdsLoaded = true;
    config->bundleVersion = 3;
    return config;
}

// The shipped configuration assets, read once.
inline const GameConfig& ShippedGameConfig() {
    static const GameConfig config = [] {
        GameConfigLoad load = GameConfigLoader::Load(HUESTACK_SOURCE_ASSETS_DIR);
        if (!load.config) {
            ADD_FAILURE() << "the shipped configuration does not load";
            return GameConfig{};
        }
        return *load.config;
    }();
    return config;
}

// A copy a test may change without touching the other tests' records.
inline GameConfig CopyOf(const GameConfig& shipped) {
    GameConfig copy;
    copy.baseGameConfig = std::make_shared<BaseGameConfig>(*shipped.baseGameConfig);
    copy.gameResources = std::make_shared<GameResources>(*shipped.gameResources);
    for (std::size_t i = 0; i < copy.difficultyConfigs.size(); ++i)
        copy.difficultyConfigs[i] = std::make_shared<DifficultyConfig>(*shipped.difficultyConfigs[i]);
    for (std::size_t i = 0; i < copy.interDelayConfigs.size(); ++i)
        copy.interDelayConfigs[i] = std::make_shared<InterDelayConfig>(*shipped.interDelayConfigs[i]);
    return copy;
}

struct FlowScene {
    GameController* game = nullptr;
    ZEQ::ABTestController* abTest = nullptr;
    ZEQ::ServicesController* hub = nullptr;
    DataController* data = nullptr;
    GamePlaySprite* gamePlay = nullptr;
    LevelSprite* board = nullptr;
    GroupGamePlayUI* ui = nullptr;
    GroupGameOver* win = nullptr;
    TutorialSprite* tutorial = nullptr;
    std::vector<UI::Text*> tutorialTexts;  // one per step, inactive ones included
    Confetti* confetti = nullptr;
    ConfettiDirection* confettiDirection = nullptr;
    Render::ParticleBurst* tubeBurst = nullptr;
    Render::Camera* camera = nullptr;
    UI::CanvasScaler* scaler = nullptr;
    GameConfig config;
    std::shared_ptr<FlowFactory> factory;
};

struct FlowOptions {
    Engine::RunMode mode = Engine::RunMode::Editor;
    std::shared_ptr<ZEQ::ServicesConfig> services = FlowServicesConfig();
    std::function<void(GameConfig&)> editConfig;
    bool withServices = true;
    bool withData = true;
    bool withABTest = true;
    bool withCamera = true;
    BoardSceneValues board;  // the board's scene values (the regular tubes it builds)
    std::function<void(FlowScene&)> editScene;  // last, before the scene wakes

    FlowOptions& OnDevice() { return mode = Engine::RunMode::Player, *this; }
    FlowOptions& Services(std::shared_ptr<ZEQ::ServicesConfig> config) {
        return services = std::move(config), *this;
    }
    FlowOptions& EditConfig(std::function<void(GameConfig&)> edit) {
        return editConfig = std::move(edit), *this;
    }
    FlowOptions& EditScene(std::function<void(FlowScene&)> edit) {
        return editScene = std::move(edit), *this;
    }
    FlowOptions& WithServices(bool with) { return withServices = with, *this; }
    FlowOptions& WithData(bool with) { return withData = with, *this; }
    FlowOptions& WithABTest(bool with) { return withABTest = with, *this; }
    FlowOptions& WithCamera(bool with) { return withCamera = with, *this; }
    FlowOptions& RegularTubes(int tubes) { return board.regularTubes = tubes, *this; }
};

class FlowTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        m_Store = std::make_shared<Platform::MemoryPreferenceStore>();
        Platform::Preferences::SetStore(m_Store);
    }

    static Engine::World& world() { return Engine::World::Instance(); }

    // Builds and wakes the scene; the game controller's wake-up starts the first level.
    FlowScene& Build(const FlowOptions& options = {}) {
        Engine::Application::SetMode(options.mode);
        FlowScene& s = m_Scene;
        s = FlowScene{};
        s.config = CopyOf(ShippedGameConfig());
        if (options.editConfig) options.editConfig(s.config);
        s.factory = std::make_shared<FlowFactory>();
        m_EventsSeen = 0;
        world().LoadScene([&] { BuildInto(s, options); });
        return s;
    }

    // A later run of the app on the same preference store: the process starts afresh.
    FlowScene& NextRun(const FlowOptions& options = {}) {
        Engine::ResetProcessState();
        m_Log = std::make_shared<Engine::CaptureSink>();
        Engine::Log::AddSink(m_Log);
        Engine::Log::SetStderrEnabled(false);
        Platform::Preferences::SetStore(m_Store);
        return Build(options);
    }

    FlowScene& S() { return m_Scene; }
    GameController& Game() { return *m_Scene.game; }
    static ZEQ::Game& Switches() { return *ZEQ::Pool::Get<ZEQ::Game>(); }
    PlayerSecret& Player() { return *m_Scene.data->PlayerSecret(); }
    ScriptedAds& Ads() { return *m_Scene.factory->ads; }

    // The analytics events pushed since the last call, by name.
    Names TakeEvents() {
        Names names;
        const auto& pushed = ZEQ::ServicesController::PushedEvents();
        // Counted over every event pushed, so the list letting old ones go shifts nothing.
        for (auto i = std::max<std::uint64_t>(m_EventsSeen, pushed.Dropped()); i < pushed.Total(); ++i)
            names.push_back(pushed[static_cast<std::size_t>(i - pushed.Dropped())].name);
        m_EventsSeen = pushed.Total();
        return names;
    }
    // The last pushed event of that name.
    static std::optional<ZEQ::ServicesController::PushedEvent> LastEvent(const std::string& name) {
        const auto& pushed = ZEQ::ServicesController::PushedEvents();
        for (auto it = pushed.rbegin(); it != pushed.rend(); ++it)
            if (it->name == name) return *it;
        return std::nullopt;
    }
    static std::optional<std::int64_t> IntParam(const ZEQ::ServicesController::PushedEvent& event,
                                                const char* key) {
        const ZEQ::AnalyticValue* value = event.params.Find(key);
        if (!value) return std::nullopt;
        if (const auto* number = std::get_if<std::int64_t>(value)) return *number;
        return std::nullopt;
    }

    // The colour ids of every shown tube, top first.
    std::vector<std::vector<int>> ShownTubes() {
        std::vector<std::vector<int>> out;
        for (TubeSprite* tube : m_Scene.board->ListTubeSprites()) {
            if (!tube->gameObject()->ActiveSelf()) continue;
            std::vector<int> balls;
            for (BallSprite* ball : tube->listBall) balls.push_back(ball->ballIndex);
            out.push_back(balls);
        }
        return out;
    }
    int ShownTubeCount() { return static_cast<int>(ShownTubes().size()); }
    int BallCount() {
        int n = 0;
        for (const auto& tube : ShownTubes()) n += static_cast<int>(tube.size());
        return n;
    }

    // Loads a level one move from its win: tube 0 holds one ball of colour 0, tube 1 three.
    void LoadOneMoveFromWin() {
        LevelData level;
        level.numberTube = 2;
        level.tubeData = {TubeData{{0}}, TubeData{{0, 0, 0}}};
        ASSERT_TRUE(m_Scene.gamePlay->SetLevelData(level));
    }
    bool Tap(int tube) { return m_Scene.board->Tube(tube)->Touch(); }
    // Wins the current level index through the board: the win arrives as the board raises it.
    void WinThroughBoard() {
        LoadOneMoveFromWin();
        Tap(0);
        Tap(1);
    }
    // Lets the board's motions end (the longest is well under a second).
    void Settle() { Frames(60); }

    std::shared_ptr<Platform::MemoryPreferenceStore> m_Store;

private:
    static UI::Button* AddButton(Engine::GameObject* parent, const std::string& name) {
        Engine::GameObject* object = parent->CreateChild(name);
        object->AddComponent<UI::RectTransform>();
        object->AddComponent<UI::Image>();
        return object->AddComponent<UI::Button>();
    }
    static UI::Text* AddText(Engine::GameObject* parent, const std::string& name) {
        Engine::GameObject* object = parent->CreateChild(name);
        object->AddComponent<UI::RectTransform>();
        return object->AddComponent<UI::Text>();
    }

    void BuildInto(FlowScene& s, const FlowOptions& options) {
        if (options.withCamera) {
            Engine::GameObject* camera = world().CreateObject("Camera");
            camera->transform().SetLocalPosition({0.0f, 10.0f, -20.0f});
            s.camera = camera->AddComponent<Render::Camera>();
        }

        BoardObjects board = BuildBoard(nullptr, options.board);
        s.gamePlay = board.gamePlay;
        s.board = board.board;

        // Play screen
        Engine::GameObject* canvas = world().CreateObject("Canvas");
        canvas->AddComponent<UI::Canvas>();
        s.scaler = canvas->AddComponent<UI::CanvasScaler>();
        Engine::GameObject* play = canvas->CreateChild("PlayScreen");
        s.ui = play->AddComponent<GroupGamePlayUI>();
        s.ui->buttonReplay = AddButton(play, "Replay");
        s.ui->buttonShowAdSkipLevel = AddButton(play, "Skip");
        s.ui->buttonUndo = AddButton(play, "Undo");
        s.ui->buttonUndoTextCount = AddText(s.ui->buttonUndo->gameObject(), "Count");
        s.ui->showAdUndo = s.ui->buttonUndo->gameObject()->CreateChild("AdBadge");
        s.ui->textUndoIncreaseCount = AddText(play, "UndoHint");
        s.ui->buttonShowAdAddTube = AddButton(play, "AddTube");
        s.ui->buttonShowAdAddTubeDisable =
            s.ui->buttonShowAdAddTube->gameObject()->CreateChild("Disabled")->AddComponent<UI::Image>();
        s.ui->buttonShowAdRemoveBall = AddButton(play, "RemoveBall");
        s.ui->buttonShowAdRemoveBallDisable =
            s.ui->buttonShowAdRemoveBall->gameObject()->CreateChild("Disabled")->AddComponent<UI::Image>();
        s.ui->textLevel = AddText(play, "Level");
        for (auto [field, name] : {std::pair{&s.ui->bottomBannerWhiteBar, "BannerBar"},
                                   std::pair{&s.ui->bottomBannerWhiteBarIOS, "BannerBarIOS"}}) {
            Engine::GameObject* strip = play->CreateChild(name);
            auto* rect = strip->AddComponent<UI::RectTransform>();
            rect->sizeDelta = {1080.0f, 10.0f};
            *field = strip;
        }
        s.ui->canvasScaler = s.scaler;

        // Win screen: a backdrop, the banner and the next button.
        Engine::GameObject* winObject = canvas->CreateChild("WinScreen");
        s.win = winObject->AddComponent<GroupGameOver>();
        winObject->CreateChild("Backdrop")->AddComponent<UI::Image>();
        Engine::GameObject* banner = winObject->CreateChild("Banner");
        s.win->gameOverWinLose = banner->AddComponent<GroupGameOverWinLose>();
        s.win->gameOverWinLose->textWinLost = AddText(banner, "Praise");
        s.win->buttonNext = AddButton(winObject, "Next");
        winObject->SetActive(false);

        // Tutorial overlay: two steps for the first level, one for each other.
        Engine::GameObject* tutorial = world().CreateObject("Tutorial");
        s.tutorial = tutorial->AddComponent<TutorialSprite>();
        const int tutorialLevels = static_cast<int>(s.config.baseGameConfig->listLevelTutorial.data.size());
        for (int level = 0; level < tutorialLevels; ++level) {
            Engine::GameObject* hints = tutorial->CreateChild("Level" + std::to_string(level));
            s.tutorial->listTutorial.push_back(hints->AddComponent<TutorialLevel>());
            for (int step = 0; step < (level == 0 ? 2 : 1); ++step) {
                Engine::GameObject* stepObject = hints->CreateChild("Step" + std::to_string(step));
                s.tutorialTexts.push_back(AddText(stepObject, "Hint"));
            }
        }

        Engine::GameObject* confetti = world().CreateObject("Confetti");
        s.confetti = confetti->AddComponent<Confetti>();
        confetti->CreateChild("Burst0")->AddComponent<Render::ParticleBurst>();
        Engine::GameObject* direction = world().CreateObject("ConfettiDirection");
        s.confettiDirection = direction->AddComponent<ConfettiDirection>();
        s.tubeBurst = direction->CreateChild("Burst")->AddComponent<Render::ParticleBurst>();

        if (options.withABTest) {
            s.abTest = world().CreateObject("ABTest")->AddComponent<ZEQ::ABTestController>();
            s.abTest->UseTables(s.config);
        }

        // The dispatcher last: everything the game controller drives is awake before it.
        Engine::GameObject* root = world().CreateObject("EventController");
        root->AddComponent<ZEQ::EventController>();
        if (options.withServices) {
            s.hub = root->CreateChild("ServicesController")->AddComponent<ZEQ::ServicesController>();
            s.hub->config = options.services;
            s.hub->SetServiceFactory(s.factory);
        }
        if (options.withData) {
            s.data = root->CreateChild("DataController")->AddComponent<DataController>();
            s.data->baseGameConfig = s.config.baseGameConfig;
            s.data->gameResources = s.config.gameResources;
        }
        s.game = root->CreateChild("GameController")->AddComponent<GameController>();
        s.game->gamePlaySprite = s.gamePlay;
        s.game->groupGamePlayUi = s.ui;
        s.game->confetti = s.confetti;
        s.game->confettiDirection = s.confettiDirection;
        s.game->tutorialSprite = s.tutorial;
        s.game->groupGameOver = s.win;
        if (options.editScene) options.editScene(s);
    }

    FlowScene m_Scene;
    std::uint64_t m_EventsSeen = 0;
};

}  // namespace flowtest
