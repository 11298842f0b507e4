// Our own helps end to end on the real binary: the hint button through the screens' event
// system and the board's taps, the hint of a lost board, the "No moves left" banner, the win
// screen's fewest-moves line and star, and every switch off leaving the game's own events and
// buttons as they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "DriverProcess.h"

namespace {

using nlohmann::json;
using testsupport::DriverRun;
using testsupport::RunDriver;

const std::string HINT = "GamePlayUI/BottomButtons/buttonHint";
const std::string UNDO = "GamePlayUI/BottomButtons/buttonUndo";
const std::string NEXT = "GameOverUI/buttonNext";
const std::string REPLAY = "GamePlayUI/TopButtons/buttonReplay";
const std::vector<std::string> SEED = {"--seed", "1"};

const json ALL_OFF = {{"hint", false}, {"hopelessHint", false}, {"fewestMoves", false}, {"solvableDealsOnly", false}};
const json ALL_ON = {{"hint", true}, {"hopelessHint", true}, {"fewestMoves", true}, {"solvableDealsOnly", true}};

// One legal move at each of the first two steps: 1 -> 2, then 0 -> 1; then two moves 0 -> 2.
const json ONE_WAY = {{"numberTube", 3}, {"ballToRemove", 0}, {"tubeData", {{{"balls", {0, 1, 1}}}, {{"balls", {1, 0, 0, 0}}}, {{"balls", {1}}}}}};
// Winnable; the move 2 -> 3 loses it.
const json TRAP = {{"numberTube", 4}, {"ballToRemove", 0},
                   {"tubeData", {{{"balls", {2, 0, 2, 2}}}, {{"balls", {0, 2, 1, 0}}}, {{"balls", {1, 0, 1, 1}}}}}};
// Both tubes full, their tops differ: no legal move at all.
const json STUCK = {{"numberTube", 2}, {"ballToRemove", 0}, {"tubeData", {{{"balls", {0, 1, 0, 1}}}, {{"balls", {1, 0, 1, 0}}}}}};
// Won in three moves at the fewest (0 -> 2, 1 -> 0, 2 -> 1), or in four by a detour.
const json THREE = {{"numberTube", 4}, {"ballToRemove", 0}, {"tubeData", {{{"balls", {0, 1, 1, 1}}}, {{"balls", {1, 0, 0, 0}}}}}};

class Script {
public:
    std::size_t Add(const json& command) {
        m_Lines.push_back(command.dump());
        return m_Lines.size() - 1;
    }
    std::size_t Frames(int n) { return Add({{"cmd", "frames"}, {"n", n}}); }
    std::size_t Wait(double seconds) { return Add({{"cmd", "wait"}, {"seconds", seconds}}); }
    std::size_t Tap(const std::string& path) { return Add({{"cmd", "tap"}, {"path", path}}); }
    std::size_t TapTube(int index) { return Add({{"cmd", "tap_tube"}, {"index", index}}); }
    std::size_t Tree(const std::string& path) { return Add({{"cmd", "tree"}, {"path", path}}); }
    std::size_t Hint() { return Add({{"cmd", "hint"}}); }
    std::size_t Board() { return Add({{"cmd", "board"}}); }
    std::size_t Events() { return Add({{"cmd", "events"}}); }
    std::size_t Set(const std::string& type, const json& fields) {
        return Add({{"cmd", "set"}, {"type", type}, {"fields", fields}});
    }
    std::size_t Load(const json& level) { return Add({{"cmd", "load_level"}, {"level", level}}); }
    void Play(const std::vector<std::pair<int, int>>& moves) {
        for (auto [from, to] : moves) {
            TapTube(from);
            TapTube(to);
        }
    }
    // Past the tutorial: level 6 (index 5), started by replay before any ad has loaded, so no
    // interstitial covers the screen; then `level` on the board.
    void OnNormalLevel(const json& level, const json& extras) {
        Frames(2);
        Set("GameExtras", extras);
        Set("PlayerSecret", {{"level", 5}});
        Tap(REPLAY);
        Frames(1);
        Load(level);
        Frames(1);
    }
    const std::vector<std::string>& Lines() const { return m_Lines; }

private:
    std::vector<std::string> m_Lines;
};

DriverRun RunScript(const Script& s) {
    DriverRun run = RunDriver(s.Lines(), SEED);
    EXPECT_EQ(run.answers.size(), s.Lines().size()) << "exit code " << run.exitCode;
    for (std::size_t i = 0; i < run.answers.size(); ++i)
        EXPECT_TRUE(run.answers[i].value("ok", false)) << s.Lines()[i] << " -> " << run.answers[i].dump();
    return run;
}

bool Shows(const json& treeAnswer) { return treeAnswer.at("tree").at("activeInHierarchy").get<bool>(); }
std::string TextOf(const json& treeAnswer) { return treeAnswer.at("tree").value("text", ""); }

std::vector<json> EventsNamed(const json& eventsAnswer, const std::string& name) {
    std::vector<json> found;
    for (const auto& e : eventsAnswer.at("events"))
        if (e.at("name") == name) found.push_back(e);
    return found;
}

// Every event with the hub's counters left out, and without the names given.
std::vector<json> EventsWithout(const json& eventsAnswer, const std::vector<std::string>& names) {
    std::vector<json> events;
    for (json e : eventsAnswer.at("events")) {
        if (std::find(names.begin(), names.end(), e.at("name").get<std::string>()) != names.end()) continue;
        events.push_back(e);
    }
    return events;
}

// The names of the buttons that show in the subtree, in tree order.
void ShownButtons(const json& node, const std::string& path, std::vector<std::string>& out) {
    if (!node.at("activeInHierarchy").get<bool>()) return;
    const auto& components = node.at("components");
    if (std::find(components.begin(), components.end(), "UI::Button") != components.end()) out.push_back(path);
    for (const auto& child : node.at("children"))
        ShownButtons(child, path + "/" + child.at("name").get<std::string>(), out);
}
std::vector<std::string> ShownButtons(const json& treeAnswer) {
    std::vector<std::string> out;
    ShownButtons(treeAnswer.at("tree"), treeAnswer.at("tree").at("name"), out);
    return out;
}

}  // namespace

TEST(Hint, TheButtonPointsAtTheTubeToTapThenTheTargetAndTheNextOneCostsARewardedAd) {
    Script s;
    s.OnNormalLevel(ONE_WAY, ALL_ON);
    const auto beforeHint = s.Hint();
    const auto press = s.Tap(HINT);
    const auto pointing = s.Hint();
    const auto step0 = s.Tree("Hint/Pointers/Step0");
    const auto board = s.Board();
    const auto adMark = s.Tree(HINT + "/AdMark");
    s.TapTube(1);
    s.Frames(1);
    const auto lifted = s.Hint();
    const auto step1 = s.Tree("Hint/Pointers/Step1");
    s.TapTube(2);
    s.Frames(1);
    const auto moved = s.Hint();
    const auto pointers = s.Tree("Hint/Pointers");
    // The free hint is spent: the next one is a rewarded ad's.
    s.Wait(3.0);
    const auto secondPress = s.Tap(HINT);
    const auto adUp = s.Add({{"cmd", "ad"}});
    s.Add({{"cmd", "ad"}, {"action", "watch"}});
    s.Frames(1);
    const auto paid = s.Hint();
    const auto events = s.Events();
    const auto run = RunScript(s);
    ASSERT_EQ(run.answers.size(), s.Lines().size());
    const auto& a = run.answers;

    // Nothing shows until the button is pressed, and the press lifts nothing.
    EXPECT_TRUE(a[beforeHint]["shown"].is_null());
    EXPECT_EQ(a[beforeHint]["move"], json::array({1, 2})) << "the only legal move";
    EXPECT_TRUE(a[press]["taken"].get<bool>());
    EXPECT_EQ(a[pointing]["shown"]["kind"], "move");
    EXPECT_EQ(a[pointing]["shown"]["step"], 0);
    EXPECT_EQ(a[pointing]["shown"]["tube"], 1);
    EXPECT_TRUE(Shows(a[step0]));
    EXPECT_TRUE(a[board]["lifted"].is_null());
    // Over the tube it names.
    EXPECT_FLOAT_EQ(a[step0]["tree"]["position"][0].get<float>(), a[board]["positions"][1][0].get<float>());
    EXPECT_TRUE(Shows(a[adMark])) << "no free hint is left";
    EXPECT_EQ(a[pointing]["hintsLeft"], 0);

    // Lifted from that tube: the pointer moves on to the target; the move made: it goes.
    EXPECT_EQ(a[lifted]["shown"]["step"], 1);
    EXPECT_EQ(a[lifted]["shown"]["tube"], 2);
    EXPECT_TRUE(Shows(a[step1]));
    EXPECT_TRUE(a[moved]["shown"].is_null());
    EXPECT_FALSE(Shows(a[pointers]));
    EXPECT_EQ(a[moved]["move"], json::array({0, 1}));

    // The second hint: a rewarded ad, then the hint for the board as it is now.
    EXPECT_TRUE(a[secondPress]["taken"].get<bool>());
    EXPECT_EQ(a[adUp]["onScreen"], "rewarded");
    EXPECT_EQ(a[paid]["shown"]["tube"], 0);

    const auto hints = EventsNamed(a[events], "hint");
    ASSERT_EQ(hints.size(), 2u);
    EXPECT_EQ(hints[0]["params"]["kind"], "move");
    EXPECT_EQ(hints[0]["params"]["level"], 6);
    EXPECT_EQ(EventsNamed(a[events], "show_reward_ad_hint").size(), 1u);
}

TEST(Hint, ALostBoardPointsAtUndoWithTheUndosThatWinItBack) {
    Script s;
    s.OnNormalLevel(TRAP, ALL_ON);
    s.Play({{2, 3}});  // the losing move
    s.Tap(HINT);
    const auto lost = s.Hint();
    const auto note = s.Tree("GamePlayUI/Message/textMessage");
    const auto hand = s.Tree(UNDO + "/hintUndo");
    const auto handText = s.Tree(UNDO + "/hintUndo/Badge/textUndoCount");
    s.Tap(UNDO);
    s.Frames(1);
    const auto undone = s.Hint();
    const auto handAfter = s.Tree(UNDO + "/hintUndo");
    const auto run = RunScript(s);
    ASSERT_EQ(run.answers.size(), s.Lines().size());
    const auto& a = run.answers;

    EXPECT_EQ(a[lost]["kind"], "undo");
    EXPECT_EQ(a[lost]["undos"], 1);
    EXPECT_EQ(a[lost]["shown"]["kind"], "undo");
    EXPECT_TRUE(a[lost]["shown"]["undoShown"].get<bool>());
    EXPECT_EQ(TextOf(a[note]), "No way to win from here. Undo 1 move");
    EXPECT_TRUE(Shows(a[hand]));
    EXPECT_EQ(TextOf(a[handText]), "1");
    // The undo taken: the board can be won again, and the hand goes.
    EXPECT_EQ(a[undone]["kind"], "move");
    EXPECT_TRUE(a[undone]["shown"].is_null());
    EXPECT_FALSE(Shows(a[handAfter]));
}

TEST(Hint, NoLegalMoveShowsTheBannerWithUndoAndReplay) {
    Script s;
    s.OnNormalLevel(STUCK, ALL_ON);
    const auto banner = s.Tree("GamePlayUI/NoMoves");
    const auto text = s.Tree("GamePlayUI/NoMoves/textNoMoves");
    const auto replay = s.Tap("GamePlayUI/NoMoves/buttonReplay");
    s.Frames(1);
    const auto after = s.Tree("GamePlayUI/NoMoves");
    const auto board = s.Board();
    const auto events = s.Events();
    const auto run = RunScript(s);
    ASSERT_EQ(run.answers.size(), s.Lines().size());
    const auto& a = run.answers;
    EXPECT_TRUE(Shows(a[banner]));
    EXPECT_EQ(TextOf(a[text]), "No moves left");
    EXPECT_TRUE(a[replay]["taken"].get<bool>());
    EXPECT_FALSE(Shows(a[after])) << "a new deal has moves";
    EXPECT_EQ(a[board]["level"], 6);
    EXPECT_EQ(EventsNamed(a[events], "replay_level").size(), 2u) << "the set-up's replay and the banner's";
}

TEST(Hint, TheWinScreenShowsTheFewestMovesAndAStarWhenTheyAreMet) {
    struct Case {
        std::vector<std::pair<int, int>> moves;
        std::string line;
        bool star;
    };
    for (const Case& c : {Case{{{0, 2}, {1, 0}, {2, 1}}, "Moves: 3    Fewest: 3", true},
                          Case{{{0, 2}, {2, 3}, {1, 0}, {3, 1}}, "Moves: 4    Fewest: 3", false}}) {
        SCOPED_TRACE(c.line);
        Script s;
        s.OnNormalLevel(THREE, ALL_ON);
        s.Play(c.moves);
        s.Frames(1);
        const auto line = s.Tree("GameOverUI/textFewestMoves");
        const auto star = s.Tree("GameOverUI/imageStar");
        s.Tap(NEXT);
        s.Frames(1);
        const auto lineOnNext = s.Tree("GameOverUI/textFewestMoves");
        const auto run = RunScript(s);
        ASSERT_EQ(run.answers.size(), s.Lines().size());
        const auto& a = run.answers;
        EXPECT_TRUE(Shows(a[line]));
        EXPECT_EQ(TextOf(a[line]), c.line);
        EXPECT_EQ(Shows(a[star]), c.star);
        EXPECT_FALSE(a[lineOnNext]["tree"]["active"].get<bool>()) << "the next level starts without it";
    }
}

// The fewest-moves search a level's start begins, on the largest deals the game makes, in both
// colour rules: it ends, and within a phone's memory; the colour rule's deal is either solved or
// stopped by a cap, never guessed.
TEST(Hint, ALevelStartsFewestSearchStaysWithinAPhonesMemoryInBothColourRules) {
    for (const int group : {0, 2}) {
        SCOPED_TRACE(group == 2 ? "no colour rule" : "colour rule");
        Script s;
        s.Frames(2);
        s.Set("GameExtras", ALL_ON);
        s.Add({{"cmd", "ab"}, {"key", "AB_20200220"}, {"group", group}});
        s.Set("Game", {{"constNumberTypeBall", 12}});
        s.Set("PlayerSecret", {{"level", 5}});
        s.Tap(REPLAY);
        s.Frames(2);
        const auto board = s.Board();
        const auto run = RunScript(s);
        ASSERT_EQ(run.answers.size(), s.Lines().size());
        const json& search = run.answers[board]["fewestSearch"];
        ASSERT_TRUE(search.is_object()) << run.answers[board].dump();
        EXPECT_GT(search["peakBytes"].get<std::size_t>(), 0u);
        EXPECT_LE(search["peakBytes"].get<std::size_t>(), std::size_t{32} << 20);
        if (search["undecided"].is_null()) {
            EXPECT_TRUE(search["solvable"].get<bool>());
            EXPECT_GE(search["fewest"].get<int>(), 24) << "twelve shuffled colours take many moves";
        } else {
            EXPECT_TRUE(search["undecided"] == "time" || search["undecided"] == "memory") << search.dump();
        }
    }
}

// The same play with every switch off and with every switch on: the game's own events are the
// same (ours aside), and with them off none of our buttons, banners, lines or pointers shows.
TEST(Hint, EverySwitchOffLeavesTheGamesEventsAndButtonsAsTheyAre) {
    auto scenario = [](const json& extras) {
        Script s;
        s.OnNormalLevel(STUCK, extras);
        std::vector<std::size_t> screens;
        screens.push_back(s.Tree("GamePlayUI"));
        s.Load(THREE);
        s.Frames(1);
        screens.push_back(s.Tree("GamePlayUI"));
        s.Tap(UNDO);
        s.Play({{0, 2}, {1, 0}, {2, 1}});
        s.Frames(1);
        screens.push_back(s.Tree("GameOverUI"));
        s.Tap(NEXT);
        s.Frames(2);
        screens.push_back(s.Tree("GamePlayUI"));
        const auto hint = s.Tap(HINT);
        screens.push_back(s.Tree("Hint/Pointers"));
        const auto events = s.Events();
        return std::tuple{RunScript(s), screens, events, hint};
    };
    const auto [off, offScreens, offEvents, offHint] = scenario(ALL_OFF);
    const auto [on, onScreens, onEvents, onHint] = scenario(ALL_ON);
    ASSERT_EQ(off.answers.size(), on.answers.size());
    ASSERT_FALSE(off.answers.empty());

    const std::vector<std::string> ours = {"hint", "show_reward_ad_hint"};
    EXPECT_EQ(EventsWithout(off.answers[offEvents], {}), EventsWithout(on.answers[onEvents], ours));
    EXPECT_TRUE(EventsNamed(off.answers[offEvents], "hint").empty());

    // Off: the buttons shown are the game's own, and nothing of ours shows.
    // Ours: the hint button and the banner's buttons.
    auto withoutOurs = [](std::vector<std::string> names) {
        names.erase(std::remove_if(names.begin(), names.end(),
                                   [](const std::string& n) { return n == HINT || n.rfind("GamePlayUI/NoMoves/", 0) == 0; }),
                    names.end());
        return names;
    };
    for (std::size_t i : {0u, 1u, 3u}) {
        SCOPED_TRACE(i);
        const auto offButtons = ShownButtons(off.answers[offScreens[i]]);
        // The skip shows in place of the boosters when no booster switch is on: either way the
        // same as with our switches on, less our own.
        EXPECT_EQ(offButtons, withoutOurs(ShownButtons(on.answers[onScreens[i]])));
        EXPECT_EQ(offButtons, withoutOurs(offButtons));
        EXPECT_EQ(std::count(offButtons.begin(), offButtons.end(), "GamePlayUI/BottomButtons/buttonUndo"), 1);
    }
    EXPECT_EQ(ShownButtons(off.answers[offScreens[2]]), std::vector<std::string>{"GameOverUI/buttonNext"});
    for (const auto& child : off.answers[offScreens[2]]["tree"]["children"]) {
        const std::string name = child["name"];
        EXPECT_EQ(child["activeInHierarchy"].get<bool>(), name == "Backdrop" || name == "gameOverWinLose" || name == "buttonNext")
            << name;
    }
    EXPECT_FALSE(off.answers[offHint]["taken"].get<bool>()) << "the hint button is not there to press";
    EXPECT_FALSE(Shows(off.answers[offScreens[4]]));
}
