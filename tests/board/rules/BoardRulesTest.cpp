// The move rules as pure functions: no world, no pool, no scene.

#include <gtest/gtest.h>

#include "board/BoardLimits.h"
#include "board/rules/BoardRules.h"
#include "support/DropCases.h"

namespace {

// Checks the rules on boards written out by hand, from a single drop up to a whole level turned
// into a board. Tube builds one TubeState with its top ball first, four slots and shown unless
// told otherwise, and a tube's place in the board is the index that moves refer to. The checks
// build on each other: CanDrop looks at one destination, IsLegal at a whole move, LegalMoves at
// the whole board, while Apply and Undo carry a move without asking whether it is legal. Where a
// colour rule matters, Match and Free are both tried on the same board.
TubeState Tube(std::vector<int> balls, int capacity = 4, bool shown = true) { return {std::move(balls), capacity, shown}; }

// The dropped ball is colour 0 in each case, so a row varies only the destination's balls,
// capacity and visibility.
TEST(BoardRules, CanDropDecidesByTheDestinationAlone) {
    for (const auto& c : testsupport::DROP_CASES) {
        const TubeState destination = Tube(c.destination, c.capacity, c.shown);
        EXPECT_EQ(BoardRules::CanDrop(0, destination, ColourRule::Match), c.withColourRule) << c.name;
        EXPECT_EQ(BoardRules::CanDrop(0, destination, ColourRule::Free), c.withoutColourRule) << c.name;
    }
}

TEST(BoardRules, IsLegalNeedsTwoShownTubesAndABallToCarry) {
    // tops: 0, 1 (full), none, 0, and a hidden tube with room
    const BoardState board{{Tube({0, 1}), Tube({1, 0, 1, 1}), Tube({}), Tube({0, 0}), Tube({0}, 4, false)}};
    // Several rows fail for one reason only. In 0->0 the tube has room and its top matches; in
    // 0->4 the hidden tube has room and a matching top 0; in 4->2 the target is empty and shown.
    // Dropping the check for the same tube or for visibility would let such a row through.
    const struct {
        int from, to;
        bool match, free;
    } cases[] = {
        {0, 2, true, true},    // onto an empty tube
        {0, 3, true, true},    // onto its own colour
        {1, 3, false, true},   // onto another colour
        {3, 1, false, false},  // onto a full tube
        {2, 0, false, false},  // from an empty tube
        {0, 0, false, false},  // onto itself
        {0, 4, false, false},  // onto a hidden tube
        {4, 2, false, false},  // from a hidden tube
        {0, 5, false, false},  // no such tube
        {-1, 0, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BoardRules::IsLegal(board, {c.from, c.to}, ColourRule::Match), c.match) << c.from << "->" << c.to;
        EXPECT_EQ(BoardRules::IsLegal(board, {c.from, c.to}, ColourRule::Free), c.free) << c.from << "->" << c.to;
    }
}

// Moves come ordered by source and then by destination, and the exact lists depend on that order.
TEST(BoardRules, LegalMovesListsEveryLegalMoveInBoardOrder) {
    // The hidden tube's top is 1 here, so 1->4 would fit under either rule if visibility were
    // ignored.
    const BoardState board{{Tube({0, 1}), Tube({1, 0, 1, 1}), Tube({}), Tube({0, 0}), Tube({1}, 4, false)}};
    using Pairs = std::vector<std::pair<int, int>>;
    // Reduces moves to index pairs, which can be compared with a literal list and are readable
    // when a test fails.
    auto pairs = [](const std::vector<MoveBallData>& moves) {
        Pairs out;
        for (const auto& m : moves) out.emplace_back(m.tubeStart, m.tubeDestination);
        return out;
    };
    EXPECT_EQ(pairs(BoardRules::LegalMoves(board, ColourRule::Match)), (Pairs{{0, 2}, {0, 3}, {1, 2}, {3, 0}, {3, 2}}));
    // Free adds 1->0 and 1->3, where ball 1 lands on a 0. Nothing enters tube 1, which is full,
    // and nothing leaves tube 2, which is empty.
    EXPECT_EQ(pairs(BoardRules::LegalMoves(board, ColourRule::Free)),
              (Pairs{{0, 2}, {0, 3}, {1, 0}, {1, 2}, {1, 3}, {3, 0}, {3, 2}}));
    for (ColourRule rule : {ColourRule::Match, ColourRule::Free})
        for (const auto& m : BoardRules::LegalMoves(board, rule)) EXPECT_TRUE(BoardRules::IsLegal(board, m, rule));
}

TEST(BoardRules, ApplyAndUndoReturnNewStatesAndLeaveTheirInputAlone) {
    const BoardState start{{Tube({1, 0}), Tube({}), Tube({2})}};
    const BoardState copy = start;
    const auto moved = BoardRules::Apply(start, {0, 1});
    // Apply returns an optional, so this must stop the test before the result is dereferenced.
    ASSERT_TRUE(moved);
    EXPECT_EQ(start, copy);
    EXPECT_EQ(*moved, (BoardState{{Tube({0}), Tube({1}), Tube({2})}}));
    // Undo takes the move as it was played, not reversed: {0, 1} brings the top ball of tube 1
    // back to tube 0.
    const auto back = BoardRules::Undo(*moved, {0, 1});
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, start);

    // Undo tests no rule: colour 1 goes back onto colour 0, and a move onto a full tube is carried.
    EXPECT_FALSE(BoardRules::IsLegal(*moved, {1, 0}, ColourRule::Match));
    const BoardState full{{Tube({3}), Tube({0, 0, 0, 0})}};
    // The tube ends with five balls in four slots, the carried 3 on top. Callers that must keep to
    // the capacity have to ask IsLegal first.
    EXPECT_EQ(BoardRules::Apply(full, {0, 1})->tubes[1].balls, (std::vector<int>{3, 0, 0, 0, 0}));

    // Nothing to carry: none.
    for (const MoveBallData m : {MoveBallData{1, 0}, MoveBallData{0, 0}, MoveBallData{0, 3}, MoveBallData{-1, 0}})
        EXPECT_FALSE(BoardRules::Apply(start, m)) << m.tubeStart << "->" << m.tubeDestination;
    EXPECT_FALSE(BoardRules::Undo(start, {0, 1})) << "the destination holds no ball to take back";
}

TEST(BoardRules, CompletionAndTheWin) {
    // Complete means exactly four balls of one colour, whatever the capacity: four in five slots
    // count, five do not. An empty tube passes as one colour but is not complete, so the win has
    // to accept empty tubes separately.
    const struct {
        const char* name;
        TubeState tube;
        bool sameColour, complete;
    } tubes[] = {
        {"Empty", Tube({}), true, false},
        {"One", Tube({2}), true, false},
        {"ThreeOfOneColour", Tube({0, 0, 0}), true, false},
        {"FourOfOneColour", Tube({0, 0, 0, 0}), true, true},
        {"FourMixed", Tube({0, 0, 1, 0}), false, false},
        {"FourOfOneColourInFiveSlots", Tube({0, 0, 0, 0}, 5), true, true},
        {"FiveOfOneColour", Tube({0, 0, 0, 0, 0}, 5), true, false},
    };
    for (const auto& c : tubes) {
        EXPECT_EQ(BoardRules::IsSameColour(c.tube), c.sameColour) << c.name;
        EXPECT_EQ(BoardRules::IsComplete(c.tube), c.complete) << c.name;
        // A board of that tube and an empty one is won exactly when the tube is empty or complete.
        const BoardState board{{c.tube, Tube({})}};
        EXPECT_EQ(BoardRules::IsWon(board), c.tube.balls.empty() || c.complete) << c.name;
        // Hidden, it counts all the same.
        TubeState hidden = c.tube;
        hidden.shown = false;
        // The first tube is already complete, so the hidden one alone decides the result.
        EXPECT_EQ(BoardRules::IsWon(BoardState{{Tube({1, 1, 1, 1}), hidden}}), c.tube.balls.empty() || c.complete)
            << c.name;
    }
}

TEST(BoardRules, CheckLevelNamesTheBrokenLimit) {
    // One capacity for each regular tube. The last has five slots, so five balls are accepted in
    // tube 2 but refused in tube 1.
    const std::vector<int> capacities{4, 4, 5};
    const struct {
        const char* name;
        LevelData level;
        const char* reason;  // empty: accepted
    } cases[] = {
        {"Fits", {3, 0, {{{0, 1}}, {{}}, {{1, 1, 1, 1, 0}}}}, ""},
        {"NegativeTubes", {-1, 0, {}}, "numberTube is -1: it must not be negative"},
        {"MoreTubesThanTheBoard", {4, 0, {}}, "numberTube is 4: the board has 3 regular tubes"},
        {"MoreEntriesThanTubes", {1, 0, {{{0}}, {{0}}}}, "tubeData has 2 entries for 1 tubes"},
        {"OverfullTube", {2, 0, {{{0}}, {{0, 0, 0, 0, 0}}}}, "tubeData[1] holds 5 balls: its tube holds 4"},
        {"UnknownColour", {1, 0, {{{0, 12}}}}, "tubeData[0].balls[1] is colour 12: colour ids run from 0 to 11"},
        {"NegativeColour", {1, 0, {{{-1}}}}, "tubeData[0].balls[0] is colour -1: colour ids run from 0 to 11"},
    };
    for (const auto& c : cases) {
        // The last argument is the number of colours, so 12 allows ids 0 to 11 and the ball of
        // colour 12 is one past the end.
        const auto reason = BoardRules::CheckLevel(c.level, capacities, 12);
        // An accepted level gives no reason at all; value_or lets it share this comparison with
        // the refused ones.
        EXPECT_EQ(reason.value_or(""), c.reason) << c.name;
    }
}

TEST(BoardRules, BoardOfLevelIsTheSceneBoardWithTheLevelLoaded) {
    // Three tubes but only two entries: the third tube must be shown and empty.
    const LevelData level{3, 0, {{{0, 1}}, {{1, 0}}}};
    for (bool bonus : {false, true}) {
        const BoardState board = BoardRules::BoardOfLevel(level, bonus);
        // The size does not depend on the level: tubes it does not use are still there, hidden, so
        // the bonus tube keeps the last index.
        ASSERT_EQ(board.tubes.size(), static_cast<std::size_t>(BoardLimits::REGULAR_TUBES + 1));
        for (std::size_t i = 0; i < board.tubes.size(); ++i) {
            const TubeState& tube = board.tubes[i];
            EXPECT_EQ(tube.capacity, BoardLimits::SLOTS_PER_TUBE);
            // Indices 0 to 2 are shown because numberTube is 3; after them only the bonus tube can
            // be, and only when asked for.
            EXPECT_EQ(tube.shown, i < 3 || (bonus && i == static_cast<std::size_t>(BoardLimits::REGULAR_TUBES))) << i;
            EXPECT_EQ(tube.balls, i < 2 ? level.tubeData[i].balls : std::vector<int>{}) << i;
        }
    }
}

}  // namespace
