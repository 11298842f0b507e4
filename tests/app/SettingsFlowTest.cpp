// The settings screen end to end on the real binary: the gear opens it, it holds every press
// while up, the switches take effect at once and are kept by the next run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DriverProcess.h"

namespace {

using nlohmann::json;
using testsupport::RunDriver;
using testsupport::RunDriverThenKill;
using testsupport::ScratchFolder;

const std::string GEAR = "GamePlayUI/TopButtons/buttonSettings";
const std::string PANEL = "SettingsUI/Screen/Panel";
// Every run in these tests gets the same seed.
const std::vector<std::string> SEED = {"--seed", "1"};

std::string Tap(const std::string& path) { return json{{"cmd", "tap"}, {"path", path}}.dump(); }
std::string Tree(const std::string& path) { return json{{"cmd", "tree"}, {"path", path}}.dump(); }
const std::string TAP_TUBE_0 = R"({"cmd":"tap_tube","index":0})";
const std::string SOUNDS = R"({"cmd":"sounds"})";
const std::string SETTINGS = R"({"cmd":"record","type":"PlayerSettings"})";

// The text of a switch's state ("ON" / "OFF") in a `tree` answer of the switch.
std::string State(const json& answer) {
    // The text sits two levels down, in the State child of the switch's Track child. A field that
    // is absent makes at() throw, which fails the test.
    for (const auto& child : answer.at("tree").at("children"))
        if (child.at("name") == "Track")
            for (const auto& inner : child.at("children"))
                if (inner.at("name") == "State") return inner.at("text");
    // Matches neither "ON" nor "OFF", so a switch without such a child fails the comparison.
    return "";
}

TEST(SettingsFlow, TheChoicesTakeEffectAtOnceAndAreKeptAfterTheAppIsKilled) {
    // Both runs use this folder, and it is the only thing that carries the choices from one
    // process to the next.
    ScratchFolder data;
    // The numbers are positions in the list of answers, and the checks below use them as a[n]. A
    // command put in between shifts all the later ones.
    const std::vector<std::string> first = {
        SETTINGS,                                 // 0 the defaults
        Tap(GEAR),                                // 1
        Tree("SettingsUI/Screen"),                // 2 up
        TAP_TUBE_0,                               // 3 the board is covered
        Tap("GamePlayUI/BottomButtons/buttonUndo"),  // 4 so are the helps
        Tap(PANEL + "/toggleSound"),              // 5 off: its own click is not heard
        Tap(PANEL + "/toggleSymbols"),            // 6
        Tap(PANEL + "/toggleReducedMotion"),      // 7
        R"({"cmd":"frames","n":1})",              // 8
        Tree(PANEL + "/toggleSound"),             // 9
        Tree(PANEL + "/toggleSymbols"),           // 10
        Tree(PANEL + "/textVersion"),             // 11
        SETTINGS,                                 // 12
        SOUNDS,                                   // 13
        Tap(PANEL + "/buttonClose"),              // 14
        Tree("SettingsUI/Screen"),                // 15 down
        TAP_TUBE_0,                               // 16 the board answers again, silently
        SOUNDS,                                   // 17
    };
    // Killed, not quit: the flip itself must have saved the choice.
    const auto run1 = RunDriverThenKill(first, SEED, data.Path());
    // Must hold before the answers are indexed; a driver that stopped early would leave fewer of
    // them.
    ASSERT_EQ(run1.answers.size(), first.size());
    // "ok" says only that the command was carried out. A tap that is held back by the screen is
    // still ok and shows itself in "taken".
    for (std::size_t i = 0; i < first.size(); ++i) ASSERT_TRUE(run1.answers[i].value("ok", false)) << first[i] << " -> " << run1.answers[i];
    const auto& a = run1.answers;
    EXPECT_EQ(a[0]["record"], json::parse(R"({"sound":true,"symbols":false,"reducedMotion":false})"));
    EXPECT_TRUE(a[1]["taken"].get<bool>());
    EXPECT_TRUE(a[2]["tree"]["activeInHierarchy"].get<bool>());
    EXPECT_FALSE(a[3]["taken"].get<bool>());
    // "hit" names what received the press in place of the target: the screen itself for a tap on
    // the board, its backdrop for a tap on a button of the game.
    EXPECT_EQ(a[3]["hit"], "SettingsUI");
    EXPECT_FALSE(a[4]["taken"].get<bool>());
    EXPECT_EQ(a[4]["hit"], "Backdrop");
    // Read one frame after the taps. Sound starts on and symbols start off, so one flip each gives
    // OFF and ON.
    EXPECT_EQ(State(a[9]), "OFF");
    EXPECT_EQ(State(a[10]), "ON");
    // rfind from position 0 finds the text only at the very start, so this checks the prefix and
    // leaves the version number free to change.
    EXPECT_EQ(a[11]["tree"]["text"].get<std::string>().rfind("Version ", 0), 0u);
    // All three values are the opposite of the defaults in answer 0.
    EXPECT_EQ(a[12]["record"], json::parse(R"({"sound":false,"symbols":true,"reducedMotion":true})"));
    EXPECT_EQ(a[13]["sounds"], json::parse(R"(["button"])")) << "the gear's click, then silence";
    EXPECT_FALSE(a[15]["tree"]["activeInHierarchy"].get<bool>());
    EXPECT_TRUE(a[16]["taken"].get<bool>());
    // Reading the list does not clear it: the gear's click is still there from answer 13, and
    // closing the screen and lifting a ball have added nothing.
    EXPECT_EQ(a[17]["sounds"], json::parse(R"(["button"])"));

    const std::vector<std::string> second = {
        SETTINGS,
        R"({"cmd":"prefs"})",
        R"({"cmd":"frames","n":2})",
        Tree("GamePlay/Board/Balls"),
        TAP_TUBE_0,
        SOUNDS,
    };
    // A new process on the same folder. It taps no switch, so whatever it shows must come from
    // what was stored.
    const auto run2 = RunDriver(second, SEED, data.Path());
    ASSERT_EQ(run2.answers.size(), second.size());
    EXPECT_EQ(run2.answers[0]["record"], json::parse(R"({"sound":false,"symbols":true,"reducedMotion":true})"));
    // The store holds the record as a string, so it is parsed before comparing; key order and
    // spacing then do not matter.
    EXPECT_EQ(json::parse(run2.answers[1]["prefs"]["PlayerSettings"].get<std::string>()), run2.answers[0]["record"])
        << "kept as JSON in the plain store";
    const json& balls = run2.answers[3]["tree"]["children"];
    // With no balls the loop below would pass without having checked one.
    ASSERT_FALSE(balls.empty());
    for (const auto& ball : balls) {
        bool symbol = false;
        // The symbol must be active as well as present, on every ball.
        for (const auto& child : ball.at("children")) symbol |= child.at("name") == "Symbol" && child.at("activeInHierarchy").get<bool>();
        EXPECT_TRUE(symbol) << ball.at("name");
    }
    EXPECT_TRUE(run2.answers[4]["taken"].get<bool>());
    EXPECT_TRUE(run2.answers[5]["sounds"].empty()) << "still muted";
}

// The switch is turned off through the driver and given one frame to act. After that the gear is
// inactive, a tap on it is not taken and the settings screen stays down.
TEST(SettingsFlow, WithoutItsSwitchThereIsNoGearToPress) {
    const std::vector<std::string> script = {
        R"({"cmd":"set","type":"GameExtras","fields":{"settingsButton":false}})",
        R"({"cmd":"frames","n":1})",
        Tree(GEAR),
        Tap(GEAR),
        Tree("SettingsUI/Screen"),
    };
    const auto run = RunDriver(script, SEED);
    ASSERT_EQ(run.answers.size(), script.size());
    EXPECT_FALSE(run.answers[2]["tree"]["active"].get<bool>());
    EXPECT_FALSE(run.answers[3].value("taken", false));
    EXPECT_FALSE(run.answers[4]["tree"]["activeInHierarchy"].get<bool>());
}

// Changes made to the record from outside must reach the sound and the balls just as a tap on a
// switch does. The second command names a field the record does not have and must be refused.
TEST(SettingsFlow, TheDriverSetsTheRecordAndTheGameFollowsAtTheNextFrame) {
    const std::vector<std::string> script = {
        R"({"cmd":"set","type":"PlayerSettings","fields":{"sound":false,"symbols":true}})",
        R"({"cmd":"set","type":"PlayerSettings","fields":{"volume":3}})",
        R"({"cmd":"frames","n":1})",
        TAP_TUBE_0,
        SOUNDS,
        Tree("GamePlay/Board/Balls"),
    };
    const auto run = RunDriver(script, SEED);
    ASSERT_EQ(run.answers.size(), script.size());
    // Only the named fields change; reducedMotion was not sent and keeps its default.
    EXPECT_EQ(run.answers[0]["record"], json::parse(R"({"sound":false,"symbols":true,"reducedMotion":false})"));
    // The fallback is true, so an answer without an "ok" field fails here instead of passing as a
    // refusal.
    EXPECT_FALSE(run.answers[1].value("ok", true)) << "an unknown field is refused";
    EXPECT_NE(run.answers[1].value("error", "").find("volume"), std::string::npos) << run.answers[1];
    EXPECT_TRUE(run.answers[3].value("taken", false));
    EXPECT_TRUE(run.answers[4]["sounds"].empty()) << "the lift is not heard";
    const json& balls = run.answers[5]["tree"]["children"];
    ASSERT_FALSE(balls.empty());
    for (const auto& ball : balls) {
        bool symbol = false;
        for (const auto& child : ball.at("children")) symbol |= child.at("name") == "Symbol";
        EXPECT_TRUE(symbol) << ball.at("name");
    }
}

// Text that cannot be parsed must neither stop the game nor be lost: the record reads as the
// defaults, and the old text is found unchanged under the key with ".damaged" added.
TEST(SettingsFlow, ADamagedStoredEntryReadsAsTheDefaultsAndIsKeptAside) {
    ScratchFolder data;
    // Cut off in the middle of "false", so it is not valid JSON.
    const std::string damaged = R"({"sound":fals)";
    // Puts the raw text under the record's own key in one process, which is then killed; the next
    // run on the same folder finds it there.
    const auto seed = RunDriverThenKill({json{{"cmd", "store"}, {"key", "PlayerSettings"}, {"value", damaged}}.dump()}, SEED, data.Path());
    ASSERT_EQ(seed.answers.size(), 1u);
    ASSERT_TRUE(seed.answers[0].value("ok", false)) << seed.answers[0];
    const auto run = RunDriver({SETTINGS, R"({"cmd":"prefs"})"}, SEED, data.Path());
    ASSERT_EQ(run.answers.size(), 2u);
    EXPECT_EQ(run.answers[0]["record"], json::parse(R"({"sound":true,"symbols":false,"reducedMotion":false})"));
    EXPECT_EQ(run.answers[1]["prefs"]["PlayerSettings.damaged"], damaged);
}

}  // namespace
