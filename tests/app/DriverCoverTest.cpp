// The driver in the program's own process, on the shipped game: what covers the board takes a
// press and the answer names it, input switched off refuses presses, and a game that has quit
// takes no more commands.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/HeadlessDriver.h"
#include "app/Startup.h"
#include "platform/scene/ProcessState.h"
#include "platform/ui/EventSystem.h"
#include "support/TestSupport.h"

namespace {

using nlohmann::json;

// The path of the button that the tests here press to see whether a press gets through.
const std::string REPLAY = "GamePlayUI/TopButtons/buttonReplay";

class DriverCoverTest : public testsupport::EngineTest {
protected:
    // Starts the shipped game in the given mode on an empty data folder. The assertion returns
    // only from this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
    void Start(const std::string& mode) {
        app::Options options;
        options.headless = true;
        options.dataDir = m_Data.Path().string();
        options.mode = mode;
        options.seed = 1;
        std::ostringstream errors;
        m_Start = app::StartGame(options, errors);
        ASSERT_TRUE(m_Start) << errors.str();
        m_Driver = std::make_unique<app::HeadlessDriver>(m_Start->scene);
    }
    void TearDown() override {
        // The driver works on the started scene, so it goes before the base class tears the engine
        // down.
        m_Driver.reset();
        EngineTest::TearDown();
    }
    // Goes through the same text line a script would send, so the command's parsing and the
    // answer's format are exercised too.
    json Ask(const json& command) { return json::parse(m_Driver->HandleLine(command.dump())); }
    json Tap(const std::string& path) { return Ask({{"cmd", "tap"}, {"path", path}}); }

    // Declared first and so destroyed last, after the driver and the game that use the folder.
    testsupport::TempFolder m_Data{"huestack-driver-cover"};
    std::optional<app::GameStart> m_Start;
    std::unique_ptr<app::HeadlessDriver> m_Driver;
};

TEST_F(DriverCoverTest, AnAdTakesTubeTouchesAndAQuitGameTakesNoCommand) {
    ASSERT_NO_FATAL_FAILURE(Start("device"));
    Ask({{"cmd", "wait"}, {"seconds", 3}});  // the interstitial has loaded
    // The replay press is taken and brings up the interstitial, which the next line confirms.
    ASSERT_TRUE(Tap(REPLAY).value("taken", false));
    ASSERT_EQ(Ask({{"cmd", "ad"}})["onScreen"], "interstitial");
    // The command itself succeeds, so "ok" is true; "taken" and "hit" tell that the ad got the
    // touch instead of the tube.
    EXPECT_EQ(Ask({{"cmd", "tap_tube"}, {"index", 0}}), json({{"ok", true}, {"taken", false}, {"hit", "ad"}}));
    EXPECT_TRUE(Ask({{"cmd", "board"}})["lifted"].is_null()) << "the touch never reached the board";

    ASSERT_TRUE(Ask({{"cmd", "quit"}})["ok"].get<bool>());
    // Commands that only read are refused like those that act, and so is a second quit.
    for (const json& command : {json{{"cmd", "board"}}, json{{"cmd", "frames"}, {"n", 1}}, json{{"cmd", "tap_tube"}, {"index", 0}},
                                json{{"cmd", "tap"}, {"path", REPLAY}}, json{{"cmd", "events"}}, json{{"cmd", "quit"}}})
        EXPECT_EQ(Ask(command), json({{"ok", false}, {"error", "the game has quit"}})) << command.dump();
}

TEST_F(DriverCoverTest, TheDeveloperPanelAndInputSwitchedOffRefuseButtonPresses) {
    ASSERT_NO_FATAL_FAILURE(Start("editor"));
    // The consent panel is accepted first, so that it is not what takes the presses below.
    ASSERT_TRUE(Tap("ConsentController/canvasConsent/panelConsent/btnAccept").value("taken", false));
    // The third gesture in the bottom left corner completes the sequence that shows the cheat
    // panel.
    for (int i = 0; i < 3; ++i) Ask({{"cmd", "gesture"}, {"corner", "bl"}});
    ASSERT_EQ(Ask({{"cmd", "cheat"}})["state"], "ShowCheatCode");
    EXPECT_EQ(Tap(REPLAY), json({{"ok", true}, {"taken", false}, {"hit", "cheat panel"}}));

    ASSERT_EQ(Ask({{"cmd", "cheat_close"}})["state"], "Hide");
    UI::EventSystem* events = UI::EventSystem::Current();
    ASSERT_NE(events, nullptr);
    events->SetEnabled(false);
    EXPECT_EQ(Tap(REPLAY), json({{"ok", true}, {"taken", false}, {"hit", "input off"}}));
    events->SetEnabled(true);
    // The same press goes through once input is back on, so the refusal above came from the switch
    // and not from the button.
    EXPECT_TRUE(Tap(REPLAY).value("taken", false));
}

}  // namespace

namespace {

// The fuzzer's driver program starts one game per input from assets loaded once, after a process
// reset: what an input did must not reach the next, or a crash would not replay from its input.
TEST(DriverRestart, AGameStartedAfterAResetAnswersAsTheFirstDid) {
    testsupport::TempFolder data("huestack-driver-restart");
    app::Options options;
    options.headless = true;
    options.dataDir = data.Path().string();
    options.seed = 0;
    std::ostringstream errors;
    Engine::ResetProcessState();
    // Loaded once and handed to every run below, so a run that changed the assets would show in
    // the next one's answers.
    const auto assets = app::LoadGameAssets(options, errors);
    ASSERT_TRUE(assets) << errors.str();
    // Mostly questions about the state, from board and sounds to records, preferences and log, so
    // that a leftover in any of them shows up as a different answer.
    const std::vector<json> probe = {
        {{"cmd", "frames"}, {"n", 30}}, {{"cmd", "tap_tube"}, {"index", 0}}, {{"cmd", "board"}},
        {{"cmd", "sounds"}}, {{"cmd", "events"}}, {{"cmd", "record"}, {"type", "PlayerSecret"}},
        {{"cmd", "record"}, {"type", "Game"}}, {{"cmd", "prefs"}}, {{"cmd", "ad"}}, {{"cmd", "cheat"}}, {{"cmd", "log"}},
    };
    // Changes what the probe looks at: records, time scale, preferences, the scene and the saved
    // data.
    const std::vector<json> meddle = {
        {{"cmd", "set"}, {"type", "PlayerSecret"}, {"fields", {{"level", 9}, {"undoCount", 1}}}},
        {{"cmd", "set"}, {"type", "Game"}, {"fields", {{"isHaveBounceBall", true}}}},
        {{"cmd", "time_scale"}, {"scale", 3}}, {{"cmd", "store"}, {"key", "K"}, {"value", 5}},
        {{"cmd", "tap"}, {"path", REPLAY}}, {{"cmd", "wait"}, {"seconds", 4}}, {{"cmd", "tap_tube"}, {"index", 1}},
        {{"cmd", "gesture"}, {"corner", "bl"}}, {{"cmd", "pause"}},
    };
    // One whole game: reset, empty the folder, start, play the script, quit, reset. The folder is
    // emptied because saved progress would outlast the process reset.
    auto run = [&](const std::vector<json>& script) {
        Engine::ResetProcessState();
        for (const auto& entry : std::filesystem::directory_iterator(data.Path())) std::filesystem::remove_all(entry);
        std::ostringstream startErrors;
        auto start = app::StartGame(options, *assets, startErrors);
        std::vector<json> answers;
        if (!start) {
            // An ASSERT cannot be used in a lambda that returns a value, so the failure is
            // recorded and an empty list returned.
            ADD_FAILURE() << startErrors.str();
            return answers;
        }
        {
            // The inner block ends the driver before the process state under it is reset.
            app::HeadlessDriver driver(start->scene);
            for (const json& command : script) answers.push_back(json::parse(driver.HandleLine(command.dump())));
            driver.Quit();
        }
        Engine::ResetProcessState();
        return answers;
    };
    const auto first = run(probe);
    // Its answers do not matter, only what it might leave behind.
    run(meddle);
    const auto again = run(probe);
    ASSERT_EQ(first.size(), again.size());
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], again[i]) << probe[i].dump();
}

}  // namespace
