// The move rules: legality, completion and the win, undo, and calls the board refuses.

#include "board/BoardFixture.h"
#include "support/DropCases.h"

namespace boardtest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// ---- legality --------------------------------------------------------------------------------

using testsupport::DropCase;
using testsupport::PrintTo;

// The ball is colour 0, alone in tube 0; a five-slot destination is the board's five-slot tube.
std::vector<DropCase> BoardDrops() {
    std::vector<DropCase> out;
    for (const auto& c : testsupport::DROP_CASES)
        if (testsupport::OnBoard(c)) out.push_back(c);
    return out;
}

class Movable : public BoardTest, public ::testing::WithParamInterface<std::tuple<DropCase, bool>> {};

// Asks CheckMovable first, which must leave the board as it was, then makes the same move by taps,
// so the check and the play cannot drift apart.
TEST_P(Movable, DecidesTheCheckAndTheTap) {
    const auto& [c, noRule] = GetParam();
    const int dest = c.capacity == 5 ? FIVE_SLOT_TUBE : 1;
    // Six tubes, so that index 5, the five-slot tube, is among those the level shows.
    Tubes tubes(6);
    tubes[0] = {0};
    tubes[static_cast<std::size_t>(dest)] = c.destination;
    Load(tubes, 6);
    game().isGameHaveNoRule = noRule;
    const bool legal = noRule ? c.withoutColourRule : c.withColourRule;
    BallSprite* ball = Top(0);

    EXPECT_EQ(board->CheckMovable(ball, T(dest)), legal);

    // The same answer decides a lift-and-drop through the taps.
    ASSERT_TRUE(Tap(0));
    // The tap is taken even when the drop is refused, so the outcome has to be read from the tubes
    // and the history.
    ASSERT_TRUE(Tap(dest));
    if (legal) {
        EXPECT_EQ(Top(dest), ball);
        EXPECT_EQ(Colors(0), std::vector<int>{});
        EXPECT_EQ(History(), (std::vector<std::pair<int, int>>{{0, dest}}));
    } else {
        // A lifted ball still counts in its tube's list, so this holds whether or not the refused
        // ball stays lifted.
        EXPECT_EQ(Colors(0), std::vector<int>{0});
        EXPECT_EQ(Colors(dest), c.destination);
        EXPECT_EQ(board->MoveCount(), 0);
    }
    Settle();
        EXPECT_THAT(board, BallsAtRest());
}

INSTANTIATE_TEST_SUITE_P(Cases, Movable, ::testing::Combine(::testing::ValuesIn(BoardDrops()), ::testing::Bool()),
                         [](const auto& p) {
                             // Test names must be unique, and each case occurs with both values of
                             // the flag, hence the suffix.
                             return std::string(std::get<0>(p.param).name) +
                                    (std::get<1>(p.param) ? "_NoColourRule" : "_ColourRule");
                         });

// The board must look the shared record up at each check: first a field changes in place, then the
// whole record is replaced, which a pointer kept by the board would miss.
TEST_F(BoardTest, ColourRuleSwitchCountsAtTheNextCheck) {
    Load({{0}, {1}}, 2);
    BallSprite* ball = Top(0);
    EXPECT_FALSE(board->CheckMovable(ball, T(1)));
    game().isGameHaveNoRule = true;
    EXPECT_TRUE(board->CheckMovable(ball, T(1)));
    // A new shared record replaces the old one at once too.
    ZEQ::Pool::Set(std::make_shared<ZEQ::Game>());
    EXPECT_FALSE(board->CheckMovable(ball, T(1)));
    auto noRule = std::make_shared<ZEQ::Game>();
    noRule->isGameHaveNoRule = true;
    ZEQ::Pool::Set(noRule);
    EXPECT_TRUE(board->CheckMovable(ball, T(1)));
}

// The ball is lifted while the rule still forbids 0 on 1; the drop succeeds because legality is
// decided at the second tap.
TEST_F(BoardTest, ColourRuleSwitchedWhileABallIsLiftedCountsForItsDrop) {
    Load({{0}, {1}}, 2);
    ASSERT_TRUE(Tap(0));
    game().isGameHaveNoRule = true;
    ASSERT_TRUE(Tap(1));
    EXPECT_EQ(Colors(1), (std::vector<int>{0, 1}));
    EXPECT_EQ(board->MoveCount(), 1);
}

// ---- completion and the win ------------------------------------------------------------------

struct WinCase {
    const char* name;
    Tubes tubes;
    int numberTube;
    int from, to;
    std::vector<std::string> events;
};

// Balls are listed top first. A tube is complete with exactly four balls of one colour, whatever
// its capacity; a win needs every other tube empty or complete. In OneOfManyTubesCompleted the 0
// of tube 1 completes tube 0, but tubes 1 and 2 keep one and three 1s, so no win follows.
const WinCase kWin[] = {
    {"FinishingMoveReportsTheTubeThenTheWin", {{0, 0, 0}, {0}}, 2, 1, 0, {"complete:0", "win"}},
    {"ThreeOfOneColourIsNeitherCompleteNorAWin", {{0, 0}, {0}, {1, 1, 1, 1}}, 3, 1, 0, {}},
    {"ThreeOfOneColourElsewhereBlocksTheWin", {{0, 0, 0}, {0}, {1, 1, 1}}, 3, 1, 0, {"complete:0"}},
    {"FourMixedIsNotComplete", {{0, 1, 0}, {0}}, 2, 1, 0, {}},
    {"OneOfManyTubesCompleted", {{0, 0, 0}, {0, 1}, {1, 1, 1}}, 3, 1, 0, {"complete:0"}},
    {"FourOfOneColourInAFiveSlotTube",
     {{0}, {}, {}, {}, {}, {0, 0, 0}},
     6,
     0,
     FIVE_SLOT_TUBE,
     {"complete:5", "win"}},
    {"FiveOfOneColourIsNotComplete", {{0}, {}, {}, {}, {}, {0, 0, 0, 0}}, 6, 0, FIVE_SLOT_TUBE, {}},
};

class Win : public BoardTest, public ::testing::WithParamInterface<WinCase> {};

TEST_P(Win, ReportsAfterTheMove) {
    const WinCase& c = GetParam();
    Load(c.tubes, c.numberTube);
    ASSERT_TRUE(Tap(c.from));
    ASSERT_TRUE(Tap(c.to));
    // Shows that the drop was accepted; without it a refused drop would pass the cases that expect
    // no events.
    ASSERT_EQ(board->MoveCount(), 1);
    EXPECT_EQ(events, c.events);
    const bool complete =
        std::find(c.events.begin(), c.events.end(), "complete:" + std::to_string(c.to)) != c.events.end();
    EXPECT_EQ(board->CheckCompleteTube(T(c.to)), complete);
    // The win is reported last, so the last event decides; the test for empty must come first, as
    // back() needs an element.
    EXPECT_EQ(board->CheckWinGame(), !c.events.empty() && c.events.back() == "win");
}

INSTANTIATE_TEST_SUITE_P(Cases, Win, ::testing::ValuesIn(kWin), ByName());

// The level is loaded already won. Events are collected from the load on, so the final check also
// shows that loading such a level reports no completion and no win.
TEST_F(BoardTest, CompletedTubeStaysPlayable) {
    Load({{0, 0, 0, 0}, {}}, 2);
    ASSERT_TRUE(Tap(0));
    ASSERT_TRUE(Tap(1));
    EXPECT_EQ(Colors(1), std::vector<int>{0});
    EXPECT_THAT(events, IsEmpty());  // leaving a complete tube reports nothing
}

// Tubes the level does not show still count for the win. Tube 2 holds the extra balls; before
// the finishing move (tube 1 onto tube 0) they are parked where the case says, then hidden.
struct HiddenCase {
    const char* name;
    std::vector<int> extra;
    bool intoBonus;  // moved by taps into the shown bonus tube, which is then hidden again
    bool win;
};

// A hidden tube is judged like a shown one: a single 1 blocks the win, while four 1s form a
// complete tube and let it through.
const HiddenCase kHidden[] = {
    {"HiddenTubeWithOneBall", {1}, false, false},
    {"HiddenTubeWithFourOfOneColour", {1, 1, 1, 1}, false, true},
    {"BonusTubeWithOneBall", {1}, true, false},
    {"BonusTubeWithTwoColours", {1, 2}, true, false},
    {"BonusTubeWithFourOfOneColour", {1, 1, 1, 1}, true, true},
};

class HiddenTubes : public BoardTest, public ::testing::WithParamInterface<HiddenCase> {};

TEST_P(HiddenTubes, CountForTheWin) {
    const HiddenCase& c = GetParam();
    Load({{0, 0, 0}, {0}, c.extra}, 3);
    game().isGameHaveNoRule = true;  // lets mixed colours into the bonus tube
    if (c.intoBonus) {
        board->SetupNumberTube(3, 1);
        // Each pass moves the top ball, so the order is reversed: {1, 2} ends as {2, 1} in the
        // bonus tube.
        for (std::size_t i = 0; i < c.extra.size(); ++i) {
            ASSERT_TRUE(Tap(2));
            ASSERT_TRUE(Tap(BONUS));
        }
        ASSERT_EQ(T(BONUS)->BallCount(), static_cast<int>(c.extra.size()));
    }
    // Showing fewer tubes deactivates the others but leaves their balls in place, which is the
    // state under test.
    board->SetupNumberTube(2, 0);
    ASSERT_FALSE(T(2)->gameObject()->ActiveSelf());
    ASSERT_FALSE(T(BONUS)->gameObject()->ActiveSelf());
    // Parking four 1s in the bonus tube reports that tube complete; dropping those events leaves
    // those of the finishing move.
    events.clear();

    ASSERT_TRUE(Tap(1));
    ASSERT_TRUE(Tap(0));
    std::vector<std::string> want{"complete:0"};
    if (c.win) want.push_back("win");
    EXPECT_EQ(events, want);
}

INSTANTIATE_TEST_SUITE_P(Cases, HiddenTubes, ::testing::ValuesIn(kHidden), ByName());

// ---- undo ------------------------------------------------------------------------------------

TEST_F(BoardTest, UndoWithEmptyHistoryLeavesTheLiftedBallLifted) {
    Load({{0}, {}}, 2);
    ASSERT_TRUE(Tap(0));
    BallSprite* lifted = board->SelectingBall();
    ASSERT_NE(lifted, nullptr);
    // Nothing to reverse means no effect at all, not even putting the lifted ball back, and this
    // must hold through both the board and gamePlay.
    EXPECT_FALSE(board->TryUndo());
    EXPECT_FALSE(gamePlay->TryUndo());
    EXPECT_EQ(board->SelectingBall(), lifted);
    Settle();
        EXPECT_THAT(board, BallsAtRest());
    EXPECT_EQ(Board(2), (Tubes{{0}, {}}));
}

TEST_F(BoardTest, UndoPutsTheLiftedBallBackThenReversesTheLastMove) {
    Load({{0, 1}, {2}, {}}, 3);
    ASSERT_TRUE(Tap(0));
    ASSERT_TRUE(Tap(2));
    ASSERT_TRUE(Tap(1));
    ASSERT_EQ(LiftedTube(), 1);

    // One call does both steps. Before it the tubes are {1}, {2}, {0} with the 2 lifted; after it
    // the 2 rests again and the 0 is back on tube 0.
    EXPECT_TRUE(board->TryUndo());
    EXPECT_EQ(board->SelectingBall(), nullptr);
    EXPECT_EQ(Board(3), (Tubes{{0, 1}, {2}, {}}));
    EXPECT_EQ(board->MoveCount(), 0);
    Settle();
        EXPECT_THAT(board, BallsAtRest());
}

TEST_F(BoardTest, TwoUndosReverseTheLastTwoMovesInReverseOrder) {
    Load({{0}, {1}, {}, {2}}, 4);
    game().isGameHaveNoRule = true;
    BallSprite* first = Top(0);
    BallSprite* second = Top(1);
    // Two moves onto tube 2, leaving the 1 on top of the 0. Undoing them in the order made would
    // need the 0 from under the 1.
    for (int tap : {0, 2, 1, 2}) ASSERT_TRUE(Tap(tap));
    ASSERT_EQ(History(), (std::vector<std::pair<int, int>>{{0, 2}, {1, 2}}));

    EXPECT_TRUE(board->TryUndo());
    EXPECT_EQ(Board(4), (Tubes{{}, {1}, {0}, {2}}));
    EXPECT_EQ(Top(1), second);
    EXPECT_EQ(History(), (std::vector<std::pair<int, int>>{{0, 2}}));

    EXPECT_TRUE(gamePlay->TryUndo());
    EXPECT_EQ(Board(4), (Tubes{{0}, {1}, {}, {2}}));
    EXPECT_EQ(Top(0), first);
    EXPECT_THAT(History(), IsEmpty());
    Settle();
        EXPECT_THAT(board, BallsAtRest());

    EXPECT_FALSE(board->TryUndo());
    EXPECT_EQ(Board(4), (Tubes{{0}, {1}, {}, {2}}));
}

TEST_F(BoardTest, UndoIgnoresTheColourRule) {
    Load({{1, 0}, {}}, 2);
    ASSERT_TRUE(Tap(0));
    ASSERT_TRUE(Tap(1));
    BallSprite* ball = Top(1);
    // Makes the case meaningful: a 1 may not be dropped on a 0, so an undo that asked CheckMovable
    // would be refused.
    ASSERT_FALSE(board->CheckMovable(ball, T(0)));  // the way back breaks the colour rule

    EXPECT_TRUE(board->TryUndo());
    EXPECT_EQ(Board(2), (Tubes{{1, 0}, {}}));
    EXPECT_EQ(Top(0), ball);
    EXPECT_EQ(board->MoveCount(), 0);
}

TEST_F(BoardTest, UndoReportsTheTubeItCompletesThenTheWin) {
    Load({{0, 0, 0, 0}, {}}, 2);
    ASSERT_TRUE(Tap(0));
    ASSERT_TRUE(Tap(1));
    ASSERT_THAT(events, IsEmpty());
    EXPECT_TRUE(board->TryUndo());
    EXPECT_THAT(events, ElementsAre("complete:0", "win"));
}

TEST_F(BoardTest, HistoryOutlivesTheWinAndClearsOnALoad) {
    Load({{0, 0, 0}, {0}}, 2);
    ASSERT_TRUE(Tap(1));
    ASSERT_TRUE(Tap(1));  // lift and put back: no record
    EXPECT_EQ(board->MoveCount(), 0);
    ASSERT_TRUE(Tap(1));
    ASSERT_TRUE(Tap(0));
    ASSERT_THAT(events, ElementsAre("complete:0", "win"));
    EXPECT_EQ(board->MoveCount(), 1);

    Load({{0}, {}}, 2);
    EXPECT_EQ(board->MoveCount(), 0);
    EXPECT_FALSE(board->TryUndo());
    EXPECT_EQ(Board(2), (Tubes{{0}, {}}));
}

TEST_F(BoardTest, UndoWhoseDestinationIsEmptyChangesNothing) {
    Load({{0}, {}, {}, {2}}, 4);
    ASSERT_TRUE(Tap(0));
    ASSERT_TRUE(Tap(1));
    // An unrecorded move takes the ball on, so the recorded destination is empty.
    board->MoveBallToDifferentTube(Top(1), T(2), true);
    // A lifted ball is present because a successful undo would put it down first; a refused one
    // must be decided before that happens.
    ASSERT_TRUE(Tap(3));
    BallSprite* lifted = board->SelectingBall();
    const std::size_t warningsBefore = LoggedAtLeast(Engine::LogSeverity::Warning);

    EXPECT_FALSE(board->TryUndo());
    EXPECT_GT(LoggedAtLeast(Engine::LogSeverity::Warning), warningsBefore);
    // The entry stays in the history after the failed undo, rather than being taken off before the
    // check.
    EXPECT_EQ(History(), (std::vector<std::pair<int, int>>{{0, 1}}));
    EXPECT_EQ(board->SelectingBall(), lifted);
    EXPECT_EQ(Board(4), (Tubes{{}, {}, {0}, {2}}));

    EXPECT_FALSE(board->UndoMove(MoveBallData{0, 1}));
    EXPECT_EQ(Board(4), (Tubes{{}, {}, {0}, {2}}));
}

// ---- calls the board refuses -----------------------------------------------------------------

TubeSprite* TubeOf(LevelSprite& b, int i) {
    // Free functions because the table's lambdas are outside the fixture and get just the board;
    // at() throws on a bad index instead of reading past the end.
    return b.ListTubeSprites().at(static_cast<std::size_t>(i));
}
BallSprite* BallOf(LevelSprite& b, int tube, int k) {
    return TubeOf(b, tube)->listBall.at(static_cast<std::size_t>(k));
}

struct RefusedCall {
    const char* name;
    std::function<void(LevelSprite&)> call;
};

// On a board holding tube 0 = {0, 1}, tube 1 empty, tube 2 = {1}, after one move.
const RefusedCall kRefused[] = {
    {"MoveWithoutBall", [](LevelSprite& b) { b.MoveBallToDifferentTube(nullptr, TubeOf(b, 1), false); }},
    {"MoveWithoutTube", [](LevelSprite& b) { b.MoveBallToDifferentTube(BallOf(b, 0, 0), nullptr, false); }},
    {"MoveOfABallUnderTheTop",
     [](LevelSprite& b) { b.MoveBallToDifferentTube(BallOf(b, 0, 1), TubeOf(b, 1), false); }},
    {"MoveOntoItsOwnTube",
     [](LevelSprite& b) { b.MoveBallToDifferentTube(BallOf(b, 0, 0), TubeOf(b, 0), false); }},
    {"UndoOfAnUnknownTube",
     [](LevelSprite& b) {
         // Each of these two has one valid end: tube 0 exists here, and in the next case tube 2
         // holds the ball to take back, so the unknown index is what causes the refusal.
         EXPECT_FALSE(b.UndoMove(MoveBallData{0, 99}));
     }},
    {"UndoIntoAnUnknownTube",
     [](LevelSprite& b) {
         EXPECT_FALSE(b.UndoMove(MoveBallData{99, 2}));
     }},
    {"CheckWithoutBall", [](LevelSprite& b) { EXPECT_FALSE(b.CheckMovable(nullptr, TubeOf(b, 1))); }},
    {"CheckWithoutTube", [](LevelSprite& b) { EXPECT_FALSE(b.CheckMovable(BallOf(b, 0, 0), nullptr)); }},
    {"SelectWithoutTube", [](LevelSprite& b) { b.SelectBall(nullptr); }},
    {"TapOfAnUnknownTube", [](LevelSprite& b) { b.OnClickTube(99); }},
    {"TapOfANegativeIndex", [](LevelSprite& b) { b.OnClickTube(-1); }},
};

class Refused : public BoardTest, public ::testing::WithParamInterface<RefusedCall> {};

TEST_P(Refused, LogsAndChangesNothing) {
    Load({{0, 1}, {1}, {}}, 3);
    ASSERT_TRUE(Tap(1));
    ASSERT_TRUE(Tap(2));  // one move in the history
    ASSERT_EQ(Board(3), (Tubes{{0, 1}, {}, {1}}));
    std::vector<int> taps;
    // Set after the set-up taps, so the list holds just what the refused call reports; an unknown
    // index must not reach this callback.
    board->onClickTube = [&](int i) { taps.push_back(i); };
    const auto before = History();
    const Tubes colours = Board(3);
    BallSprite* top = Top(0);

    GetParam().call(*board);

    EXPECT_GT(LoggedAtLeast(Engine::LogSeverity::Warning), 0u);
    EXPECT_EQ(Board(3), colours);
    EXPECT_EQ(Top(0), top);
    EXPECT_EQ(History(), before);
    EXPECT_EQ(board->SelectingBall(), nullptr);
    EXPECT_THAT(taps, IsEmpty());
    EXPECT_THAT(events, IsEmpty());
    Settle();
        EXPECT_THAT(board, BallsAtRest());
}

INSTANTIATE_TEST_SUITE_P(Cases, Refused, ::testing::ValuesIn(kRefused), ByName());

}  // namespace
}  // namespace boardtest
