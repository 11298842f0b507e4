// Ball motion and the dimming fade, stepped frame by frame on the manual clock.
#include "BoardFixture.h"

namespace boardtest {
namespace {

using ::testing::ElementsAre;

float Distance(const glm::vec3& a, const glm::vec3& b) { return glm::length(a - b); }

class MotionTest : public BoardTest {
protected:
    // World position of the point above a tube where a lifted ball waits, and which a moving ball
    // passes on its way down.
    glm::vec3 Lift(int tube) { return T(tube)->topPosition->transform().Position(); }
};

// Settling after the first tap ends the lift, so the frames counted next belong to the move alone.
// Six frames make 0.1 s, and each of the two legs takes that long.
TEST_F(MotionTest, DropWithoutBounceTakesTwoShortMovesAndNoSquash) {
    game().isHaveBounceBall = false;
    Load({{0}, {}}, 2);
    BallSprite* ball = Top(0);
    ASSERT_TRUE(Tap(0));
    Settle();
    ASSERT_TRUE(Tap(1));
    Frames(6);  // 0.1 s: at the destination's lift point
    EXPECT_LT(Distance(ball->transform().Position(), Lift(1)), 1e-4f);
    Frames(6);  // 0.2 s: in its slot
    EXPECT_LT(Distance(ball->transform().Position(), Slot(T(1), 0)), 1e-4f);
    EXPECT_FLOAT_EQ(ball->transform().LocalScale().y, 1.0f);
    EXPECT_FALSE(ball->IsMoving());
}

TEST_F(MotionTest, DropWithBounceLandsAfterHalfASecondAndSquashesOnTheWay) {
    game().isHaveBounceBall = true;
    Load({{0}, {}}, 2);
    BallSprite* ball = Top(0);
    ASSERT_TRUE(Tap(0));
    Settle();
    ASSERT_TRUE(Tap(1));
    Frames(6);
    EXPECT_LT(Distance(ball->transform().Position(), Lift(1)), 1e-4f);
    float lowestScale = 1.0f;
    // The squash is brief, so the scale is sampled after each frame and the lowest value kept. The
    // loop ends at frame 30, or 0.5 s, with the ball still moving; six more frames complete the
    // drop.
    for (int i = 0; i < 24; ++i) {  // 0.1 s .. 0.5 s: still landing
        Frames(1);
        lowestScale = std::min(lowestScale, ball->transform().LocalScale().y);
    }
    EXPECT_TRUE(ball->IsMoving());
    EXPECT_LT(lowestScale, 0.95f) << "the squash steps of the template";
    Frames(6);  // 0.6 s
    EXPECT_FALSE(ball->IsMoving());
    EXPECT_LT(Distance(ball->transform().Position(), Slot(T(1), 0)), 1e-4f);
    EXPECT_FLOAT_EQ(ball->transform().LocalScale().y, 1.0f);
}

// Four taps alternate lift and put-back, so an even number leaves nothing lifted. With one frame
// between them, each tap after the first cuts into a motion under way, and neither position nor
// scale may keep a remainder.
TEST_F(MotionTest, QuickLiftAndPutBackTwiceEndsExactlyAtRest) {
    game().isHaveBounceBall = true;
    Load({{0, 1}, {}}, 2);
    BallSprite* ball = Top(0);
    const glm::vec3 rest = ball->transform().Position();
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(Tap(0));
        Frames(1);
    }
    Settle();
    EXPECT_EQ(LiftedTube(), NONE);
    EXPECT_LT(Distance(ball->transform().Position(), rest), 1e-4f);
    EXPECT_FLOAT_EQ(ball->transform().LocalScale().y, 1.0f);
}

TEST_F(MotionTest, ANewMotionFirstJumpsTheOldOneToItsEnd) {
    Load({{0}, {}}, 2);
    BallSprite* ball = Top(0);
    ball->MoveToPosition(glm::vec3(5, 5, 5), false);
    Frames(2);
    ASSERT_TRUE(ball->IsMoving());
    ball->MoveToPosition(glm::vec3(-5, 0, 0), false);
    // No frame lies between the second call and this check, so the jump to the old target happens
    // inside the call. The new motion then starts from a definite place.
    EXPECT_LT(Distance(ball->transform().Position(), glm::vec3(5, 5, 5)), 1e-4f);
    Settle();
    EXPECT_LT(Distance(ball->transform().Position(), glm::vec3(-5, 0, 0)), 1e-4f);
}

TEST_F(MotionTest, BallsDestroyedMidMotionTakeTheirTweensWithThem) {
    Load({{0, 0}, {1}}, 3);
    ASSERT_TRUE(Tap(0));
    Frames(2);
    Load({{1}}, 2);  // the moving ball is destroyed at the end of this frame
    Frames(30);      // the sanitizer build catches any write into a freed ball
    EXPECT_EQ(Colors(0), std::vector<int>{1});
    // A tween that outlived its ball would still write to it, so none may remain active half a
    // second after the reload.
    EXPECT_EQ(Tween::Manager::Instance().ActiveCount(), 0u);
}

// Both fades drive the same alpha. If the first kept running beside the second, they would
// overwrite each other's values, so the lift's fade is interrupted after four frames.
TEST_F(MotionTest, ANewDimmingFadeStopsTheOneBefore) {
    game().isHaveHighlightValidMove = true;
    Load({{0}, {1}, {}}, 3);
    ASSERT_TRUE(Tap(0));  // fade towards 0.4
    Frames(4);
    ASSERT_TRUE(Tap(0));  // put back: fade towards 0, and the first fade stops
    Settle();
    EXPECT_FLOAT_EQ(board->ColorBlur().a, 0.0f);
    EXPECT_FLOAT_EQ(board->m_BallBlurMat->color.a, 0.0f);
}

// ---- boosters --------------------------------------------------------------------------------

TEST_F(MotionTest, ExtraTubeRearrangesTheBoardAndKeepsEveryBall) {
    Load({{0, 1}, {1, 0}, {0}, {1}}, 5);
    ASSERT_TRUE(Tap(0));
    ASSERT_TRUE(Tap(4));
    // The move just made is still in flight, so the rearrangement below also has to redirect a
    // travelling ball to its slot's new place.
    const auto history = History();
    board->AddOneTube();
    EXPECT_TRUE(board->BonusTubeShown());
    // Six tubes: two rows of three, the bonus tube last.
    for (int i : {0, 1, 2}) EXPECT_FLOAT_EQ(T(i)->transform().LocalPosition().z, 0.5f * board->tubePosYDistance) << i;
    for (int i : {3, 4}) EXPECT_FLOAT_EQ(T(i)->transform().LocalPosition().z, -0.5f * board->tubePosYDistance) << i;
    EXPECT_FLOAT_EQ(T(BONUS)->transform().LocalPosition().z, -0.5f * board->tubePosYDistance);
    EXPECT_EQ(Board(5), (Tubes{{1}, {1, 0}, {0}, {1}, {0}}));
    EXPECT_EQ(History(), history);
    Settle();
    EXPECT_THAT(board, BallsAtRest());
    // The booster must be repeatable: with the bonus tube already shown, a second call leaves
    // balls and tubes as they are.
    board->AddOneTube();  // again: the same board
    EXPECT_EQ(Board(5), (Tubes{{1}, {1, 0}, {0}, {1}, {0}}));
    EXPECT_TRUE(T(BONUS)->TubeEnabled());
}

// The ball is caught three frames into its lift. Its slot moves with the tube, so the put-back has
// to aim at the slot's place after the new layout and not at the rest point stored before.
TEST_F(MotionTest, ExtraTubePutsALiftedBallBackIntoItsNewSlot) {
    game().isHaveBounceBall = true;
    Load({{0, 1}, {1, 0}, {0}, {1}}, 5);
    ASSERT_TRUE(Tap(1));
    Frames(3);
    board->AddOneTube();
    EXPECT_EQ(LiftedTube(), NONE);
    Settle();
    EXPECT_THAT(board, BallsAtRest());
}

// Removing colour 1 from {0, 1, 0, 1} leaves {0, 0}, whose balls must sink to slots 1 and 0. The
// two remaining tubes with balls share colour 0 without being complete, so no win is expected.
TEST_F(MotionTest, ColourRemovalLeavesTheOthersInTheBottomSlotsAndRestartsTheHistory) {
    LevelData level = Level({{0, 1, 0, 1}, {}, {0}}, 4);
    level.ballToRemove = 1;
    ASSERT_TRUE(board->SetLevelData(level));
    ASSERT_TRUE(Tap(2));
    ASSERT_TRUE(Tap(1));
    ASSERT_EQ(board->MoveCount(), 1);
    board->RemoveOneTypeBall();
    EXPECT_EQ(Colors(0), (std::vector<int>{0, 0}));
    EXPECT_EQ(board->MoveCount(), 0) << "recorded moves could point at removed balls";
    Settle();
    EXPECT_THAT(board, BallsAtRest());
    EXPECT_TRUE(events.empty());

    // The history is empty at this call, so the proof comes from the next one: a move is made
    // first, and its count of 1 must survive a removal that finds no ball.
    board->RemoveOneTypeBall();  // nothing of that colour is left: the history stays
    ASSERT_TRUE(Tap(1));
    ASSERT_TRUE(Tap(2));
    board->RemoveOneTypeBall();
    EXPECT_EQ(board->MoveCount(), 1);
}

// Tube 0 is complete from the start and the removal empties the others, so the board is sorted
// without a move. The win is reported alone, with no completion notice for tube 0.
TEST_F(MotionTest, ARemovalThatSortsTheBoardWinsItOnce) {
    LevelData level = Level({{0, 0, 0, 0}, {1, 1}, {1, 1}}, 3);
    level.ballToRemove = 1;
    ASSERT_TRUE(board->SetLevelData(level));
    board->RemoveOneTypeBall();
    EXPECT_THAT(events, ElementsAre("win"));
    // Boosters do nothing on a won board.
    board->AddOneTube();
    // A won board must ignore both boosters; a second removal that checked for a win again would
    // report it twice.
    board->RemoveOneTypeBall();
    EXPECT_FALSE(board->BonusTubeShown());
    EXPECT_THAT(events, ElementsAre("win"));
}

}  // namespace
}  // namespace boardtest
