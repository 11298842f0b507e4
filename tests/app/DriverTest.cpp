// End-to-end: the huestack binary driven headless through its JSON-lines protocol.
#include <gtest/gtest.h>

#include "DriverProcess.h"

using testsupport::RunDriver;
using nlohmann::json;

namespace {

json Tubes(const json& board) { return board.at("tubes"); }

}  // namespace

TEST(Driver, FramesSummaryShowsEveryControllerServed) {
    auto run = RunDriver({}, {"--frames", "30"});
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.answers.size(), 1u);
    const json& summary = run.answers[0];
    EXPECT_EQ(summary["frames"], 30);
    EXPECT_EQ(summary["controllersLocated"], summary["controllers"].size());
    for (const auto& c : summary["controllers"]) {
        const std::string iface = c["interface"];
        if (iface == "IEventUpdate") {
            EXPECT_EQ(c["steps"], 30) << "one step per frame, from the dispatcher only";
        } else if (iface == "IEventAwake" || iface == "IEventStart" || iface == "IEventQuitApp") {
            EXPECT_EQ(c["steps"], 1) << iface;
        }
    }
    EXPECT_EQ(summary["board"]["numberTube"], 5);
}

TEST(Driver, PlaysAKnownLevelToTheWin) {
    // Tube 0 holds 1,0,0,0 (top first), tube 1 holds 0,1,1,1, tube 2 is empty: three moves win.
    auto run = RunDriver({
        R"({"cmd":"load_level","level":{"numberTube":3,"ballToRemove":0,"tubeData":[{"balls":[1,0,0,0]},{"balls":[0,1,1,1]}]}})",
        R"({"cmd":"tap_tube","index":0})", R"({"cmd":"board"})", R"({"cmd":"tap_tube","index":2})",
        R"({"cmd":"tap_tube","index":1})", R"({"cmd":"tap_tube","index":0})",
        R"({"cmd":"tap_tube","index":2})", R"({"cmd":"tap_tube","index":1})",
        R"({"cmd":"board"})", R"({"cmd":"quit"})",
    });
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.answers.size(), 10u);
    for (const auto& a : run.answers) EXPECT_TRUE(a["ok"].get<bool>()) << a.dump();
    const json& lifted = run.answers[2];
    EXPECT_EQ(lifted["lifted"], 0);
    EXPECT_FALSE(lifted["won"].get<bool>());
    const json& end = run.answers[8];
    EXPECT_EQ(end["moveCount"], 3);
    EXPECT_TRUE(end["lifted"].is_null());
    EXPECT_TRUE(end["won"].get<bool>());
    EXPECT_EQ(Tubes(end)[0], json::array({0, 0, 0, 0}));
    EXPECT_EQ(Tubes(end)[1], json::array({1, 1, 1, 1}));
    EXPECT_EQ(Tubes(end)[2], json::array());
}

TEST(Driver, BadLinesAndRefusedLevelsLeaveTheGameRunning) {
    auto run = RunDriver({
        "not json", R"([1,2])", R"({"cmd":"fly"})", R"({"cmd":"frames","n":-1})",
        R"({"cmd":"tap_tube","index":99})",
        R"({"cmd":"load_level","level":{"numberTube":15}})",
        R"({"cmd":"load_level","level":{"numberTube":2,"tubeData":[{"balls":[0,0,0,0,0]}]}})",
        R"({"cmd":"load_level","level":{"numberTube":"two"}})",
        R"({"cmd":"board"})",
    });
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.answers.size(), 9u);
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_FALSE(run.answers[i]["ok"].get<bool>()) << i;
        EXPECT_FALSE(run.answers[i]["error"].get<std::string>().empty()) << i;
    }
    EXPECT_NE(run.answers[5]["error"].get<std::string>().find("14 regular tubes"), std::string::npos);
    // The starting level is still in place.
    EXPECT_TRUE(run.answers[8]["ok"].get<bool>());
    EXPECT_EQ(run.answers[8]["numberTube"], 5);
    EXPECT_EQ(Tubes(run.answers[8])[0], json::array({0, 1, 2, 0}));
}
