// The driver in the program's own process, on the shipped game: what covers the board takes a
// press and the answer names it, input switched off refuses presses, and a game that has quit
// takes no more commands.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/HeadlessDriver.h"
#include "app/Startup.h"
#include "platform/ui/EventSystem.h"
#include "support/TestSupport.h"

namespace {

using nlohmann::json;

const std::string REPLAY = "GamePlayUI/TopButtons/buttonReplay";

class DriverCoverTest : public testsupport::EngineTest {
protected:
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
        m_Driver.reset();
        EngineTest::TearDown();
    }
    json Ask(const json& command) { return json::parse(m_Driver->HandleLine(command.dump())); }
    json Tap(const std::string& path) { return Ask({{"cmd", "tap"}, {"path", path}}); }

    testsupport::TempFolder m_Data{"huestack-driver-cover"};
    std::optional<app::GameStart> m_Start;
    std::unique_ptr<app::HeadlessDriver> m_Driver;
};

TEST_F(DriverCoverTest, AnAdTakesTubeTouchesAndAQuitGameTakesNoCommand) {
    ASSERT_NO_FATAL_FAILURE(Start("device"));
    Ask({{"cmd", "wait"}, {"seconds", 3}});  // the interstitial has loaded
    ASSERT_TRUE(Tap(REPLAY).value("taken", false));
    ASSERT_EQ(Ask({{"cmd", "ad"}})["onScreen"], "interstitial");
    EXPECT_EQ(Ask({{"cmd", "tap_tube"}, {"index", 0}}), json({{"ok", true}, {"taken", false}, {"hit", "ad"}}));
    EXPECT_TRUE(Ask({{"cmd", "board"}})["lifted"].is_null()) << "the touch never reached the board";

    ASSERT_TRUE(Ask({{"cmd", "quit"}})["ok"].get<bool>());
    for (const json& command : {json{{"cmd", "board"}}, json{{"cmd", "frames"}, {"n", 1}}, json{{"cmd", "tap_tube"}, {"index", 0}},
                                json{{"cmd", "tap"}, {"path", REPLAY}}, json{{"cmd", "events"}}, json{{"cmd", "quit"}}})
        EXPECT_EQ(Ask(command), json({{"ok", false}, {"error", "the game has quit"}})) << command.dump();
}

TEST_F(DriverCoverTest, TheDeveloperPanelAndInputSwitchedOffRefuseButtonPresses) {
    ASSERT_NO_FATAL_FAILURE(Start("editor"));
    ASSERT_TRUE(Tap("ConsentController/canvasConsent/panelConsent/btnAccept").value("taken", false));
    for (int i = 0; i < 3; ++i) Ask({{"cmd", "gesture"}, {"corner", "bl"}});
    ASSERT_EQ(Ask({{"cmd", "cheat"}})["state"], "ShowCheatCode");
    EXPECT_EQ(Tap(REPLAY), json({{"ok", true}, {"taken", false}, {"hit", "cheat panel"}}));

    ASSERT_EQ(Ask({{"cmd", "cheat_close"}})["state"], "Hide");
    UI::EventSystem* events = UI::EventSystem::Current();
    ASSERT_NE(events, nullptr);
    events->SetEnabled(false);
    EXPECT_EQ(Tap(REPLAY), json({{"ok", true}, {"taken", false}, {"hit", "input off"}}));
    events->SetEnabled(true);
    EXPECT_TRUE(Tap(REPLAY).value("taken", false));
}

}  // namespace
