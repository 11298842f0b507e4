// Play without a pointer, end to end on the real binary: the consent panel, tutorial and dealt
// levels, the win screen and an ad passed by keys alone; the focus ring only on what shows; the
// game in words; and with GameExtras.keyboard off, keys as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "DriverProcess.h"

namespace {

using nlohmann::json;
using testsupport::AllAnswered;
using testsupport::DriverRun;
using testsupport::RunDriver;
using testsupport::RunDriverPastConsent;

const std::vector<std::string> CONSENT_ASKED = {"--seed", "1", "--consent-state", "1"};
const std::string ACCEPT = "ConsentController/canvasConsent/panelConsent/btnAccept";
const std::string NEXT = "GameOverUI/buttonNext";
const std::string RING = "KeyboardFocus/Ring";
constexpr double AD_WARM_UP_SECONDS = 3.0;

using Moves = std::vector<std::pair<int, int>>;
const Moves SOLVE_LEVEL_2 = {{0, 2}, {1, 0}, {2, 1}};
const Moves SOLVE_LEVEL_3 = {{0, 2}, {0, 2}, {1, 0}, {1, 0}, {2, 1}, {2, 1}};

class Script {
public:
    std::size_t Add(const json& command) {
        m_Lines.push_back(command.dump());
        return m_Lines.size() - 1;
    }
    std::size_t Key(const std::string& key) { return Add({{"cmd", "key"}, {"key", key}}); }
    std::size_t Frames(int n) { return Add({{"cmd", "frames"}, {"n", n}}); }
    std::size_t Wait(double seconds) { return Add({{"cmd", "wait"}, {"seconds", seconds}}); }
    std::size_t Cmd(const std::string& name) { return Add({{"cmd", name}}); }
    std::size_t Tree(const std::string& path = "") {
        json command = {{"cmd", "tree"}};
        if (!path.empty()) command["path"] = path;
        return Add(command);
    }
    // Each move as two digit keys (the shown tubes in board order, while none is hidden before
    // another); the keys' answers, in order.
    std::vector<std::size_t> PlayByDigits(const Moves& moves) {
        std::vector<std::size_t> keys;
        for (auto [from, to] : moves)
            for (int tube : {from, to}) keys.push_back(Key(std::to_string((tube + 1) % 10)));
        return keys;
    }
    const std::vector<std::string>& Lines() const { return m_Lines; }

private:
    std::vector<std::string> m_Lines;
};

// The node at a path of a whole-scene tree answer, or null.
const json* Node(const json& treeAnswer, const std::string& path) {
    const json* node = &treeAnswer.at("tree");
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const json* found = nullptr;
        for (const json& child : node->at("children"))
            if (child.at("name") == name) found = &child;
        if (!found) return nullptr;
        node = found;
        if (slash == std::string::npos) return node;
        start = slash + 1;
    }
    return nullptr;
}

bool Shows(const json& treeAnswer, const std::string& path) {
    const json* node = Node(treeAnswer, path);
    return node && node->at("activeInHierarchy").get<bool>();
}

// The keys up to level 4, the first dealt level: the consent panel, level 1 by arrows and
// Space, levels 2 and 3 by digits, each win screen by Enter, and the interstitial after level 2
// closed by Escape once its close button shows.
struct ToLevelFour {
    std::size_t firstArrow, toAccept, accept, lift1, right1, drop1, next1, next2, adUp, spaceUnderAd, escape, adGone,
        next3, level4;
    std::vector<std::size_t> level2, level3;
};

ToLevelFour KeysToLevelFour(Script& s) {
    ToLevelFour k;
    s.Frames(30);
    k.firstArrow = s.Key("Down");  // shows the focus on the panel's first button
    k.toAccept = s.Key("Down");
    k.accept = s.Key("Space");
    s.Wait(AD_WARM_UP_SECONDS);
    k.lift1 = s.Key("1");
    k.right1 = s.Key("Right");
    k.drop1 = s.Key("Space");
    s.Frames(10);
    k.next1 = s.Key("Enter");
    s.Frames(10);
    k.level2 = s.PlayByDigits(SOLVE_LEVEL_2);
    s.Frames(10);
    k.next2 = s.Key("Enter");
    k.adUp = s.Cmd("ad");
    k.spaceUnderAd = s.Key("Space");
    s.Wait(3.0);
    k.escape = s.Key("Escape");
    k.adGone = s.Cmd("ad");
    k.level3 = s.PlayByDigits(SOLVE_LEVEL_3);
    s.Frames(10);
    k.next3 = s.Key("Enter");
    s.Frames(10);
    k.level4 = s.Cmd("board");
    return k;
}

TEST(Keyboard, KeysAlonePassTheConsentPanelAndWinTutorialAndDealtLevels) {
    Script first;
    const ToLevelFour k = KeysToLevelFour(first);
    const auto solve = first.Add({{"cmd", "solve"}, {"fewest", false}});
    const DriverRun dealt = RunDriver(first.Lines(), CONSENT_ASKED);
    ASSERT_TRUE(AllAnswered(dealt, first));
    const auto& a = dealt.answers;

    EXPECT_EQ(a[k.firstArrow]["focus"], "ConsentController/canvasConsent/panelConsent/btnConsentURL");
    EXPECT_EQ(a[k.toAccept]["focus"], ACCEPT);
    EXPECT_EQ(a[k.accept]["did"], "press");
    EXPECT_TRUE(a[k.accept]["taken"].get<bool>());

    EXPECT_EQ(a[k.lift1]["did"], "lift");
    EXPECT_EQ(a[k.lift1]["focus"], "GamePlay/Board/Tube0");
    EXPECT_EQ(a[k.right1]["focus"], "GamePlay/Board/Tube1") << "Right goes along the row of tubes";
    EXPECT_EQ(a[k.drop1]["did"], "move");
    EXPECT_EQ(a[k.drop1]["focus"], NEXT) << "the win screen takes the focus off the covered board";
    EXPECT_EQ(a[k.next1]["did"], "press");
    for (std::size_t i = 0; i < k.level2.size(); ++i)
        EXPECT_EQ(a[k.level2[i]]["did"], i % 2 ? "move" : "lift") << "level 2, key " << i;
    EXPECT_EQ(a[k.next2]["did"], "press");

    EXPECT_EQ(a[k.adUp]["onScreen"], "interstitial");
    EXPECT_FALSE(a[k.spaceUnderAd]["taken"].get<bool>()) << "before its close button shows, the ad takes no key";
    EXPECT_TRUE(a[k.spaceUnderAd]["focus"].is_null());
    EXPECT_EQ(a[k.escape]["did"], "close ad");
    EXPECT_TRUE(a[k.escape]["taken"].get<bool>());
    EXPECT_EQ(a[k.adGone]["onScreen"], "none");
    for (std::size_t i = 0; i < k.level3.size(); ++i)
        EXPECT_EQ(a[k.level3[i]]["did"], i % 2 ? "move" : "lift") << "level 3, key " << i;
    EXPECT_TRUE(a[k.next3]["taken"].get<bool>());
    ASSERT_EQ(a[k.level4]["level"], 4);
    ASSERT_EQ(a[solve]["solvable"], true);
    const json& moves = a[solve]["moves"];
    ASSERT_LE(a[k.level4]["numberTube"].get<int>(), 10) << "the digits reach the first ten tubes";

    // The same run again, the dealt level played by the digit keys from the solver's answer.
    Script second;
    KeysToLevelFour(second);
    Moves dealtMoves;
    for (const json& m : moves) dealtMoves.emplace_back(m[0].get<int>(), m[1].get<int>());
    const auto keys4 = second.PlayByDigits(dealtMoves);
    const auto won = second.Cmd("board");
    second.Frames(10);
    const auto next4 = second.Key("Enter");
    const auto level5 = second.Cmd("board");
    const DriverRun played = RunDriver(second.Lines(), CONSENT_ASKED);
    ASSERT_TRUE(AllAnswered(played, second));
    const auto& b = played.answers;
    for (std::size_t i = 0; i < keys4.size(); ++i) EXPECT_TRUE(b[keys4[i]]["taken"].get<bool>()) << "key " << i;
    EXPECT_EQ(b[keys4.back()]["did"], "move");
    EXPECT_TRUE(b[won]["won"].get<bool>());
    EXPECT_EQ(b[won]["moveCount"], moves.size());
    EXPECT_EQ(b[next4]["did"], "press");
    EXPECT_EQ(b[level5]["level"], 5);
}

// Round the focus with Right until it comes back: every stop, and the tubes among them.
struct Round {
    std::vector<std::size_t> keys;
    std::size_t tree = 0, board = 0;
};

Round GoRound(Script& s, int presses) {
    Round r;
    for (int i = 0; i < presses; ++i) r.keys.push_back(s.Key("Right"));
    r.tree = s.Tree();
    r.board = s.Cmd("board");
    return r;
}

std::vector<std::string> Stops(const DriverRun& run, const Round& r) {
    std::vector<std::string> stops;
    for (std::size_t key : r.keys)
        if (run.answers[key]["focus"].is_string()) stops.push_back(run.answers[key]["focus"]);
    return stops;
}

TEST(Keyboard, TheRingRestsOnlyOnWhatATapCouldReach) {
    // Each stop shows in the tree taken after the round, and the ring with it; on the board every
    // shown tube is a stop and no hidden one; a screen over the board keeps the focus on it.
    constexpr int PRESSES = 16;
    Script s;
    s.Frames(30);
    const Round consent = GoRound(s, 4);
    s.Key("Space");  // the round ends on accept: the first arrow only shows the privacy button
    s.Frames(5);
    const Round tutorial = GoRound(s, 8);
    // A dealt level of five tubes, then the extra tube: six tubes in two rows.
    s.Add({{"cmd", "load_level"},
           {"level", {{"numberTube", 5}, {"ballToRemove", 0},
                      {"tubeData", {{{"balls", {0, 1, 2, 0}}}, {{"balls", {1, 2, 0, 1}}}, {{"balls", {2, 0, 1, 2}}}}}}}});
    s.Frames(5);
    const Round five = GoRound(s, PRESSES);
    s.Key("T");  // the developer key: the extra tube
    s.Frames(5);
    const Round six = GoRound(s, PRESSES);
    // Focus on the last tube, then a smaller board: the focus leaves the hidden tubes at once.
    const auto toLast = s.Key("6");
    s.Add({{"cmd", "load_level"},
           {"level", {{"numberTube", 2}, {"ballToRemove", 0}, {"tubeData", {{{"balls", {0, 0, 0}}}, {{"balls", {0}}}}}}}});
    const auto afterHide = s.Key("Escape");
    const auto treeAfterHide = s.Tree();
    // The settings screen over the board.
    s.Add({{"cmd", "tap"}, {"path", "GamePlayUI/TopButtons/buttonSettings"}});
    const Round settings = GoRound(s, PRESSES);
    const auto closeSettings = s.Key("Escape");
    const auto afterSettings = s.Tree("SettingsUI/Screen");
    // The win screen.
    s.Key("2");
    const auto win = s.Key("1");
    const Round winScreen = GoRound(s, 3);
    const DriverRun run = RunDriver(s.Lines(), {"--mode", "editor", "--seed", "1"});
    ASSERT_TRUE(AllAnswered(run, s));
    const auto& a = run.answers;

    auto tubesAmong = [](const std::vector<std::string>& stops) {
        std::set<std::string> tubes;
        for (const auto& stop : stops)
            if (stop.rfind("GamePlay/Board/", 0) == 0) tubes.insert(stop);
        return tubes;
    };
    auto shownTubes = [](const json& board) {
        std::set<std::string> tubes;
        for (std::size_t i = 0; i < board["shown"].size(); ++i)
            if (board["shown"][i].get<bool>())
                tubes.insert(i == 14 ? "GamePlay/Board/TubeBonus" : "GamePlay/Board/Tube" + std::to_string(i));
        return tubes;
    };
    struct Case {
        const char* name;
        const Round& round;
        bool boardCovered;
        const char* screen;  // every stop is under it, when set
    };
    for (const Case& c : {Case{"consent", consent, true, "ConsentController/canvasConsent/panelConsent"},
                          Case{"tutorial", tutorial, false, nullptr}, Case{"five tubes", five, false, nullptr},
                          Case{"six tubes", six, false, nullptr}, Case{"settings", settings, true, "SettingsUI/Screen/Panel"},
                          Case{"win screen", winScreen, true, "GameOverUI"}}) {
        SCOPED_TRACE(c.name);
        const auto stops = Stops(run, c.round);
        ASSERT_EQ(stops.size(), c.round.keys.size()) << "something has focus at every stop";
        const json& tree = a[c.round.tree];
        for (const auto& stop : stops) {
            EXPECT_TRUE(Shows(tree, stop)) << stop << " is hidden";
            if (c.screen) {
                EXPECT_EQ(stop.rfind(c.screen, 0), 0u) << stop << " is not on the screen showing";
            }
        }
        EXPECT_TRUE(Shows(tree, RING));
        const auto tubes = tubesAmong(stops);
        if (c.boardCovered) {
            EXPECT_TRUE(tubes.empty());
        } else {
            EXPECT_EQ(tubes, shownTubes(a[c.round.board]));
        }
    }
    // The six tubes stand in two rows of three: Right takes them row by row as drawn, each row
    // from left to right.
    std::vector<glm::vec2> drawn;
    for (const auto& stop : Stops(run, six)) {
        if (stop.rfind("GamePlay/Board/Tube", 0) != 0) continue;
        const std::string index = stop.substr(std::string("GamePlay/Board/Tube").size());
        const json& p = a[six.board]["screenPositions"][index == "Bonus" ? 14 : std::stoi(index)];
        drawn.emplace_back(p[0].get<float>(), p[1].get<float>());
    }
    ASSERT_GE(drawn.size(), 7u) << "the round passes every tube once and comes back";
    int rowBreaks = 0;
    for (std::size_t i = 1; i < 7; ++i) {
        const bool sameRow = std::abs(drawn[i].y - drawn[i - 1].y) < 1.0f;
        if (sameRow) {
            EXPECT_GT(drawn[i].x, drawn[i - 1].x) << "stop " << i;
        } else {
            ++rowBreaks;
        }
    }
    EXPECT_EQ(rowBreaks, 2) << "down to the second row, round to the first (or the other way)";
    EXPECT_EQ(a[toLast]["focus"], "GamePlay/Board/TubeBonus") << "6 is the sixth tube shown, the extra one";
    ASSERT_TRUE(a[afterHide]["focus"].is_string());
    EXPECT_TRUE(Shows(a[treeAfterHide], a[afterHide]["focus"])) << a[afterHide].dump();
    EXPECT_NE(a[afterHide]["focus"], "GamePlay/Board/TubeBonus");
    EXPECT_EQ(a[closeSettings]["did"], "close settings");
    EXPECT_FALSE(a[afterSettings]["tree"]["activeInHierarchy"].get<bool>());
    EXPECT_EQ(a[win]["did"], "move");
}

TEST(Keyboard, KeysReachTubesOnlyAsATapDoes) {
    // The tutorial's first level takes a tap on tube 0 only; Escape never closes the consent
    // panel; a won board takes no key.
    Script s;
    s.Frames(30);
    const auto escapeOnPanel = s.Key("Escape");
    const auto panel = s.Tree("ConsentController/canvasConsent");
    const auto digitOnPanel = s.Key("1");
    s.Key("Down");  // the focus shows since Escape: from the privacy button down to accept
    s.Key("Space");
    s.Frames(5);
    const auto locked = s.Key("2");
    const auto lift = s.Key("1");
    s.Frames(2);
    const auto drop = s.Key("2");
    const auto afterWin = s.Key("1");
    s.Frames(2);
    const auto spoken = s.Cmd("spoken");
    const DriverRun run = RunDriver(s.Lines(), CONSENT_ASKED);
    ASSERT_TRUE(AllAnswered(run, s));
    const auto& a = run.answers;
    EXPECT_FALSE(a[escapeOnPanel]["taken"].get<bool>());
    EXPECT_TRUE(a[panel]["tree"]["activeInHierarchy"].get<bool>()) << "Escape leaves the consent panel up";
    EXPECT_EQ(a[digitOnPanel]["did"], "covered");
    EXPECT_EQ(a[locked]["did"], "locked");
    EXPECT_FALSE(a[locked]["taken"].get<bool>());
    EXPECT_EQ(a[lift]["did"], "lift");
    EXPECT_EQ(a[drop]["did"], "move");
    EXPECT_EQ(a[afterWin]["did"], "covered") << "the win screen covers the board";
    // What a screen reader was told, in words.
    const json& lines = a[spoken]["lines"];
    ASSERT_GE(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Level 1. Tube 1: red. Tube 2: red, red, red. Balls are listed from the top.");
    const std::vector<std::string> said(lines.begin(), lines.end());
    EXPECT_NE(std::find(said.begin(), said.end(), "Red lifted from tube 1."), said.end()) << lines.dump();
    EXPECT_NE(std::find(said.begin(), said.end(), "Red from tube 1 to tube 2."), said.end()) << lines.dump();
    EXPECT_NE(std::find(said.begin(), said.end(), "Level 1 won in 1 move."), said.end()) << lines.dump();
}

TEST(Keyboard, TheGameIsSaidInPlainWords) {
    // A dealt level (the hint is not offered on tutorial levels) with a board of our own: one
    // legal move at each of the first steps, 2 -> 3 then 1 -> 2.
    Script s;
    s.Frames(30);
    s.Add({{"cmd", "set"}, {"type", "PlayerSecret"}, {"fields", {{"level", 4}}}});
    s.Add({{"cmd", "tap"}, {"path", "GamePlayUI/TopButtons/buttonReplay"}});
    s.Add({{"cmd", "load_level"},
           {"level", {{"numberTube", 3}, {"ballToRemove", 0},
                      {"tubeData", {{{"balls", {0, 1, 1}}}, {{"balls", {1, 0, 0, 0}}}, {{"balls", {1}}}}}}}});
    s.Frames(2);
    const auto start = s.Cmd("spoken");
    // Each step, and what it says.
    const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> steps = {
        {{"1"}, {"Red lifted from tube 1."}},
        {{"2"}, {"Tube 2 does not take red.", "Ice blue lifted from tube 2."}},
        {{"2"}, {"Ice blue put back in tube 2."}},
        {{"tap hint"}, {"Hint: take from tube 2."}},
        {{"2", "3"}, {"Ice blue lifted from tube 2.", "Hint: drop on tube 3.", "Ice blue from tube 2 to tube 3."}},
        {{"Backspace"}, {"Undo: ice blue back to tube 2."}},
        {{"Ctrl+Z"}, {"Nothing to undo."}},
    };
    std::vector<std::size_t> said;
    for (const auto& [keys, words] : steps) {
        for (const auto& key : keys) {
            if (key == "tap hint") s.Add({{"cmd", "tap"}, {"path", "GamePlayUI/BottomButtons/buttonHint"}});
            else s.Key(key);
            s.Frames(3);
        }
        said.push_back(s.Cmd("spoken"));
    }
    const DriverRun run = RunDriver(s.Lines(), {"--seed", "1"});
    ASSERT_TRUE(AllAnswered(run, s));
    EXPECT_EQ(run.answers[start]["lines"].back(),
              "Level 5. Tube 1: red, ice blue, ice blue. Tube 2: ice blue, red, red, red. Tube 3: ice blue. "
              "Balls are listed from the top.");
    for (std::size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ(run.answers[said[i]]["lines"], json(steps[i].second)) << "step " << i;
}

TEST(Keyboard, WithTheSwitchOffKeysDoWhatTheyDid) {
    static const testsupport::TempFolder copy("huestack-keys-off");
    const auto assets = copy.Path() / "assets";
    std::filesystem::copy(HUESTACK_SOURCE_ASSETS, assets, std::filesystem::copy_options::recursive);
    const auto extras = assets / "config" / "game_extras.json";
    json file = json::parse(std::ifstream(extras));
    file["keyboard"] = false;
    std::ofstream(extras) << file.dump();

    Script s;
    s.Frames(5);
    const auto space = s.Key("Space");
    const auto digit = s.Key("1");
    const auto letter = s.Key("U");
    const auto board = s.Cmd("board");
    const auto tree = s.Tree();
    const auto spoken = s.Cmd("spoken");
    s.Add({{"cmd", "tap"}, {"path", "GamePlayUI/TopButtons/buttonSettings"}});
    const auto help = s.Tree("SettingsUI/Screen/Panel/textKeys");
    for (const char* mode : {"device", "editor"}) {
        SCOPED_TRACE(mode);
        const DriverRun run =
            RunDriverPastConsent(s.Lines(), {"--seed", "1", "--assets", assets.string(), "--mode", mode});
        ASSERT_EQ(run.answers.size(), s.Lines().size());
        const auto& a = run.answers;
        EXPECT_EQ(a[space], json({{"ok", false}, {"error", "key: unknown key \"Space\" (the keys are U, T, R, N, H, B and G)"}}));
        EXPECT_FALSE(a[digit]["ok"].get<bool>());
        EXPECT_EQ(a[letter], json({{"ok", true}, {"taken", std::string(mode) == "editor"}}));
        EXPECT_EQ(a[board]["lifted"], nullptr);
        EXPECT_FALSE(Shows(a[tree], RING));
        EXPECT_EQ(a[spoken]["lines"], json::array());
        EXPECT_FALSE(a[help]["tree"]["activeInHierarchy"].get<bool>());
    }
}

}  // namespace
