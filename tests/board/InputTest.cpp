// Taps on tubes: lift, put back, switch the lifted ball, move; the tap notice; tubes that take
// no taps; the dimming of the tubes a lifted ball cannot go to.

#include "board/BoardFixture.h"

namespace boardtest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Tube 0: red on red; 1: blue on red; 2: empty; 3: full, red on top; 4: one red.
const Tubes kTapBoard{{0, 0}, {1, 0}, {}, {0, 1, 1, 1}, {0}};

// One tap sequence played on a fresh kTapBoard. The vectors taps and liftedAfter run in parallel
// and need equal lengths, with NONE where no ball stays lifted. A result equal to kTapBoard also
// tells the test to expect a move count of 0, and a different result a count of 1.
struct TapCase {
    const char* name;
    bool highlight;  // Game.isHaveHighlightValidMove
    bool noRule;     // Game.isGameHaveNoRule
    std::vector<int> taps;
    std::vector<int> liftedAfter;  // the lifted ball's tube after each tap
    Tubes result;
};
using testsupport::PrintTo;

// In SwitchedBallMoves the first tap lifts the red of tube 0. Tube 1 has blue on top, so the
// second tap drops the red back and lifts the blue. The third tap sends the blue to empty tube 2,
// leaving {0, 0}, {0}, {1}. Tube 3 has red on top as well, so a red ball refused there is refused
// for lack of room and not for its colour.
const TapCase kTaps[] = {
    {"OwnTubePutsBack", false, false, {0, 0}, {0, NONE}, kTapBoard},
    {"LiftPutBackLiftAgain", false, false, {0, 0, 0}, {0, NONE, 0}, kTapBoard},
    {"MoveOntoSameColour", false, false, {0, 4}, {0, NONE}, {{0}, {1, 0}, {}, {0, 1, 1, 1}, {0, 0}}},
    {"MoveOntoEmpty", false, false, {0, 2}, {0, NONE}, {{0}, {1, 0}, {0}, {0, 1, 1, 1}, {0}}},
    {"OtherColourLiftsItsBallInstead", false, false, {0, 1}, {0, 1}, kTapBoard},
    {"OtherColourPutsBackWithHighlight", true, false, {0, 1}, {0, NONE}, kTapBoard},
    {"FullTubeLiftsItsBallInstead", false, false, {0, 3}, {0, 3}, kTapBoard},
    {"FullTubePutsBackWithHighlight", true, false, {0, 3}, {0, NONE}, kTapBoard},
    {"FullTubeRefusesWithoutColourRule", false, true, {0, 3}, {0, 3}, kTapBoard},
    {"OtherColourTakesTheBallWithoutColourRule",
     false,
     true,
     {0, 1},
     {0, NONE},
     {{0}, {0, 1, 0}, {}, {0, 1, 1, 1}, {0}}},
    {"EmptyTubeWithNothingLiftedDoesNothing", false, false, {2}, {NONE}, kTapBoard},
    {"EmptyTubeWithNothingLiftedDoesNothingWithHighlight", true, false, {2}, {NONE}, kTapBoard},
    {"SwitchedBallMoves", false, false, {0, 1, 2}, {0, 1, NONE}, {{0, 0}, {0}, {1}, {0, 1, 1, 1}, {0}}},
    {"MoveFromTheFullTube", true, false, {3, 4}, {3, NONE}, {{0, 0}, {1, 0}, {}, {1, 1, 1}, {0, 0}}},
};

// Touch goes through the tube's own tap target, while OnClickTube calls the board directly. Both
// have to give the same outcome.
enum class Path { Touch, OnClickTube };

class Taps : public BoardTest, public ::testing::WithParamInterface<std::tuple<TapCase, Path>> {};

// Plays one case from a fresh load and checks selection, tube contents, notices, history and log
// together, so that a tap with the right effect but a wrong or early notice still fails.
TEST_P(Taps, HaveTheirEffectThenNotify) {
    const auto& [c, path] = GetParam();
    Load(kTapBoard, 5);
    // Both flags are written in each case, so none depends on a default. They are set after the
    // load, which means the board has to honour them at the moment of the tap.
    game().isHaveHighlightValidMove = c.highlight;
    game().isGameHaveNoRule = c.noRule;
    // The notice comes once per tap, after the tap's effect.
    std::vector<int> notified, liftedAtNotice;
    // Reading the lifted tube from inside the listener is what proves the order. Were the notice
    // sent before the effect, the first lift from tube 0 would be seen here as NONE.
    board->onClickTube = [&](int i) {
        notified.push_back(i);
        liftedAtNotice.push_back(LiftedTube());
    };
    std::vector<int> liftedAfter;
    for (int tube : c.taps) {
        if (path == Path::Touch) {
            ASSERT_TRUE(Tap(tube));
        } else {
            board->OnClickTube(tube);
        }
        // Read before any frame is stepped, because the selection changes within the tap itself
        // and does not wait for the ball's motion. Settling afterwards lets the rest check, and
        // the next tap, start from a still board.
        liftedAfter.push_back(LiftedTube());
        Settle();
        EXPECT_THAT(board, BallsAtRest()) << "after tapping tube " << tube;
    }
    EXPECT_EQ(liftedAfter, c.liftedAfter);
    EXPECT_EQ(Board(5), c.result);
    EXPECT_EQ(notified, c.taps);
    EXPECT_EQ(liftedAtNotice, c.liftedAfter);
    EXPECT_EQ(board->MoveCount(), c.result == kTapBoard ? 0 : 1);  // every case makes at most one move
    // A refused or pointless tap is ordinary play, so it must not log a warning.
    EXPECT_EQ(LoggedAtLeast(Engine::LogSeverity::Warning), 0u);
}

// Pairs the 14 tap cases with the 2 paths, giving 28 tests.
INSTANTIATE_TEST_SUITE_P(Cases, Taps,
                         ::testing::Combine(::testing::ValuesIn(kTaps),
                                            ::testing::Values(Path::Touch, Path::OnClickTube)),
                         [](const auto& p) {
                             // Each case name occurs once per path, and GoogleTest needs unique
                             // names within a suite, so the path is appended, as in
                             // MoveOntoEmpty_Touch.
                             return std::string(std::get<0>(p.param).name) +
                                    (std::get<1>(p.param) == Path::Touch ? "_Touch" : "_OnClickTube");
                         });

TEST_F(BoardTest, MovedBallIsRecordedAndLiftedBallKnowsItsRestPoint) {
    Load({{0, 0}, {0}}, 2);
    BallSprite* ball = Top(0);
    ASSERT_TRUE(Tap(0));
    // The lifted ball keeps the position of the slot it came from, which a put-back needs. With
    // two balls in tube 0 the top one belongs to slot 2 - 1 - 0 = 1.
    EXPECT_LT(glm::length(ball->currentPosition - Slot(T(0), 1)), 1e-4f);
    ASSERT_TRUE(Tap(1));
    // Checked before settling, as the move enters the history on the tap and not on landing.
    EXPECT_EQ(History(), (std::vector<std::pair<int, int>>{{0, 1}}));
    Settle();
    EXPECT_LT(glm::length(ball->transform().Position() - Slot(T(1), 1)), 1e-4f);
}

// A tap listener may hand the notice on to another listener from inside its call, as a
// tutorial moving to its next step does.
TEST_F(BoardTest, TapListenerMayReplaceItselfWhileItRuns) {
    // Two taps are enough to lift the ball and move it, one for each listener. The listener
    // installed during the first tap must not also hear that tap, so two entries are expected in
    // total.
    Load({{0}, {}}, 2);
    std::vector<std::string> heard;
    const std::string firstStep = "first step heard tube ";
    board->onClickTube = [this, &heard, firstStep](int i) {
        // This assignment replaces the function object that is currently executing. The board must
        // keep the running one alive until it returns, or the captured firstStep read below would
        // be gone.
        board->onClickTube = [&heard](int j) {
            heard.push_back("second step heard tube " + std::to_string(j));
        };
        heard.push_back(firstStep + std::to_string(i));  // reads its own capture after the swap
    };
    ASSERT_TRUE(Tap(0));
    ASSERT_TRUE(Tap(1));
    EXPECT_THAT(heard, ElementsAre("first step heard tube 0", "second step heard tube 1"));
    EXPECT_EQ(Colors(1), std::vector<int>{0});
}

// ---- tubes that take no taps -----------------------------------------------------------------

struct BlockedCase {
    const char* name;
    // Runs after a ball has been lifted and the listener installed, so it changes a board that is
    // in the middle of a turn.
    std::function<void(LevelSprite&)> setup;
    int tube;
};

// The level shows tubes 0 to 2, so tube 3 and the bonus tube are hidden without any set-up.
// TubeHiddenDuringPlay cuts the shown tubes to 2, which hides index 2 while a ball is lifted.
const BlockedCase kBlocked[] = {
    {"TapTargetOff", [](LevelSprite& b) { b.ListTubeSprites()[1]->EnableTube(false); }, 1},
    {"AllTapTargetsOff", [](LevelSprite& b) { b.EnableAllTube(false); }, 2},
    {"HiddenRegularTube", [](LevelSprite&) {}, 3},
    {"HiddenBonusTube", [](LevelSprite&) {}, BONUS},
    {"TubeHiddenDuringPlay", [](LevelSprite& b) { b.SetupNumberTube(2, 0); }, 2},
};

class BlockedTap : public BoardTest, public ::testing::WithParamInterface<BlockedCase> {};

// A ball is lifted from tube 0 first so that a tap leaking through would be visible: tube 1 has a
// matching top and tube 2 is empty, so either could take the ball.
TEST_P(BlockedTap, ReachesNothing) {
    const BlockedCase& c = GetParam();
    Load({{0}, {0}}, 3);  // tube 3 exists but the level does not show it
    ASSERT_TRUE(Tap(0));
    std::vector<int> notified;
    board->onClickTube = [&](int i) { notified.push_back(i); };
    c.setup(*board);

    // Touch reports false when the tap does not reach the board. The checks after it show that the
    // lifted ball stays lifted, too.
    EXPECT_FALSE(Tap(c.tube));
    EXPECT_THAT(notified, IsEmpty());
    EXPECT_EQ(LiftedTube(), 0);
    EXPECT_EQ(Board(4), (Tubes{{0}, {0}, {}, {}}));
    EXPECT_EQ(board->MoveCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, BlockedTap, ::testing::ValuesIn(kBlocked), ByName());

TEST_F(BoardTest, ShownBonusTubeTakesTapsAndMoves) {
    Load({{0}, {}}, 2);
    // This must follow the load, because loading a level hides the bonus tube again.
    board->SetupNumberTube(2, 1);
    ASSERT_TRUE(Tap(0));
    ASSERT_TRUE(Tap(BONUS));
    EXPECT_EQ(Colors(BONUS), std::vector<int>{0});
    EXPECT_EQ(History(), (std::vector<std::pair<int, int>>{{0, BONUS}}));
    // The bonus tube's moves are recorded under its own index, so undo can bring the ball back
    // from there like any other.
    EXPECT_TRUE(board->TryUndo());
    EXPECT_EQ(Colors(0), std::vector<int>{0});
}

// ---- dimming ---------------------------------------------------------------------------------

TEST_F(BoardTest, HighlightDimsTheTubesTheLiftedBallCannotTake) {
    game().isHaveHighlightValidMove = true;
    Load(kTapBoard, 5);
    ASSERT_TRUE(Tap(0));
    // The lifted ball is red from tube 0. Tube 1 shows blue and tube 3 is full, so these two dim;
    // the ball's own tube, the empty tube 2 and the red tube 4 with room stay clear. The flags are
    // read before settling because they switch at once, while the alpha needs the fade.
    std::vector<bool> dimmed;
    for (int i = 0; i < 5; ++i) dimmed.push_back(T(i)->BlurShown());
    EXPECT_THAT(dimmed, ElementsAre(false, true, false, true, false));
    Settle();  // the fade
    EXPECT_FLOAT_EQ(board->ColorBlur().a, 0.4f);
    EXPECT_FLOAT_EQ(board->m_TubeBlurMat->color.a, 0.4f);
    EXPECT_FLOAT_EQ(board->m_BallBlurMat->color.a, 0.4f);

    ASSERT_TRUE(Tap(0));  // put back: the dimming goes
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(T(i)->BlurShown()) << i;
    Settle();
    EXPECT_FLOAT_EQ(board->ColorBlur().a, 0.0f);

    ASSERT_TRUE(Tap(0));
    ASSERT_TRUE(Tap(2));  // a move clears it too
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(T(i)->BlurShown()) << i;
    // No frame has been stepped since the last lift, so the alpha must still be at the 0 the
    // settled put-back left.
    EXPECT_FLOAT_EQ(board->m_TubeBlurMat->color.a, 0.0f);
}

// Tapping tube 1 while the red ball is up switches the selection, so neither a first lift nor a
// switch may dim a tube when highlighting is off.
TEST_F(BoardTest, WithoutHighlightLiftingDimsNothing) {
    Load(kTapBoard, 5);
    ASSERT_TRUE(Tap(0));
    ASSERT_TRUE(Tap(1));
    for (TubeSprite* tube : board->ListTubeSprites()) EXPECT_FALSE(tube->BlurShown()) << tube->tubeIndex;
    EXPECT_FLOAT_EQ(board->ColorBlur().a, 0.0f);
}

}  // namespace
}  // namespace boardtest
