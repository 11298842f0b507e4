// End-to-end: the developer panel through the driver on the real binary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "DriverProcess.h"

namespace {

using nlohmann::json;
using testsupport::RunDriver;
using testsupport::RunDriverPastConsent;
using testsupport::ScratchFolder;

// Drives the real binary with JSON command lines and checks the JSON answers, of which there is
// one for each command. Most tests open the panel with bottom-left corner taps, run commands from
// its list, then read the board, a stored record or the scene tree to see the effect. Editor mode
// opens the list on the third tap in a row, device mode asks for a password on the eighth. Answers
// are picked by position, so adding or removing a command shifts every later index in that test.
const std::vector<std::string> EDITOR = {"--mode", "editor", "--seed", "1"};
const std::vector<std::string> DEVICE = {"--mode", "device", "--seed", "1"};

// The same tap command n times over; each copy gets its own answer.
std::vector<std::string> Gestures(const std::string& corner, int n) {
    return std::vector<std::string>(static_cast<std::size_t>(n), R"({"cmd":"gesture","corner":")" + corner + R"("})");
}

// Flattens the parts in order, so an answer's index is the number of commands before it across all
// parts.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The parameter is unsigned char because tolower is undefined for the negative values a plain char
// can have.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// Returns a reference into the run, which must outlive it and hold at least one answer.
const json& Last(const testsupport::DriverRun& run) { return run.answers.back(); }

TEST(CheatPanel, OnADeviceEightCornerTapsAskForThePasswordWhichNeverReachesTheLog) {
    ScratchFolder data;
    // The first run switches the debug log on from the panel; the second starts with it on, so
    // every message of the password screen reaches the log.
    const auto openWithPassword = Join({Gestures("bl", 3), {R"({"cmd":"cheat"})"}, Gestures("bl", 5),
                                        {R"({"cmd":"cheat_password","text":"  MOX907318 "})"}});
    // Ten opening commands and these two make twelve answers. Both runs share one data folder,
    // which is how the switch set here is still on in the second.
    auto first = RunDriver(Join({openWithPassword, {R"({"cmd":"cheat","text":"Toggle Debug Log"})", R"({"cmd":"quit"})"}}),
                           DEVICE, data.Path());
    ASSERT_EQ(first.exitCode, 0);
    ASSERT_EQ(first.answers.size(), 12u);
    // Answers 0 to 2 are the first taps, 3 is the query, 4 to 8 the other five taps and 9 the
    // password. The query in between doesn't disturb the count, so answer 8 belongs to the eighth
    // tap.
    EXPECT_EQ(first.answers[2]["state"], "Hide") << "three taps open nothing before the password";
    EXPECT_EQ(first.answers[3]["testIndex"], 3);
    EXPECT_EQ(first.answers[8]["state"], "ShowPasswordInput");
    EXPECT_EQ(first.answers[9]["state"], "ShowCheatCode");
    const json& toggled = first.answers[10];
    ASSERT_TRUE(toggled["ok"].get<bool>()) << toggled.dump();
    EXPECT_EQ(toggled["command"]["text"], "Debug Log: enabled");

    // The prefs command in front moves everything along by one: the password is answer 10, the
    // frames 11 and the tube tap 12.
    auto second = RunDriver(Join({{R"({"cmd":"prefs"})"}, openWithPassword, {R"({"cmd":"frames","n":2})"},
                                  {R"({"cmd":"tap_tube","index":0})", R"({"cmd":"log"})"}}),
                            DEVICE, data.Path());
    ASSERT_EQ(second.exitCode, 0);
    EXPECT_EQ(second.answers[0]["prefs"]["ZEQ_LOG_ENABLED"], 1);
    EXPECT_EQ(second.answers[10]["state"], "ShowCheatCode");
    EXPECT_EQ(second.answers[12]["taken"], false) << "the board takes no taps under the panel";
    const json& lines = Last(second)["lines"];
    // Without a message in the log, the search below would pass on a log that had recorded
    // nothing.
    const bool messages = std::any_of(lines.begin(), lines.end(), [](const json& l) { return l["level"] == "message"; });
    EXPECT_TRUE(messages) << "the stored switch lets messages through from the start";
    // Both sides are in lower case, so the password is found however the log spells it.
    for (const json& l : lines) EXPECT_EQ(Lower(l["text"]).find("mox907318"), std::string::npos) << l.dump();
}

TEST(CheatPanel, CornerReleasesOnWidgetsAndOutsideStartTheCountAgain) {
    // Twelve taps in all. Answers 2, 5 and 8 are the ones that go astray, each after two good
    // taps; if one of them left the count alone, the next bottom-left tap would open the list too
    // early.
    auto run = RunDriverPastConsent(Join({Gestures("bl", 2), Gestures("tl", 1), Gestures("bl", 2), Gestures("br", 1),
                               Gestures("bl", 2), Gestures("mid", 1), Gestures("bl", 3)}),
                         EDITOR);
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.answers.size(), 12u);
    EXPECT_EQ(run.answers[2]["counted"], false);
    EXPECT_EQ(run.answers[2]["hit"], "buttonReplay") << "replay sits in the top-left region";
    for (std::size_t i : {2u, 5u, 8u}) {
        EXPECT_EQ(run.answers[i]["testIndex"], 0) << i;
        EXPECT_EQ(run.answers[i]["state"], "Hide") << i;
    }
    // Answer 10 is the second tap of the final row and must not open the list yet.
    EXPECT_EQ(run.answers[10]["state"], "Hide");
    EXPECT_EQ(Last(run)["state"], "ShowCheatCode") << "in the editor the third tap in a row opens the list";
}

TEST(CheatPanel, TheCommandsComeInOrderAndRunOnlyWhileTheListShows) {
    // The first command is sent before any tap, while the panel is hidden, and has to be refused
    // although its input is valid.
    auto run = RunDriverPastConsent(Join({{R"({"cmd":"cheat","text":"Set Level","inputs":["25"]})"}, Gestures("bl", 3),
                               {R"({"cmd":"cheat","search":"LEVEL"})", R"({"cmd":"cheat","search":""})",
                                R"({"cmd":"cheat","text":"Set Level","inputs":[25]})",
                                R"({"cmd":"cheat","text":"Const Number Type Ball"})",
                                R"({"cmd":"cheat_close"})", R"({"cmd":"board"})"}}),
                         EDITOR);
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.answers.size(), 10u);
    EXPECT_FALSE(run.answers[0]["ok"].get<bool>()) << "the list is not shown yet";
    const json& open = run.answers[3];
    EXPECT_EQ(open["state"], "ShowCheatCode");
    const std::vector<std::string> expected{"Show Reporter", "Show FPS", "Toggle Debug Log", "Time Scale",
                                            "Show MAX SDK", "Set Level", "Const Number Type Ball", "Set Level Data",
                                            "Number Show Inter", "Set Game Over",
                                            "Toggle Button Next And Blur Background", "Toggle Top Button",
                                            "Select water material", "AB_20200220"};
    EXPECT_EQ(open["commands"].get<std::vector<std::string>>(), expected);
    // The search ignores case: "LEVEL" finds both names with "Level" in them, and the empty search
    // after it brings back the whole list.
    EXPECT_EQ(run.answers[4]["shown"].get<std::vector<std::string>>(),
              (std::vector<std::string>{"Set Level", "Set Level Data"}));
    EXPECT_EQ(run.answers[5]["shown"].size(), expected.size());
    // The input here is the number 25, not the text "25" used elsewhere.
    EXPECT_FALSE(run.answers[6]["ok"].get<bool>()) << "inputs are texts";
    EXPECT_FALSE(run.answers[7]["ok"].get<bool>()) << "a drop-down needs an option";
    const json& closed = run.answers[8];
    EXPECT_EQ(closed["state"], "Hide");
    // The click that closes the panel also counts as a corner tap, so the next opening needs one
    // tap fewer.
    EXPECT_EQ(closed["counted"], true) << "the panel's Close is a top-left tap";
    EXPECT_EQ(closed["testIndex"], 1);
    EXPECT_EQ(Last(run)["level"], 1) << "nothing ran";
}

TEST(CheatPanel, SetLevelAndTheColourCount) {
    const std::string open = R"({"cmd":"gesture","corner":"bl"})";
    auto run = RunDriverPastConsent({open, open, open,
                          R"({"cmd":"cheat","text":"Set Level","run":false})",
                          R"({"cmd":"cheat","text":"Set Level","inputs":[" 25 "]})",
                          R"({"cmd":"board"})",
                          R"({"cmd":"cheat","text":"Set Level","inputs":["1000001"]})",
                          R"({"cmd":"cheat","text":"Set Level","inputs":["0"]})",
                          R"({"cmd":"cheat","text":"Const Number Type Ball","option":5})",
                          R"({"cmd":"wait","seconds":1})", R"({"cmd":"board"})", R"({"cmd":"record","type":"Game"})",
                          R"({"cmd":"cheat","text":"Const Number Type Ball","option":0})",
                          R"({"cmd":"record","type":"Game"})", R"({"cmd":"record","type":"PlayerSecret"})"},
                         EDITOR);
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.answers.size(), 15u);
    // The out-of-range levels 1000001 and 0 answer ok as well: it tells that the command ran, not
    // that the number was taken. The last check shows they had no effect.
    for (const auto& a : run.answers) EXPECT_TRUE(a["ok"].get<bool>()) << a.dump();
    // With "run" false nothing is carried out; the answer shows the text already standing in the
    // input field.
    EXPECT_EQ(run.answers[3]["command"]["inputs"], json::array({"10"}));
    EXPECT_EQ(run.answers[5]["level"], 25);
    // A set, since each colour appears on many balls and only the number of different ones
    // matters. Option 5 stands for 12 colours, on the board and in the record.
    std::set<int> colours;
    for (const auto& tube : run.answers[10]["tubes"])
        for (const auto& c : tube) colours.insert(c.get<int>());
    EXPECT_EQ(colours.size(), 12u);
    EXPECT_EQ(run.answers[11]["record"]["constNumberTypeBall"], 12);
    EXPECT_EQ(run.answers[12]["command"]["option"], 0);
    EXPECT_EQ(run.answers[13]["record"]["constNumberTypeBall"], 0);
    // The record counts levels from 0, so level 25 on the board is stored as 24.
    EXPECT_EQ(Last(run)["record"]["level"], 24) << "the refused numbers changed nothing";
}

TEST(CheatPanel, NumberShowInterAndTheToggles) {
    const std::string open = R"({"cmd":"gesture","corner":"bl"})";
    auto run = RunDriverPastConsent({open, open, open,
                          R"({"cmd":"cheat","text":"Number Show Inter","inputs":["2"]})",
                          R"({"cmd":"cheat","text":"Number Show Inter","inputs":["-4"]})",
                          R"({"cmd":"cheat_close"})", open, open, open,
                          R"({"cmd":"cheat","text":"Number Show Inter","run":false})",
                          R"({"cmd":"record","type":"PlayerSecret"})",
                          R"({"cmd":"cheat","text":"Toggle Top Button"})",
                          R"({"cmd":"cheat","text":"Toggle Top Button: False"})",
                          R"({"cmd":"cheat","text":"Toggle Button Next And Blur Background"})",
                          R"({"cmd":"tree","path":"GamePlayUI/TopButtons"})",
                          R"({"cmd":"tree","path":"GameOverUI"})"},
                         EDITOR);
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.answers.size(), 16u);
    EXPECT_EQ(run.answers[5]["state"], "Hide");
    // Close was tap one, so the three taps that follow count 2 and 3, and the list is open after
    // the second of them.
    EXPECT_EQ(run.answers[6]["testIndex"], 2) << "Close counted as the first tap";
    EXPECT_EQ(run.answers[7]["state"], "ShowCheatCode");
    // The count is still 2, so the -4 sent before closing was not taken.
    EXPECT_EQ(run.answers[9]["command"]["inputs"], json::array({"2"})) << "the live count on opening";
    EXPECT_EQ(run.answers[10]["record"]["numberInterShow"], 2);
    // A toggle's text carries its state after the first run, so the second command has to ask for
    // it with ": False". Two runs cancel out, which is why the top buttons are active again below.
    EXPECT_EQ(run.answers[11]["command"]["text"], "Toggle Top Button: False");
    EXPECT_EQ(run.answers[12]["command"]["text"], "Toggle Top Button: True");
    EXPECT_EQ(run.answers[13]["command"]["text"], "Toggle Button Next And Blur Background: False");
    EXPECT_EQ(run.answers[14]["tree"]["active"], true);
    const json& win = run.answers[15]["tree"]["children"];
    EXPECT_EQ(win[0]["name"], "Backdrop");
    EXPECT_EQ(win[0]["active"], false);
    // Looked up by name, as its place among the children isn't fixed here; the assertion must come
    // before the iterator is used.
    const auto next = std::find_if(win.begin(), win.end(), [](const json& c) { return c["name"] == "buttonNext"; });
    ASSERT_NE(next, win.end());
    EXPECT_EQ((*next)["active"], false);
}

}  // namespace
