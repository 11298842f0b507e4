// Loading a level: the tubes and balls it makes, the tube list, the records the board refuses,
// and the play area that forwards the loads.

#include "board/BoardFixture.h"

namespace boardtest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The record names three tubes but asks for five, so the last two must be shown empty.
TEST_F(BoardTest, FillsTheFirstTubesTopBallFirst) {
    const Tubes tubes{{0, 1, 2}, {3}, {4, 4, 5, 6}};
    Load(tubes, 5);
    EXPECT_EQ(board->NumberTube(), 5);
    EXPECT_EQ(Board(5), (Tubes{{0, 1, 2}, {3}, {4, 4, 5, 6}, {}, {}}));
    for (std::size_t i = 0; i < tubes.size(); ++i) {
        TubeSprite* tube = T(static_cast<int>(i));
        const int c = static_cast<int>(tubes[i].size());
        for (int j = 0; j < c; ++j) {
            BallSprite* ball = tube->listBall[static_cast<std::size_t>(j)];
            SCOPED_TRACE("tube " + std::to_string(i) + " ball " + std::to_string(j));
            EXPECT_EQ(ball->currentTube, tube);
            // Balls are listed from the top while slots are numbered from the bottom, hence c - 1
            // - j: in a tube of three, ball 0 sits in slot 2 and ball 2 in slot 0. No frame is
            // stepped before this, so loading has to place the balls directly.
            EXPECT_LT(glm::length(ball->transform().Position() - Slot(tube, c - 1 - j)), 1e-4f);
            // Balls hang under the shared ballGroup and not under their tube, so moving a tube
            // does not carry its balls along.
            EXPECT_EQ(ball->gameObject()->Parent(), board->ballGroup);
            EXPECT_TRUE(ball->gameObject()->ActiveInHierarchy());
            ASSERT_NE(ball->MeshRenderer(), nullptr);
            // The colour id is the index into the prefab's list of looks, which is why ids outside
            // that list are refused below.
            EXPECT_EQ(ball->MeshRenderer()->material,
                      board->prefabBall
                          ->listBallSprite[static_cast<std::size_t>(tubes[i][static_cast<std::size_t>(j)])]);
        }
    }
    // Nothing else holds a ball.
    int balls = 0;
    // Counts over the whole list, hidden tubes and bonus tube included; 3 + 1 + 4 balls make 8.
    for (TubeSprite* tube : board->ListTubeSprites()) balls += tube->BallCount();
    EXPECT_EQ(balls, 8);
    EXPECT_EQ(board->SelectingBall(), nullptr);
    EXPECT_EQ(board->MoveCount(), 0);
}

TEST_F(BoardTest, TubeListHoldsEveryTubeAndIsBuiltOnce) {
    Load({{0}}, 2);
    // Taken by value, so the comparison after the second load is against the original contents and
    // not against the board's own list.
    const std::vector<TubeSprite*> first = board->ListTubeSprites();
    ASSERT_EQ(first.size(), static_cast<std::size_t>(BoardLimits::REGULAR_TUBES + 1));
    EXPECT_EQ(first.back(), board->tubeBonus4Ball);
    // A tube's index equals its place in the list, and T(i) and the recorded moves rely on that.
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i]->tubeIndex, static_cast<int>(i));
    EXPECT_FALSE(first[2]->gameObject()->ActiveSelf());  // hidden tubes stay in the list
    EXPECT_FALSE(board->tubeBonus4Ball->gameObject()->ActiveSelf());

    // A tube added to the board later does not join the list.
    board->gameObject()->CreateChild("Late")->AddComponent<TubeSprite>();
    Load({{0}, {1}}, 3);
    EXPECT_EQ(board->ListTubeSprites(), first);
}

// Leaves as much as possible for the load to clear: a lifted ball, dimmed tubes, disabled tap
// targets and a shown bonus tube.
TEST_F(BoardTest, ReloadReplacesTheBallsAndResetsTheBoard) {
    game().isHaveHighlightValidMove = true;
    Load({{0, 1}, {1}, {}}, 3);
    // These references turn null when their ball is destroyed, so they can be queried after the
    // reload where raw pointers could not.
    std::vector<Engine::Ref<BallSprite>> old;
    for (int i = 0; i < 3; ++i)
        for (BallSprite* b : T(i)->listBall) old.emplace_back(b);
    ASSERT_TRUE(Tap(0));
    ASSERT_TRUE(T(1)->BlurShown());
    board->EnableAllTube(false);
    board->SetupNumberTube(3, 1);

    Load({{2}}, 2);
    // Destruction takes effect at the end of the frame, so the old balls can be found gone, and
    // the group's child count right, after one step.
    Frames(1);
    for (const auto& ref : old) EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_EQ(board->ballGroup->ChildCount(), 1u);
    EXPECT_EQ(Board(3), (Tubes{{2}, {}, {}}));
    EXPECT_EQ(board->SelectingBall(), nullptr);
    for (TubeSprite* tube : board->ListTubeSprites()) {
        EXPECT_TRUE(tube->TubeEnabled()) << tube->tubeIndex;
        EXPECT_FALSE(tube->BlurShown()) << tube->tubeIndex;
    }
    EXPECT_FALSE(T(2)->gameObject()->ActiveSelf());
    EXPECT_FALSE(T(BONUS)->gameObject()->ActiveSelf());
    // One frame is far too short for a fade to finish. A fade left over from the earlier lift
    // would already show here as an alpha above 0.
    EXPECT_FLOAT_EQ(board->ColorBlur().a, 0.0f);
    // Tube 1 is empty and nothing is lifted, so the tap changes nothing, yet it returns true
    // because it reached the board.
    EXPECT_TRUE(Tap(1));  // taps work again
}

// ---- records at the limits -------------------------------------------------------------------

struct RecordCase {
    const char* name;
    LevelData level;
};
using testsupport::PrintTo;

// A record with no tube entries, for cases where the tube count alone decides.
LevelData WithNumberTube(int n) {
    LevelData d;
    d.numberTube = n;
    return d;
}

// Records that sit exactly on a limit. An entry's position selects its tube, so five empty entries
// come first to put five balls into tube 5, the one the fixture gave a fifth slot.
const RecordCase kAccepted[] = {
    {"NoTubes", WithNumberTube(0)},
    {"EveryRegularTube", Level({{0}}, BoardLimits::REGULAR_TUBES)},
    {"FullTube", Level({{0, 1, 2, 3}}, 1)},
    {"FiveBallsInTheFiveSlotTube", Level({{}, {}, {}, {}, {}, {0, 0, 1, 1, 2}}, 6)},
    {"LowestAndHighestColour", Level({{0, BoardLimits::BALL_LOOKS - 1}}, 1)},
    {"AnEntryForEveryTube", Level({{0}, {1}, {2}}, 3)},
};

class Accepted : public BoardTest, public ::testing::WithParamInterface<RecordCase> {};

// A record on the limit must load unchanged and without a warning.
TEST_P(Accepted, Loads) {
    const LevelData& level = GetParam().level;
    EXPECT_TRUE(board->SetLevelData(level));
    EXPECT_EQ(board->NumberTube(), level.numberTube);
    for (std::size_t i = 0; i < level.tubeData.size(); ++i)
        EXPECT_EQ(Colors(static_cast<int>(i)), level.tubeData[i].balls);
    EXPECT_EQ(LoggedAtLeast(Engine::LogSeverity::Warning), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, Accepted, ::testing::ValuesIn(kAccepted), ByName());

// Each record breaks one rule. Capacity is counted per tube: five balls are too many for tube 1
// with its four slots, and six for tube 5. Several bad entries follow valid ones, so a load that
// filled tubes while still checking would be caught having altered the board.
const RecordCase kRefusedRecords[] = {
    {"MoreTubesThanTheBoard",
     WithNumberTube(BoardLimits::REGULAR_TUBES + 1)},  // the bonus tube does not count
    {"NegativeNumberTube", WithNumberTube(-1)},
    {"MoreEntriesThanTubes", Level({{0}, {1}, {2}}, 2)},
    {"MoreBallsThanTheTubeHolds", Level({{0}, {0, 1, 2, 3, 0}}, 2)},
    {"SixBallsInTheFiveSlotTube", Level({{}, {}, {}, {}, {}, {0, 0, 1, 1, 2, 2}}, 6)},
    {"ColourWithoutALook", Level({{0}, {1, BoardLimits::BALL_LOOKS}}, 2)},
    {"NegativeColour", Level({{0}, {}, {-1}}, 3)},
};

// What the earlier level left on the board.
struct Snapshot {
    int numberTube;
    // Ball pointers and not colours, so rebuilding the board with identical colours still counts
    // as a change.
    std::vector<std::vector<BallSprite*>> balls;
    std::vector<bool> shown;
    std::vector<std::pair<int, int>> history;
    BallSprite* lifted;
    bool operator==(const Snapshot&) const = default;
};

class RefusedRecord : public BoardTest, public ::testing::WithParamInterface<RecordCase> {
protected:
    Snapshot Take() {
        Snapshot s{board->NumberTube(), {}, {}, History(), board->SelectingBall()};
        for (TubeSprite* t : board->ListTubeSprites()) {
            s.balls.push_back(t->listBall);
            s.shown.push_back(t->gameObject()->ActiveSelf());
        }
        return s;
    }
    // Moves the top ball of tube 0 to tube 2 and then lifts one from tube 3. The board becomes
    // {1}, {1}, {0}, {2, 2} with one move recorded.
    void PlayALittle() {
        Load({{0, 1}, {1}, {}, {2, 2}}, 4);
        ASSERT_TRUE(Tap(0));
        ASSERT_TRUE(Tap(2));
        ASSERT_TRUE(Tap(3));  // a move made and a ball lifted
    }
};

TEST_P(RefusedRecord, LeavesTheEarlierLevel) {
    PlayALittle();
    const Snapshot before = Take();
    const Tubes colours = Board(4);

    EXPECT_FALSE(board->SetLevelData(GetParam().level));
    EXPECT_TRUE(Logged(Engine::LogSeverity::Error, "refused"));
    EXPECT_TRUE(Take() == before);
    // The snapshot compares ball pointers, which would not reveal a ball that was recoloured in
    // place.
    EXPECT_EQ(Board(4), colours);
    Settle();
        EXPECT_THAT(board, BallsAtRest());
    // The earlier level has 2 + 1 + 0 + 2 = 5 balls. After the settled frames, a ball made for the
    // refused record, or an old one marked for destruction, would change the count.
    EXPECT_EQ(board->ballGroup->ChildCount(), 5u);
    EXPECT_TRUE(board->TryUndo());  // the history is the earlier level's
    EXPECT_EQ(Board(4), (Tubes{{0, 1}, {1}, {}, {2, 2}}));
}

// The same refusal by way of the play area, which has to pass on the false result and stay silent
// about a start.
TEST_P(RefusedRecord, IsNotAnnouncedThroughThePlayArea) {
    PlayALittle();
    int starts = 0;
    gamePlay->onGameStart = [&] { ++starts; };
    const Snapshot before = Take();
    EXPECT_FALSE(gamePlay->SetLevelData(GetParam().level));
    EXPECT_EQ(starts, 0);
    EXPECT_TRUE(Logged(Engine::LogSeverity::Error, "refused"));
    EXPECT_TRUE(Take() == before);
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedRecord, ::testing::ValuesIn(kRefusedRecords), ByName());

// ---- the play area ---------------------------------------------------------------------------

TEST_F(BoardTest, PlayAreaAnnouncesTheLevelThenHandsItsCallbacksToTheBoard) {
    // Loads one tube first so the start handler can tell the boards apart: it must see 1, the old
    // count, because the announcement precedes the load. After the load it would see 2.
    Load({{0}}, 1);
    std::vector<std::string> seen;
    gamePlay->onGameStart = [&] { seen.push_back("start at " + std::to_string(board->NumberTube())); };
    gamePlay->onTubeComplete = [&](TubeSprite* t) {
        seen.push_back("complete:" + std::to_string(t->tubeIndex));
    };
    gamePlay->onGameOver = [&] { seen.push_back("win"); };

    // Tube 0 lacks one ball of its colour, so moving tube 1's single ball completes the tube and
    // wins the level in the same tap. The order expected is completion, then win.
    ASSERT_TRUE(gamePlay->SetLevelData(Level({{0, 0, 0}, {0}}, 2)));
    ASSERT_TRUE(Tap(1));
    ASSERT_TRUE(Tap(0));
    EXPECT_THAT(seen, ElementsAre("start at 1", "complete:0", "win"));
    EXPECT_THAT(events, IsEmpty());  // the board's earlier callbacks were replaced
}

// A win handler that starts the next level replaces the board's callbacks while it runs.
TEST_F(BoardTest, WinHandlerMayLoadTheNextLevel) {
    const LevelData next = Level({{1, 1, 1}, {1}, {2}}, 3);
    int wins = 0;
    std::string after;
    // Loading from here replaces the board's callbacks while this one is still running. The level
    // is captured by value and read again after the load, so the board must keep the running
    // callback alive.
    gamePlay->onGameOver = [this, next, &wins, &after] {
        ++wins;
        ASSERT_TRUE(gamePlay->SetLevelData(next));
        after = "loaded " + std::to_string(next.tubeData.size()) + " tubes";  // reads its own copy
    };
    ASSERT_TRUE(gamePlay->SetLevelData(Level({{0, 0, 0}, {0}}, 2)));
    ASSERT_TRUE(Tap(1));
    ASSERT_TRUE(Tap(0));
    EXPECT_EQ(wins, 1);
    EXPECT_EQ(after, "loaded 3 tubes");
    EXPECT_EQ(Board(3), (Tubes{{1, 1, 1}, {1}, {2}}));
    // The winning move belongs to the finished level and must not appear in the new level's
    // history once the handler returns.
    EXPECT_EQ(board->MoveCount(), 0);

    ASSERT_TRUE(Tap(1));
    // Completes tube 0 of the new level. Further balls outside completed tubes hold back the win,
    // so the counter stays at 1.
    ASSERT_TRUE(Tap(0));
    EXPECT_EQ(wins, 1);  // tube 2 still holds a ball
}

}  // namespace
}  // namespace boardtest
