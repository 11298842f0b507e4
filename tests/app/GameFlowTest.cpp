// End-to-end game flow: whole sessions of play on the real binary, through the headless driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "DriverProcess.h"

namespace {

using nlohmann::json;
using testsupport::AllAnswered;
using testsupport::DriverRun;
using testsupport::RunDriver;
using testsupport::RunDriverThenKill;
using testsupport::ScratchFolder;

// Widgets are addressed by their path in the scene tree, names joined by slashes from the root
// down. The same string serves Tap, which presses the widget, and Tree, which reads its state.
const std::string NEXT = "GameOverUI/buttonNext";
const std::string REPLAY = "GamePlayUI/TopButtons/buttonReplay";
const std::string SKIP = "GamePlayUI/TopButtons/buttonShowAdSkipLevel";
const std::string UNDO = "GamePlayUI/BottomButtons/buttonUndo";
// The longer paths are joined from the shorter ones, so they must stay below them: constants of
// one source file are initialised in the order they are written.
const std::string UNDO_COUNT = UNDO + "/CountBubble/buttonUndoTextCount";
const std::string UNDO_BADGE = UNDO + "/showAdUndo";
const std::string ADD_TUBE = "GamePlayUI/BottomButtons/buttonShowAdAddTube";
const std::string ADD_TUBE_OFF = ADD_TUBE + "/buttonShowAdAddTubeDisable";
const std::string MESSAGE = "GamePlayUI/Message";

// The start options most runs share. A fixed seed keeps the dealt levels the same from run to run,
// so an expectation that holds once holds again.
const std::vector<std::string> SEED = {"--seed", "1"};

// The ads are loaded a little after start; a player who has looked at the board this long gets one.
constexpr double AD_WARM_UP_SECONDS = 3.0;

using Moves = std::vector<std::pair<int, int>>;

// Worked out from the tutorial boards: each pair is (tube to take from, tube to drop on).
const Moves SOLVE_LEVEL_1 = {{0, 1}};
// Tube 0 starts gold on blue, tube 1 blue on gold, tube 2 empty. Gold goes from 0 to 2, which
// bares the blue in 0; the blue of 1 joins it; the gold parked in 2 then returns to 1. Another
// order would be refused by a tube with the wrong colour on top.
const Moves SOLVE_LEVEL_2 = {{0, 2}, {1, 0}, {2, 1}};
// The same route as level 2 with each step made twice, so six moves. The lengths of these lists
// matter too: the tutorial test expects them as the move counts in the game_over events.
const Moves SOLVE_LEVEL_3 = {{0, 2}, {0, 2}, {1, 0}, {1, 0}, {2, 1}, {2, 1}};

// Reads from the source tree's assets, whatever folder the driver itself was given. A missing or
// broken file makes the parse throw, which fails the test that asked for it.
json ReadAsset(const std::string& path) {
    std::ifstream in(std::filesystem::path(HUESTACK_SOURCE_ASSETS) / path);
    return json::parse(in);
}

// Parsed on the first call and kept for the rest of the program, so references into it stay valid.
// The array counts from 0 and the board's levels from 1: entry 0 is level 1.
const json& TutorialLevels() {
    static const json levels = ReadAsset("config/level_list_tutorial.json").at("data");
    return levels;
}

// Taken from the ad settings rather than written here, so the waits below follow a change of the
// delay.
double InterstitialCloseDelay() {
    return ReadAsset("sdk/ad_network.json").at("interstitialCloseDelaySeconds").get<double>();
}

// A driver script; each command's answer is found by the index it was given.
class Script {
public:
    // The driver answers line by line, so a command's position in the script is also the position
    // of its answer in `answers`. That holds only when none is missing, which is why the tests
    // assert AllAnswered before they index. dump() without an indent writes no line breaks, so one
    // command stays one line.
    std::size_t Add(const json& command) {
        m_Lines.push_back(command.dump());
        return m_Lines.size() - 1;
    }
    // A braced list of pairs that each begin with a string becomes a JSON object; the other
    // builders below rely on the same rule.
    std::size_t Wait(double seconds) { return Add({{"cmd", "wait"}, {"seconds", seconds}}); }
    std::size_t Frames(int n) { return Add({{"cmd", "frames"}, {"n", n}}); }
    // A press that is refused is still answered ok, with `taken` false. AllAnswered therefore
    // passes over it, and a test that needs the press to land has to check `taken` itself.
    std::size_t Tap(const std::string& path) { return Add({{"cmd", "tap"}, {"path", path}}); }
    std::size_t TapTube(int index) { return Add({{"cmd", "tap_tube"}, {"index", index}}); }
    std::size_t Board() { return Add({{"cmd", "board"}}); }
    std::size_t Tree(const std::string& path) { return Add({{"cmd", "tree"}, {"path", path}}); }
    std::size_t Record(const std::string& type) { return Add({{"cmd", "record"}, {"type", type}}); }
    // Changes fields of a live record in the running game. The board on screen is not dealt again
    // by it: tests that set a level or a button switch tap replay afterwards to start the level
    // with the new values.
    std::size_t Set(const std::string& type, const json& fields) {
        return Add({{"cmd", "set"}, {"type", type}, {"fields", fields}});
    }
    std::size_t Key(const std::string& key) { return Add({{"cmd", "key"}, {"key", key}}); }
    std::size_t Events() { return Add({{"cmd", "events"}}); }
    std::size_t Prefs() { return Add({{"cmd", "prefs"}}); }
    std::size_t Pause() { return Add({{"cmd", "pause"}}); }
    // With no action the command just reports, so the key is left out rather than sent empty. The
    // tests send "close", "watch" and "fail"; the answer names the ad on screen in `onScreen` and,
    // for an action, says in `taken` whether it was accepted.
    std::size_t Ad(const std::string& action = "") {
        json command = {{"cmd", "ad"}};
        if (!action.empty()) command["action"] = action;
        return Add(command);
    }
    // Two taps a move: lift from the first tube, drop on the second.
    void Play(const Moves& moves) {
        // Adds two commands per move and returns no index. To see the board after a move, ask for
        // it with Board() next.
        for (auto [from, to] : moves) {
            TapTube(from);
            TapTube(to);
        }
    }
    // Whatever interstitial the pacing let through is closed once it can be, as a player would.
    void DismissInterstitial() {
        // The extra half second keeps the close clear of the exact moment the button appears. The
        // answer's index is dropped, so `taken` goes unchecked here. Leaving this out after a step
        // that may open an ad would let the ad take the taps meant for the board.
        Wait(InterstitialCloseDelay() + 0.5);
        Ad("close");
    }
    // AllAnswered reads these to compare the counts and to print the command whose answer was not
    // ok.
    const std::vector<std::string>& Lines() const { return m_Lines; }

private:
    std::vector<std::string> m_Lines;
};

// The node's own part of a `tree` answer, or a child of it by name.
const json& Node(const json& answer) { return answer.at("tree"); }
// Returns a reference into the answer, so it is good for as long as the DriverRun it came from.
// Direct children alone are searched; for a deeper node, nest the calls or ask for its own path.
const json& Child(const json& node, const std::string& name) {
    for (const auto& c : node.at("children"))
        if (c.at("name") == name) return c;
    // Throwing ends the test with the missing name in its message, where a null reference would
    // hide which widget was gone.
    throw std::runtime_error("no child \"" + name + "\" in " + node.at("name").get<std::string>());
}
// Uses the state in the hierarchy, so a node that is switched on under a hidden parent counts as
// hidden.
bool Shows(const json& node) { return node.at("activeInHierarchy").get<bool>(); }

// The ad on screen, from an `ad` answer.
std::string OnScreen(const json& answer) { return answer.at("onScreen").get<std::string>(); }

// The board holds exactly the level record: its tubes shown with their balls, the rest empty.
void ExpectDealt(const json& board, const json& level) {
    // The ASSERT below returns from this helper alone, and the calling test carries on. It is
    // there because the loop would otherwise index the board's lists by a tube count they may not
    // have.
    const int numberTube = level.at("numberTube");
    ASSERT_EQ(board.at("numberTube"), numberTube);
    const json& tubeData = level.at("tubeData");
    for (int i = 0; i < numberTube; ++i) {
        // A record may list fewer tubes than it has, the missing ones being empty. With a
        // numberTube of 3 and two entries in tubeData, tubes 0 and 1 are compared with their balls
        // and tube 2 with an empty array.
        const json expected = i < static_cast<int>(tubeData.size()) ? tubeData[i].at("balls") : json::array();
        EXPECT_EQ(board.at("tubes")[i], expected) << "tube " << i;
        EXPECT_TRUE(board.at("shown")[i].get<bool>()) << "tube " << i;
    }
    // Rules out a board that merely looks untouched, such as one where a move was made and taken
    // back without a new deal.
    EXPECT_EQ(board.at("moveCount"), 0);
}

// Keeps the order and the repeats, so CountOf can tell an event sent once from one sent twice.
std::vector<std::string> Names(const json& eventsAnswer) {
    std::vector<std::string> names;
    for (const auto& e : eventsAnswer.at("events")) names.push_back(e.at("name"));
    return names;
}

std::ptrdiff_t CountOf(const std::vector<std::string>& names, const std::string& name) {
    return std::count(names.begin(), names.end(), name);
}

// Index of the first event of that name and value, or -1.
std::ptrdiff_t IndexOf(const json& eventsAnswer, const std::string& name, double value) {
    // Values are compared exactly, which is fine for the small whole numbers looked up here. Since
    // -1 sorts before any real index, a test that compares two positions must first assert that
    // the earlier event was found, or a missing one would pass as "came first".
    const json& events = eventsAnswer.at("events");
    for (std::size_t i = 0; i < events.size(); ++i)
        if (events[i].at("name") == name && events[i].at("value").get<double>() == value)
            return static_cast<std::ptrdiff_t>(i);
    return -1;
}

// The assets as shipped, or a copy with every GameExtras switch off: the flows below must play
// the same either way, our own features off leaving the game's events and buttons as they are.
class GameFlowSwitches : public ::testing::TestWithParam<const char*> {
protected:
    // The "shipped" case names no assets folder and so leaves the driver with its default one. The
    // "off" case adds a folder of its own to the same seed, so the switches are the one difference
    // between the two.
    static std::vector<std::string> Options() {
        if (std::string(GetParam()) == "shipped") return SEED;
        // Both statics are set up on the first "off" test and reused by later ones in the same
        // process, so the assets are copied once. The folder object is declared first because the
        // lambda below writes into it, and it has to outlive the runs that read from it.
        static const testsupport::TempFolder copy("huestack-extras-off");
        static const std::string assets = [] {
            const auto folder = copy.Path() / "assets";
            std::filesystem::copy(HUESTACK_SOURCE_ASSETS, folder, std::filesystem::copy_options::recursive);
            // Opening the file for writing empties the copied one, so this text is the whole
            // content and a switch missing from it is not forced off. The stream is a temporary:
            // it is closed at the end of the statement, which puts the text on disk before a
            // driver starts.
            std::ofstream(folder / "config" / "game_extras.json")
                << R"({"hint": false, "hopelessHint": false, "fewestMoves": false, "solvableDealsOnly": false,)"
                << R"( "settingsButton": false, "resumeLevel": false, "consentDecline": false, "landscapeRows": false,)"
                << R"( "keyboard": false})";
            return folder.string();
        }();
        // Copied first, because SEED is constant and shared with the other tests.
        std::vector<std::string> options = SEED;
        options.insert(options.end(), {"--assets", assets});
        return options;
    }
};

}  // namespace

// The lambda gives the cases readable names that end in /shipped and /off. Test names allow just
// letters, digits and underscores, so a new parameter value has to keep to those.
INSTANTIATE_TEST_SUITE_P(ExtrasShippedAndOff, GameFlowSwitches, ::testing::Values("shipped", "off"),
                         [](const auto& p) { return std::string(p.param); });

// The whole script is written before the game starts, so no command can depend on an earlier
// answer. The constants in the first half are positions in the script, and the second half uses
// them to pick out the answers.
TEST_P(GameFlowSwitches, ANewPlayerPlaysTheTutorialIntoTheFirstGeneratedLevel) {
    Script s;
    const auto start = s.Board();
    const auto refused = s.TapTube(1);  // the hint points at tube 0 first
    // Read after the refused tap, so it also shows that a tap on the wrong tube does not move the
    // hint on.
    const auto hintAtStart = s.Tree("Tutorial/TutorialLevel0");
    const auto lift = s.TapTube(0);
    const auto hintAfterLift = s.Tree("Tutorial/TutorialLevel0");
    const auto drop = s.TapTube(1);
    const auto won1 = s.Board();
    const auto winScreen1 = s.Tree("GameOverUI");
    // No dismissal follows, unlike after levels 2 and 3, because winning level 1 asks for no
    // interstitial.
    const auto next1 = s.Tap(NEXT);

    const auto level2 = s.Board();
    const auto hint2 = s.Tree("Tutorial/TutorialLevel1");
    s.Play(SOLVE_LEVEL_2);
    const auto won2 = s.Board();
    const auto winScreen2 = s.Tree("GameOverUI");
    const auto next2 = s.Tap(NEXT);
    // An ad left open would cover the play screen, and the taps that solve level 3 would be
    // refused.
    s.DismissInterstitial();

    const auto level3 = s.Board();
    const auto hint3 = s.Tree("Tutorial/TutorialLevel2");
    s.Play(SOLVE_LEVEL_3);
    const auto won3 = s.Board();
    const auto winScreen3 = s.Tree("GameOverUI");
    const auto next3 = s.Tap(NEXT);
    s.DismissInterstitial();

    const auto level4 = s.Board();
    const auto tutorial4 = s.Tree("Tutorial");
    const auto winScreen4 = s.Tree("GameOverUI");
    const auto game4 = s.Record("Game");
    const auto events = s.Events();

    // No data folder is named, so the run starts on an empty one, which is what makes this a new
    // player.
    const auto run = RunDriver(s.Lines(), Options());
    ASSERT_TRUE(AllAnswered(run, s));
    const auto& a = run.answers;

    // Level 1: only the pointed tube takes taps, and the hint follows the first tap to tube 1.
    EXPECT_EQ(a[start]["level"], 1);
    ExpectDealt(a[start], TutorialLevels()[0]);
    EXPECT_FALSE(a[refused]["taken"].get<bool>()) << "tube 1 is not pointed at yet";
    EXPECT_TRUE(Shows(Child(Node(a[hintAtStart]), "Step0")));
    EXPECT_FALSE(Shows(Child(Node(a[hintAtStart]), "Step1")));
    EXPECT_TRUE(a[lift]["taken"].get<bool>());
    EXPECT_FALSE(Shows(Child(Node(a[hintAfterLift]), "Step0")));
    EXPECT_TRUE(Shows(Child(Node(a[hintAfterLift]), "Step1")));
    EXPECT_TRUE(a[drop]["taken"].get<bool>());

    // One pass for each tutorial win. The tuples hold script positions, so the trace prints which
    // answer failed.
    for (auto [won, screen, next] : {std::tuple{won1, winScreen1, next1}, std::tuple{won2, winScreen2, next2},
                                     std::tuple{won3, winScreen3, next3}}) {
        SCOPED_TRACE(testing::Message() << "win answer " << won);
        EXPECT_TRUE(a[won]["won"].get<bool>());
        // One flag per tube. None may be set, hidden tubes included, or a tap through the win
        // screen could still change a finished board.
        const json& tapEnabled = a[won]["tapEnabled"];
        EXPECT_TRUE(std::none_of(tapEnabled.begin(), tapEnabled.end(), [](const json& t) { return t.get<bool>(); }))
            << "the board takes no taps behind the win screen";
        EXPECT_TRUE(Shows(Node(a[screen])));
        EXPECT_TRUE(a[next]["taken"].get<bool>());
    }

    // Levels 2 and 3: the tutorial records, each with its hint at step 0.
    EXPECT_EQ(a[level2]["level"], 2);
    ExpectDealt(a[level2], TutorialLevels()[1]);
    EXPECT_TRUE(Shows(Child(Node(a[hint2]), "Step0")));
    EXPECT_EQ(a[level3]["level"], 3);
    ExpectDealt(a[level3], TutorialLevels()[2]);
    EXPECT_TRUE(Shows(Child(Node(a[hint3]), "Step0")));

    // Level 4: dealt by the generator, every colour four times, no hints, no win screen.
    const json& board4 = a[level4];
    EXPECT_EQ(board4["level"], 4);
    EXPECT_FALSE(board4["won"].get<bool>());
    EXPECT_EQ(board4["moveCount"], 0);
    // Balls per colour over all the tubes. Four of a colour complete a tube, so a count other than
    // 4 would make a level that cannot be finished.
    std::map<int, int> colours;
    const int numberTube = board4["numberTube"];
    for (int i = 0; i < numberTube; ++i)
        for (const auto& ball : board4["tubes"][i]) ++colours[ball.get<int>()];
    ASSERT_FALSE(colours.empty());
    for (auto [colour, count] : colours) EXPECT_EQ(count, 4) << "colour " << colour;
    // The balls of N colours fill exactly N tubes. With 5 colours there are 20 balls, so at least
    // 6 tubes are needed for there to be an empty place to move to.
    EXPECT_GT(numberTube, static_cast<int>(colours.size())) << "a dealt level leaves room to move";
    // Compares level 4 with every tutorial record, balls and tube count alike. The loop runs while
    // `same` holds, so a record with another tube count is not compared tube by tube and the board
    // is not read past its end.
    for (const auto& tutorial : TutorialLevels()) {
        bool same = tutorial["numberTube"] == board4["numberTube"];
        for (std::size_t i = 0; same && i < tutorial["tubeData"].size(); ++i)
            same = tutorial["tubeData"][i]["balls"] == board4["tubes"][i];
        EXPECT_FALSE(same) << "level 4 is not a tutorial record";
    }
    EXPECT_FALSE(Shows(Node(a[tutorial4])));
    EXPECT_FALSE(Shows(Node(a[winScreen4])));
    EXPECT_FALSE(a[game4]["record"]["isTutorial"].get<bool>());

    // The level-flow events, in order: each start with its first play and milestone, each win
    // reporting the level that follows and the moves made.
    std::vector<std::string> expected;
    // Gives 1, 3 and 6. They match the reported counts because the solutions are played with no
    // undo or replay in between.
    const int moves[] = {static_cast<int>(SOLVE_LEVEL_1.size()), static_cast<int>(SOLVE_LEVEL_2.size()),
                         static_cast<int>(SOLVE_LEVEL_3.size())};
    // Four starts of three events and three wins of one make 15 lines. Level 1 gives "play_level
    // value=1 level=1", "play_level_first_time value=1", "play_level_1 value=1" and then
    // "game_over value=2 level=2 move=1". Level 4 is started but not won, so it adds no game_over.
    for (int n = 1; n <= 4; ++n) {
        expected.push_back("play_level value=" + std::to_string(n) + " level=" + std::to_string(n));
        expected.push_back("play_level_first_time value=1");
        expected.push_back("play_level_" + std::to_string(n) + " value=1");
        if (n < 4)
            expected.push_back("game_over value=" + std::to_string(n + 1) + " level=" + std::to_string(n + 1) +
                               " move=" + std::to_string(moves[n - 1]));
    }
    // Writes the reported events in the same text form, so one comparison covers names, values,
    // parameters and order.
    std::vector<std::string> flow;
    for (const auto& e : a[events]["events"]) {
        const std::string name = e["name"];
        // rfind with position 0 is a test for the beginning of the name, so this keeps all three
        // play_level events. Ads and other services report in between, and their events are
        // dropped.
        if (name != "game_over" && name.rfind("play_level", 0) != 0) continue;
        std::string text = name + " value=" + std::to_string(static_cast<int>(e["value"].get<double>()));
        // A parameter is written when the event has it, so one that is missing, or one that should
        // not be there, changes the text and fails the comparison.
        for (const char* p : {"level", "move"})
            if (e["params"].contains(p)) text += std::string(" ") + p + "=" + std::to_string(e["params"][p].get<int>());
        flow.push_back(text);
    }
    EXPECT_EQ(flow, expected);
}

// Reads the request counter on both sides of each step, and the ad on screen next to it, so an ad
// that was asked for can be told from one that was shown.
TEST(GameFlow, TheFirstInterstitialIsRequestedOnTheWayToLevelThree) {
    const double closeDelay = InterstitialCloseDelay();
    Script s;
    // Without this wait the ads may not have loaded yet, and a request that was made properly
    // would show nothing.
    s.Wait(AD_WARM_UP_SECONDS);
    s.Play(SOLVE_LEVEL_1);
    s.Tap(NEXT);
    const auto afterLevel1 = s.Record("PlayerSecret");
    const auto adAfterLevel1 = s.Ad();
    s.Play(SOLVE_LEVEL_2);
    // Taken between the win and the press, so the rise by one can come from the press of next
    // alone and not from winning.
    const auto beforeNext2 = s.Record("PlayerSecret");
    s.Tap(NEXT);
    const auto afterLevel2 = s.Record("PlayerSecret");
    const auto adAfterLevel2 = s.Ad();
    const auto level3 = s.Board();
    // Pressed while the ad is up: a replay that got through would deal the level again underneath
    // it.
    const auto pressUnderAd = s.Tap(REPLAY);
    // Two halves of the delay with a press after each: the first press comes too early, the second
    // once the whole delay has passed.
    s.Wait(closeDelay / 2);
    const auto closeEarly = s.Ad("close");
    s.Wait(closeDelay / 2);
    const auto closeOnTime = s.Ad("close");

    const auto run = RunDriver(s.Lines(), SEED);
    ASSERT_TRUE(AllAnswered(run, s));
    const auto& a = run.answers;

    EXPECT_EQ(a[afterLevel1]["record"]["numberInterShow"], 0) << "winning level 1 never asks for an interstitial";
    EXPECT_EQ(OnScreen(a[adAfterLevel1]), "none");

    // Compared with the earlier reading rather than with a fixed number, so it states what this
    // one press added.
    EXPECT_EQ(a[afterLevel2]["record"]["numberInterShow"].get<int>(),
              a[beforeNext2]["record"]["numberInterShow"].get<int>() + 1);
    EXPECT_EQ(OnScreen(a[adAfterLevel2]), "interstitial") << "the first request of a run is accepted";
    // The next level does not wait for the ad.
    EXPECT_EQ(a[level3]["level"], 3);
    ExpectDealt(a[level3], TutorialLevels()[2]);

    EXPECT_FALSE(a[pressUnderAd]["taken"].get<bool>()) << "the ad covers the play screen: " << a[pressUnderAd].dump();
    EXPECT_FALSE(a[closeEarly]["taken"].get<bool>()) << "no close button before its delay";
    EXPECT_EQ(OnScreen(a[closeEarly]), "interstitial");
    EXPECT_TRUE(a[closeOnTime]["taken"].get<bool>())
        << "the close button shows once the interstitial has been up " << closeDelay << " s";
    EXPECT_EQ(OnScreen(a[closeOnTime]), "none");
}

TEST_P(GameFlowSwitches, UndoWithNoneLeftRefillsThroughARewardedAdWithoutUndoing) {
    Script s;
    s.Wait(AD_WARM_UP_SECONDS);
    // Level 2 has room for a free move; one undo left.
    s.Set("PlayerSecret", {{"level", 1}, {"undoCount", 1}});
    // The record counts levels from 0 and the board from 1, so the index 1 set above deals level
    // 2.
    s.Tap(REPLAY);  // starts the level index set
    s.DismissInterstitial();
    const auto config = s.Record("BaseGameConfig");
    const auto dealt = s.Board();
    s.Play({{0, 2}});
    // Spends the one undo there is: the move is taken back and the count drops to 0, which is the
    // state the rest of the test needs.
    const auto lastUndo = s.Tap(UNDO);
    const auto undone = s.Board();
    const auto countAtZero = s.Tree(UNDO_COUNT);
    const auto badgeAtZero = s.Tree(UNDO_BADGE);
    const auto noteBefore = s.Tree(MESSAGE);
    // The board is back as dealt at this point, so neither an undo nor an ad to earn one would be
    // of use.
    s.Tap(UNDO);  // nothing to undo: no ad either, but a note saying so
    const auto adWithNothingToUndo = s.Ad();
    const auto noteNothingToUndo = s.Tree(MESSAGE);
    // The note is looked at after about 1 second and again after about 2.5, so its display time
    // may change between those two without breaking the test.
    s.Wait(1.0);
    const auto noteFading = s.Tree(MESSAGE);
    s.Wait(1.5);
    const auto noteGone = s.Tree(MESSAGE);

    // Makes the same move again, so that there is something to undo while the count is 0. This is
    // the state in which the button asks for an ad.
    s.Play({{0, 2}});
    const auto moved = s.Board();
    const auto askForAd = s.Tap(UNDO);
    const auto adOnScreen = s.Ad();
    const auto underAd = s.Board();
    const auto watched = s.Ad("watch");
    // The reward is handed over on a later turn of the game loop, so a board read straight after
    // the ad would still show the old count.
    s.Frames(1);
    const auto refilled = s.Board();
    const auto countRefilled = s.Tree(UNDO_COUNT);
    const auto badgeRefilled = s.Tree(UNDO_BADGE);
    const auto record = s.Record("PlayerSecret");
    // Read before the undo below and before the failing ad, so the count of reward events covers
    // the one refill.
    const auto events = s.Events();
    const auto undoAfterRefill = s.Tap(UNDO);
    const auto undoneAfterRefill = s.Board();
    const auto recordAfterUndo = s.Record("PlayerSecret");
    // A rewarded ad whose display fails says so too.
    s.Wait(AD_WARM_UP_SECONDS);  // the next rewarded ad has loaded
    // The undo button would not do here: it has undos again and would spend one instead of opening
    // an ad.
    s.Tap(ADD_TUBE);
    const auto failed = s.Ad("fail");
    s.Frames(2);  // the ad service answers on the main thread's next turn
    const auto noteNoVideo = s.Tree(MESSAGE);

    const auto run = RunDriver(s.Lines(), Options());
    ASSERT_TRUE(AllAnswered(run, s));
    const auto& a = run.answers;
    // The size of the refill is read from the game's own settings. It must be above 0, or a refill
    // that did nothing would look like one that worked.
    const int reward = a[config]["record"]["numberUndoRewardAd"];
    ASSERT_GT(reward, 0);

    EXPECT_TRUE(a[lastUndo]["taken"].get<bool>());
    EXPECT_EQ(a[undone]["tubes"], a[dealt]["tubes"]);
    EXPECT_EQ(Node(a[countAtZero])["text"], "0");
    EXPECT_FALSE(Shows(Node(a[countAtZero]))) << "the count hides behind nothing at 0 undos";
    EXPECT_TRUE(Shows(Node(a[badgeAtZero]))) << "the ad badge shows at 0 undos";
    EXPECT_EQ(OnScreen(a[adWithNothingToUndo]), "none");
    EXPECT_FALSE(Shows(Node(a[noteBefore])));
    ASSERT_TRUE(Shows(Node(a[noteNothingToUndo])));
    EXPECT_EQ(Child(Node(a[noteNothingToUndo]), "textMessage")["text"], "Nothing to undo");
    EXPECT_TRUE(Shows(Node(a[noteFading]))) << "the note stays long enough to be read";
    EXPECT_FALSE(Shows(Node(a[noteGone]))) << "the note goes by itself";

    EXPECT_TRUE(a[askForAd]["taken"].get<bool>());
    EXPECT_EQ(OnScreen(a[adOnScreen]), "rewarded");
    EXPECT_EQ(a[underAd]["tubes"], a[moved]["tubes"]) << "asking for the ad undoes nothing";
    EXPECT_EQ(a[underAd]["moveCount"], 1);
    EXPECT_TRUE(a[watched]["taken"].get<bool>());

    // The player pays for undos, not for this undo: the move stays on the board until the button
    // is pressed once more.
    EXPECT_EQ(a[refilled]["tubes"], a[moved]["tubes"]) << "the refill undoes nothing either";
    EXPECT_EQ(Node(a[countRefilled])["text"], std::to_string(reward));
    EXPECT_TRUE(Shows(Node(a[countRefilled]))) << "the count is back with undos to count";
    EXPECT_FALSE(Shows(Node(a[badgeRefilled])));
    EXPECT_EQ(a[record]["record"]["undoCount"], reward);
    const auto names = Names(a[events]);
    EXPECT_EQ(CountOf(names, "show_reward_ad_undo"), 1);

    // The refilled undos work.
    EXPECT_TRUE(a[undoAfterRefill]["taken"].get<bool>());
    EXPECT_EQ(a[undoneAfterRefill]["tubes"], a[dealt]["tubes"]);
    // One less than the refill shows that the undo after the ad was taken from the new count and
    // did not come free.
    EXPECT_EQ(a[recordAfterUndo]["record"]["undoCount"], reward - 1);
    EXPECT_TRUE(a[failed]["taken"].get<bool>());
    ASSERT_TRUE(Shows(Node(a[noteNoVideo])));
    EXPECT_EQ(Child(Node(a[noteNoVideo]), "textMessage")["text"], "No video right now. Try again later");
}

TEST(GameFlow, TheTutorialPointerStandsClearOfTheBallItAsksToMove) {
    Script s;
    s.Set("PlayerSecret", {{"level", 1}});  // the second tutorial level: one hint, on tube 0
    s.Tap(REPLAY);
    s.DismissInterstitial();
    const auto before = s.Board();
    // One tap lifts the ball and leaves it hanging, which is when the pointer and the ball are
    // closest. A second tap would drop it and end the case under test.
    s.TapTube(0);
    s.Wait(0.5);  // the lift has ended
    const auto lifted = s.Board();
    const auto step = s.Tree("Tutorial/TutorialLevel1/Step0");

    const auto run = RunDriver(s.Lines(), SEED);
    ASSERT_TRUE(AllAnswered(run, s));
    const auto& a = run.answers;
    // Nothing may be lifted beforehand, or the tap would be a drop and the positions below would
    // belong to another ball.
    ASSERT_TRUE(a[before]["lifted"].is_null());
    ASSERT_EQ(a[lifted]["lifted"], 0);
    ASSERT_TRUE(Shows(Node(a[step])));
    const json& ball = a[lifted]["ballPositions"][0][0];
    const json& at = Node(a[step])["position"];
    // Sideways the two must line up almost exactly. The height is checked on its own below, as a
    // lower bound, because the pointer moves up and down.
    EXPECT_NEAR(at[0].get<double>(), ball[0].get<double>(), 1e-3) << "the pointer stands over its tube";
    // The tip (the step's origin; the bob only lifts it) clears the top of the lifted ball.
    EXPECT_GE(at[1].get<double>(), ball[1].get<double>() + 0.5 + 0.2);
}

TEST(GameFlow, EveryActionOnTheBoardIsHeardAndARefusingTubeShakes) {
    Script s;
    s.Set("PlayerSecret", {{"level", 1}});  // tube 0 gold on blue, tube 1 blue on gold, tube 2 empty
    s.Tap(REPLAY);
    s.DismissInterstitial();
    // The list of sounds grows from the start of the run, and the replay above has added to it.
    // Its length here marks where the sounds of this test begin.
    const auto before = s.Add({{"cmd", "sounds"}});
    s.TapTube(0);  // lifts gold
    s.TapTube(1);  // blue on top: refused, tube 1's blue is lifted instead
    // A few frames only, to catch the tube in the middle of its shake; the wait of a second below
    // lets the shake end.
    s.Frames(6);
    const auto shaking = s.Tree("GamePlay/Board/Tube1");
    s.Wait(1.0);
    const auto still = s.Tree("GamePlay/Board/Tube1");
    s.TapTube(2);  // the blue into the empty tube
    s.Tap(UNDO);
    const auto after = s.Add({{"cmd", "sounds"}});

    const auto run = RunDriver(s.Lines(), SEED);
    ASSERT_TRUE(AllAnswered(run, s));
    const auto& a = run.answers;
    EXPECT_FALSE(a[after]["audible"].get<bool>()) << "a headless run is silent";
    const auto heard = a[after]["sounds"].get<std::vector<std::string>>();
    const auto earlier = a[before]["sounds"].get<std::vector<std::string>>();
    // An assert, because the slice below starts at the old length and would run past the end of a
    // shorter list.
    ASSERT_EQ(heard.size(), earlier.size() + 5);
    // Four taps make five sounds. Tube 0 gives "lift"; tube 1 gives "illegal", with no second
    // "lift" for the ball it raises instead; tube 2 gives "drop"; and the undo button gives
    // "button" for the press and "undo" for the ball going back.
    EXPECT_EQ(std::vector<std::string>(heard.begin() + static_cast<std::ptrdiff_t>(earlier.size()), heard.end()),
              (std::vector<std::string>{"lift", "illegal", "drop", "button", "undo"}));
    EXPECT_GT(std::abs(Node(a[shaking])["rotation"][2].get<double>()), 0.1) << "the refusing tube rocks";
    // Compared exactly: the tube has to end at zero, not near it, or a small tilt would be left
    // after each refusal.
    EXPECT_EQ(Node(a[still])["rotation"][2].get<double>(), 0.0) << "and stands upright again";
}

TEST_P(GameFlowSwitches, TheExtraTubeLastsThroughReplayAndRestartUntilTheLevelIsWon) {
    // Shared by both runs, so the second one starts from what the first one stored. It is declared
    // in the test's own scope because it is removed when that scope ends.
    ScratchFolder data;

    Script first;
    first.Wait(AD_WARM_UP_SECONDS);
    first.Play(SOLVE_LEVEL_1);
    first.Tap(NEXT);
    const auto offered = first.Tree(ADD_TUBE);
    const auto press = first.Tap(ADD_TUBE);
    const auto adOnScreen = first.Ad();
    first.Ad("watch");
    first.Frames(1);
    const auto withTube = first.Board();
    const auto usedButton = first.Tree(ADD_TUBE);
    const auto usedOverlay = first.Tree(ADD_TUBE_OFF);
    const auto record = first.Record("PlayerSecret");
    const auto replay = first.Tap(REPLAY);
    // The replay may bring up an interstitial, which would cover the board and the button read
    // next.
    first.DismissInterstitial();
    const auto replayed = first.Board();
    const auto replayedButton = first.Tree(ADD_TUBE);
    const auto events = first.Events();
    // Sending the app to the background stores its state, as it would on a phone before the player
    // comes back later.
    first.Pause();

    const auto run1 = RunDriver(first.Lines(), Options(), data.Path());
    ASSERT_TRUE(AllAnswered(run1, first));
    const auto& a = run1.answers;

    EXPECT_TRUE(Node(a[offered])["interactable"].get<bool>()) << "level 2 offers the extra tube";
    EXPECT_TRUE(a[press]["taken"].get<bool>());
    EXPECT_EQ(OnScreen(a[adOnScreen]), "rewarded");
    EXPECT_EQ(a[withTube]["level"], 2);
    EXPECT_TRUE(a[withTube]["bonusShown"].get<bool>());
    EXPECT_FALSE(Node(a[usedButton])["interactable"].get<bool>()) << "once a level";
    EXPECT_TRUE(Shows(Node(a[usedOverlay])));
    EXPECT_TRUE(a[record]["record"]["currentLevelAddOneTube"].get<bool>());
    EXPECT_EQ(CountOf(Names(a[events]), "show_reward_ad_add_tube"), 1);

    EXPECT_TRUE(a[replay]["taken"].get<bool>());
    EXPECT_EQ(a[replayed]["level"], 2);
    // Without this, a replay press that did nothing would also leave the tube in place, and the
    // next check would prove nothing.
    EXPECT_EQ(a[replayed]["moveCount"], 0) << "the level was dealt again";
    EXPECT_TRUE(a[replayed]["bonusShown"].get<bool>()) << "a replay keeps what was paid for";
    EXPECT_FALSE(Node(a[replayedButton])["interactable"].get<bool>());

    Script second;
    const auto restarted = second.Board();
    const auto restartedButton = second.Tree(ADD_TUBE);
    // The tutorial solution still works with the bonus tube on the board, since it uses tubes 0 to
    // 2 and leaves the extra one alone.
    second.Play(SOLVE_LEVEL_2);
    const auto won = second.Board();
    second.Tap(NEXT);
    second.DismissInterstitial();
    const auto nextLevel = second.Board();
    const auto nextButton = second.Tree(ADD_TUBE);
    const auto nextOverlay = second.Tree(ADD_TUBE_OFF);
    const auto nextRecord = second.Record("PlayerSecret");

    const auto run2 = RunDriver(second.Lines(), Options(), data.Path());
    ASSERT_TRUE(AllAnswered(run2, second));
    const auto& b = run2.answers;

    EXPECT_EQ(b[restarted]["level"], 2);
    EXPECT_TRUE(b[restarted]["bonusShown"].get<bool>()) << "a restart keeps it too";
    EXPECT_FALSE(Node(b[restartedButton])["interactable"].get<bool>());
    EXPECT_TRUE(b[won]["won"].get<bool>());
    EXPECT_EQ(b[nextLevel]["level"], 3);
    EXPECT_FALSE(b[nextLevel]["bonusShown"].get<bool>()) << "the next level starts without it";
    EXPECT_TRUE(Node(b[nextButton])["interactable"].get<bool>());
    EXPECT_FALSE(Shows(Node(b[nextOverlay])));
    EXPECT_FALSE(b[nextRecord]["record"]["currentLevelAddOneTube"].get<bool>());
}

TEST(GameFlow, WithoutBoosterSwitchesTheSkipLoadsTheNextLevelBeforeItsRewardEvent) {
    Script s;
    s.Wait(AD_WARM_UP_SECONDS);
    const auto skipWithBooster = s.Tree(SKIP);
    // Both booster switches have to be off for the skip button to take their place. The buttons
    // are chosen when a level starts, hence the replay that follows.
    s.Set("Game", {{"isHaveRewardAdPlusOneTube", false}, {"isHaveRewardAdRemoveOneTypeBall", false}});
    s.Tap(REPLAY);  // the level starts again with the buttons the switches give
    s.DismissInterstitial();
    const auto skip = s.Tree(SKIP);
    const auto addTube = s.Tree(ADD_TUBE);
    // Read after the replay, which may ask for an interstitial of its own; the comparison below is
    // about what the skip adds.
    const auto before = s.Record("PlayerSecret");
    const auto press = s.Tap(SKIP);
    const auto adOnScreen = s.Ad();
    s.Ad("watch");
    s.Frames(1);
    const auto skipped = s.Board();
    const auto winScreen = s.Tree("GameOverUI");
    const auto after = s.Record("PlayerSecret");
    const auto events = s.Events();

    const auto run = RunDriver(s.Lines(), SEED);
    ASSERT_TRUE(AllAnswered(run, s));
    const auto& a = run.answers;

    EXPECT_FALSE(Shows(Node(a[skipWithBooster]))) << "the extra-tube switch is on by default";
    EXPECT_TRUE(Shows(Node(a[skip])));
    EXPECT_FALSE(Shows(Node(a[addTube])));
    EXPECT_TRUE(a[press]["taken"].get<bool>());
    EXPECT_EQ(OnScreen(a[adOnScreen]), "rewarded");

    const int level = a[before]["record"]["level"];
    EXPECT_EQ(a[after]["record"]["level"], level + 1);
    // On a new player the record holds 0 before the skip and 1 after it, and the board then shows
    // level 2, whose record is entry 1 of the tutorial list. The three expectations here are those
    // numbers in terms of `level`.
    EXPECT_EQ(a[skipped]["level"], level + 2);
    ExpectDealt(a[skipped], TutorialLevels()[static_cast<std::size_t>(level + 1)]);
    EXPECT_FALSE(Shows(Node(a[winScreen]))) << "a skip is no win";
    // The player has just watched an ad to get here, and the skip must not ask for another one on
    // top.
    EXPECT_EQ(a[after]["record"]["numberInterShow"], a[before]["record"]["numberInterShow"]);

    const auto names = Names(a[events]);
    EXPECT_EQ(CountOf(names, "game_over"), 0);
    EXPECT_EQ(CountOf(names, "show_reward_ad_replay_level"), 1);
    const auto played = IndexOf(a[events], "play_level", level + 2);
    const auto rewarded = IndexOf(a[events], "show_reward_ad_replay_level", 1);
    // Guards the comparison below: a play_level that was not found would be -1 and so count as
    // earlier than the reward.
    ASSERT_GE(played, 0);
    EXPECT_LT(played, rewarded);
}

TEST(GameFlow, ADoubleTapOnSkipKeepsTheRewardedAdItOpened) {
    Script s;
    s.Wait(AD_WARM_UP_SECONDS);
    s.Set("Game", {{"isHaveRewardAdPlusOneTube", false}, {"isHaveRewardAdRemoveOneTypeBall", false}});
    s.Tap(REPLAY);  // the level starts again with the skip button
    s.DismissInterstitial();
    // Time for the rewarded ad the skip needs to be ready, so the first tap opens it at once.
    s.Wait(AD_WARM_UP_SECONDS);
    const auto before = s.Record("PlayerSecret");
    const auto firstTap = s.Tap(SKIP);
    s.Frames(6);  // a tenth of a second later, the second tap lands where the skip button was
    const auto secondTap = s.Tap(SKIP);
    // The ad is about a tenth of a second old here and about a third at the next try. Both are
    // below the half second after which it can be left, so both must be refused.
    const auto closeAtOnce = s.Ad("close");
    s.Wait(0.25);
    const auto closeSoon = s.Ad("close");
    // Watching to the end is accepted although the close presses were not, so the refusals have
    // not blocked the ad.
    const auto watched = s.Ad("watch");
    s.Frames(1);
    const auto skipped = s.Record("PlayerSecret");

    // Half a second on, the ad can be left (and then grants nothing).
    s.Wait(AD_WARM_UP_SECONDS);
    const auto again = s.Tap(SKIP);
    s.Wait(0.5);
    const auto closeLater = s.Ad("close");
    s.Frames(1);
    const auto leftEarly = s.Record("PlayerSecret");
    const auto events = s.Events();

    const auto run = RunDriver(s.Lines(), SEED);
    ASSERT_TRUE(AllAnswered(run, s));
    const auto& a = run.answers;
    const int level = a[before]["record"]["level"];

    EXPECT_TRUE(a[firstTap]["taken"].get<bool>());
    EXPECT_FALSE(a[secondTap]["taken"].get<bool>());
    EXPECT_EQ(a[secondTap]["hit"], "ad");
    // After a refusal the ad has to be still on screen: a close reported as refused that shut the
    // ad anyway would cost the player the reward.
    for (const auto close : {closeAtOnce, closeSoon}) {
        EXPECT_FALSE(a[close]["taken"].get<bool>()) << "a fresh ad takes no press";
        EXPECT_EQ(OnScreen(a[close]), "rewarded");
    }
    EXPECT_TRUE(a[watched]["taken"].get<bool>());
    EXPECT_EQ(a[skipped]["record"]["level"], level + 1) << "the ad watched to its end skips the level";

    EXPECT_TRUE(a[again]["taken"].get<bool>());
    EXPECT_TRUE(a[closeLater]["taken"].get<bool>());
    EXPECT_EQ(OnScreen(a[closeLater]), "none");
    // The level stands where the first ad put it, one above the start. A second step would show as
    // level + 2.
    EXPECT_EQ(a[leftEarly]["record"]["level"], level + 1) << "an ad left early grants nothing";
    EXPECT_EQ(CountOf(Names(a[events]), "show_reward_ad_replay_level"), 1);
}

// The parameter is the device name handed to the driver. The board is framed differently on each,
// and the burst has to follow the tube on both.
class TubeBurstOnDevice : public testing::TestWithParam<const char*> {};

TEST_P(TubeBurstOnDevice, PlaysAtTheMouthOfTheCompletedTubeInEveryRow) {
    // The mouth of a tube, above its origin (the glass's top, rim included).
    constexpr double MOUTH = 2.3;
    // Fourteen tubes in three rows (0-4, 5-9, 10-13); in each row one tube is a move from complete,
    // and colour 4 is split so that no move wins the level.
    json tubes = json::array();
    // Twelve entries for a board of fourteen tubes: the last two have no entry and are dealt
    // empty. All are made first so that the lines below can fill them by index in any order.
    for (int i = 0; i < 12; ++i) tubes.push_back({{"balls", json::array()}});
    const std::vector<std::tuple<int, int, int>> moves = {{0, 1, 0}, {5, 6, 1}, {10, 11, 2}};
    for (auto [from, to, colour] : moves) {
        // One ball in the tube to take from and three of the same colour in the other, so a single
        // move makes four and completes the tube. Tubes 0, 5 and 10 empty into 1, 6 and 11.
        tubes[from]["balls"] = {colour};
        tubes[to]["balls"] = {colour, colour, colour};
    }
    tubes[3]["balls"] = {4, 4};
    tubes[4]["balls"] = {4, 4};
    Script s;
    s.Set("Game", {{"isHaveTubeCompleteConfetti", true}});
    s.Add({{"cmd", "load_level"}, {"level", {{"numberTube", 14}, {"ballToRemove", 4}, {"tubeData", tubes}}}});
    // The tube positions are taken once, before the moves; the tubes keep their places while balls
    // travel between them.
    const auto board = s.Board();
    std::vector<std::size_t> bursts;
    for (auto [from, to, colour] : moves) {
        s.Play({{from, to}});
        // Read right after its own move, since one ConfettiDirection node serves all three tubes
        // and the next completion moves it on.
        bursts.push_back(s.Tree("ConfettiDirection"));
    }
    const auto run = RunDriver(s.Lines(), {"--device", GetParam()});
    ASSERT_TRUE(AllAnswered(run, s));
    const auto& a = run.answers;
    for (std::size_t k = 0; k < moves.size(); ++k) {
        const int tube = std::get<1>(moves[k]);
        SCOPED_TRACE(testing::Message() << "tube " << tube);
        const json& direction = Node(a[bursts[k]]);
        // Finds the burst that is playing among the children. The pointer is asserted before use,
        // because with no burst it would stay null.
        const json* shown = nullptr;
        for (const auto& burst : direction.at("children"))
            if (Shows(burst)) shown = &burst;
        ASSERT_NE(shown, nullptr) << "a burst plays";
        const json& at = a[board]["positions"][tube];
        for (int axis = 0; axis < 3; ++axis) {
            // Only the height differs from the tube's origin: for a tube at height 1.0 the burst
            // is expected at 3.3, with the other two axes unchanged.
            const double expected = at[axis].get<double>() + (axis == 1 ? MOUTH : 0.0);
            // The place is split between the parent node and the burst below it, so the two
            // positions are added before comparing.
            const double seen = direction["position"][axis].get<double>() + (*shown)["position"][axis].get<double>();
            EXPECT_NEAR(seen, expected, 1e-4) << "axis " << axis;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, TubeBurstOnDevice, testing::Values("phone", "tablet"));

TEST(GameFlow, AStoredAbGroupIsKeptByTheNextRun) {
    // Also the name of the event that reports the draw and of the stored preference, so the one
    // string links the settings, the event and the store.
    const std::string key = "AB_20200220";
    const json services = ReadAsset("config/services_config.json");
    json groups;
    // If no test in the settings has this key, `groups` stays null, which counts as empty and
    // fails the assert below instead of letting the test pass on nothing.
    for (const auto& test : services.at("abTestConfigs"))
        if (test.at("KeyName") == key) groups = test.at("ListEventsAB");
    ASSERT_FALSE(groups.empty());

    ScratchFolder data;
    Script s;
    s.Frames(3);
    const auto events = s.Events();
    const auto prefs = s.Prefs();
    // The pause writes the preferences out, so the drawn group is on disk for the second run.
    s.Pause();
    // Another seed on the second run: a new draw there would likely land elsewhere.
    const auto first = RunDriver(s.Lines(), {"--seed", "2"}, data.Path());
    const auto second = RunDriver(s.Lines(), {"--seed", "1"}, data.Path());
    ASSERT_TRUE(AllAnswered(first, s));
    ASSERT_TRUE(AllAnswered(second, s));

    // Stays null when the event was not sent, which the string check after the loop turns into a
    // failure that prints all the events.
    json reported;
    for (const auto& e : first.answers[events]["events"])
        if (e["name"] == key) reported = e["params"]["version"];
    ASSERT_TRUE(reported.is_string()) << first.answers[events].dump();
    const json& stored = first.answers[prefs]["prefs"][key];
    ASSERT_TRUE(stored.is_number_integer());
    // Keeps the index within the list before it is used. A negative number would turn into a very
    // large one in this type and fail here too.
    ASSERT_LT(stored.get<std::size_t>(), groups.size());
    EXPECT_EQ(groups[stored.get<std::size_t>()], reported) << "the event names the stored group";

    // A stored group is not announced again. Finding the prefix at position 0 would mean that some
    // test was drawn and reported a second time.
    for (const auto& name : Names(second.answers[events]))
        EXPECT_NE(name.rfind("AB_", 0), 0u) << name;
    EXPECT_EQ(second.answers[prefs]["prefs"][key], stored);
}

TEST(GameFlow, AWonLevelSurvivesAKillWithOrWithoutAPause) {
    struct Case {
        bool pause;
        // Counted from 1, as the board shows it. The record holds one less, so 2 here means a
        // stored 1 and entry 1 of the tutorial list.
        int levelAfterKill;
    };
    // The win is written as it happens: a kill (a crash, a power cut) after it keeps it.
    for (const Case c : {Case{true, 2}, Case{false, 2}}) {
        SCOPED_TRACE(c.pause ? "paused before the kill" : "killed without a pause");
        ScratchFolder data;
        Script play;
        play.Play(SOLVE_LEVEL_1);
        play.Tap(NEXT);
        play.Wait(1.0);
        // The one difference between the two cases. Both expect level 2, so the save may not
        // depend on the pause.
        if (c.pause) play.Pause();
        const auto first = RunDriverThenKill(play.Lines(), SEED, data.Path());
        ASSERT_EQ(first.answers.size(), play.Lines().size());

        Script look;
        const auto board = look.Board();
        const auto record = look.Record("PlayerSecret");
        // An ordinary run on the same folder: what it finds there is what the killed process had
        // already written.
        const auto second = RunDriver(look.Lines(), SEED, data.Path());
        ASSERT_TRUE(AllAnswered(second, look));
        EXPECT_EQ(second.answers[board]["level"], c.levelAfterKill);
        EXPECT_EQ(second.answers[record]["record"]["level"], c.levelAfterKill - 1);
        ExpectDealt(second.answers[board], TutorialLevels()[static_cast<std::size_t>(c.levelAfterKill - 1)]);
    }
}

TEST(GameFlow, EveryWinSkipSpentUndoAndRewardSurvivesAKill) {
    const std::string REMOVE_COLOUR = "GamePlayUI/BottomButtons/buttonShowAdRemoveBall";
    // Leaves the player on level 2 with the ads loaded, a level with room for a free move and with
    // the extra-tube button on offer.
    const auto toLevel2 = [](Script& s) {
        s.Wait(AD_WARM_UP_SECONDS);
        s.Play(SOLVE_LEVEL_1);
        s.Tap(NEXT);
    };
    const auto watch = [](Script& s, const std::string& button) {
        s.Tap(button);
        s.Ad("watch");
        s.Frames(1);  // the reward lands
    };
    struct Case {
        const char* what;
        std::function<void(Script&)> play;  // from a first start to the change
        // Checked in the first run before the kill. It makes sure that the case did what its name
        // says.
        json changed;                       // what the change left in the record
    };
    // The lambdas capture the two helpers and the button path by reference. That is fine because
    // they are called within this test, while those locals still exist.
    const std::vector<Case> cases = {
        {"a win", [](Script& s) { s.Play(SOLVE_LEVEL_1); }, {{"level", 1}}},
        {"a skip",
         [&](Script& s) {
             s.Wait(AD_WARM_UP_SECONDS);
             s.Set("Game", {{"isHaveRewardAdPlusOneTube", false}, {"isHaveRewardAdRemoveOneTypeBall", false}});
             s.Tap(REPLAY);  // the level starts again with the skip button
             s.DismissInterstitial();
             s.Wait(AD_WARM_UP_SECONDS);
             // The skip goes from level index 0 to 1, the same result as a win, but through the
             // reward of an ad and so through another path in the game.
             watch(s, SKIP);
         },
         {{"level", 1}}},
        {"a spent undo",
         [&](Script& s) {
             toLevel2(s);
             // Makes the first move of the solution so that the undo has something to take back.
             // The count then goes from 5 to 4.
             s.Play({SOLVE_LEVEL_2.front()});
             s.Tap(UNDO);
         },
         {{"level", 1}, {"undoCount", 4}}},
        {"an undo refill",
         [&](Script& s) {
             toLevel2(s);
             // Set straight to zero, since spending five undos would take ten more commands and
             // change nothing in the case.
             s.Set("PlayerSecret", {{"undoCount", 0}});
             s.Pause();  // the empty count is stored: only the refill's own save can keep the refill
             s.Add({{"cmd", "resume"}});
             s.Play({SOLVE_LEVEL_2.front()});
             watch(s, UNDO);
         },
         {{"level", 1}, {"undoCount", 5}}},
        {"an extra tube",
         [&](Script& s) {
             toLevel2(s);
             watch(s, ADD_TUBE);
         },
         {{"level", 1}, {"currentLevelAddOneTube", true}}},
        {"a colour removal",
         [&](Script& s) {
             // Switched on before level 2 starts, because a level picks its buttons as it begins.
             // Set later, the button would not be there to tap.
             s.Set("Game", {{"isHaveRewardAdRemoveOneTypeBall", true}});
             toLevel2(s);
             watch(s, REMOVE_COLOUR);
         },
         {{"level", 1}, {"currentLevelRemoveOneTypeBall", true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder for each case, so no case can pass on something an earlier one stored.
        ScratchFolder data;
        Script play;
        c.play(play);
        // The last command of the script, so the process is killed as soon as the state has been
        // read. No pause comes between the change and the kill.
        const auto before = play.Record("PlayerSecret");
        const auto first = RunDriverThenKill(play.Lines(), SEED, data.Path());
        ASSERT_TRUE(AllAnswered(first, play));
        const json& answered = first.answers[before]["record"];
        // Without this check a change that did not happen would still pass: the record before the
        // kill and the one after the restart would both hold the old value.
        for (const auto& [field, value] : c.changed.items()) ASSERT_EQ(answered[field], value) << field;

        Script look;
        const auto after = look.Record("PlayerSecret");
        const auto second = RunDriver(look.Lines(), SEED, data.Path());
        ASSERT_TRUE(AllAnswered(second, look));
        const json& restored = second.answers[after]["record"];
        // Compares all four fields in each case, not just the one that changed, so a save that
        // kept the new value and lost another is caught too.
        for (const char* field : {"level", "undoCount", "currentLevelAddOneTube", "currentLevelRemoveOneTypeBall"})
            EXPECT_EQ(restored[field], answered[field]) << field;
    }
}

namespace {

// Every file below the folder, by its path inside it, with its bytes.
std::map<std::string, std::string> FilesBelow(const std::filesystem::path& folder) {
    // Keyed by the path relative to the folder, since the two runs write to folders with different
    // names and full paths would not match.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        // Binary mode, so the bytes are compared as they are on disk, with no line endings
        // converted.
        std::ifstream in(entry.path(), std::ios::binary);
        files[std::filesystem::relative(entry.path(), folder).string()] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

}  // namespace

TEST(GameFlow, TheSameScriptGivesTheSameAnswersAndLeavesTheSameFilesOnEveryRun) {
    // The social SDK starts a quarter second in, the ads load and show, the attribution SDK
    // hears of them, the dates go into the stores: all of it on the driver's clock.
    Script s;
    // One frame and then a short wait end just before the social SDK starts, so the first list of
    // events is taken without it and later ones with it.
    s.Frames(1);
    s.Wait(0.2);
    s.Events();
    s.Wait(AD_WARM_UP_SECONDS);
    s.Play(SOLVE_LEVEL_1);
    s.Tap(NEXT);
    s.Play(SOLVE_LEVEL_2);
    s.Tap(NEXT);
    s.DismissInterstitial();
    s.Tap(ADD_TUBE);
    s.Ad("watch");
    s.Wait(1.0);
    s.Board();
    s.Events();
    s.Ad();
    s.Record("PlayerSecret");
    s.Record("ServiceData");
    s.Pause();
    // Asked for after the pause, so the answer includes whatever the pause itself put into the
    // preferences.
    s.Prefs();

    // Two folders, as the second run would otherwise go on from the first one's progress and give
    // other answers.
    ScratchFolder first, second;
    const auto a = RunDriver(s.Lines(), SEED, first.Path());
    const auto b = RunDriver(s.Lines(), SEED, second.Path());
    ASSERT_TRUE(AllAnswered(a, s));
    ASSERT_TRUE(AllAnswered(b, s));
    // Both runs were asserted to have answered the whole script, so one index fits both lists and
    // the script line printed on a difference.
    for (std::size_t i = 0; i < a.answers.size(); ++i)
        EXPECT_EQ(a.answers[i], b.answers[i]) << s.Lines()[i];

    const auto filesA = FilesBelow(first.Path());
    const auto filesB = FilesBelow(second.Path());
    // These two logs must exist and hold something. If the services had written nothing in either
    // run, the comparison below would agree and prove nothing about them.
    for (const char* kept : {"analytics/social.jsonl", "analytics/attribution.jsonl"}) {
        ASSERT_TRUE(filesA.count(kept)) << kept << " was not written";
        EXPECT_FALSE(filesA.at(kept).empty()) << kept;
    }
    // Equal counts, together with each path of the first run being found in the second, mean the
    // two sets of files are the same.
    ASSERT_EQ(filesA.size(), filesB.size());
    for (const auto& [path, bytes] : filesA) {
        ASSERT_TRUE(filesB.count(path)) << path;
        // Compared inside EXPECT_TRUE so that a failure prints the path and not the whole content
        // of both files.
        EXPECT_TRUE(bytes == filesB.at(path)) << path << " differs between the runs";
    }
    // Stamped by the driver's clock, which starts at the same instant every run.
    const json firstLine = json::parse(filesA.at("analytics/social.jsonl").substr(0, filesA.at("analytics/social.jsonl").find('\n')));
    // The prefix stops before the last digit of the seconds, so a first event within ten seconds
    // of the clock's start passes. A stamp from the machine's own clock would not match.
    EXPECT_EQ(firstLine["time"].get<std::string>().rfind("2024-01-01T00:00:0", 0), 0u) << firstLine.dump();
}
