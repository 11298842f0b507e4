// The test solver itself: it must say no to a level that cannot be won, or its yes on the
// shipped levels means nothing.

#include <gtest/gtest.h>

#include "LevelSolver.h"

namespace {

LevelData Level(int tubes, std::vector<std::vector<int>> balls) {
    LevelData level;
    level.numberTube = tubes;
    for (auto& b : balls) level.tubeData.push_back({std::move(b)});
    return level;
}

TEST(Solver, TheColourRuleDecidesEachMove) {
    const solver::Board board = {{1, 0}, {0, 1, 1, 1}, {}, {0, 0}};  // tops: 0, 1 (full), none, 0
    const struct {
        int from, to;
        bool legal;
    } cases[] = {
        {0, 2, true},   // onto an empty tube
        {0, 3, true},   // onto its own colour
        {1, 3, false},  // onto another colour
        {3, 1, false},  // onto a full tube
        {2, 0, false},  // from an empty tube
        {0, 0, false},
    };
    for (const auto& c : cases) EXPECT_EQ(solver::CanMove(board, c.from, c.to), c.legal) << c.from << "->" << c.to;
}

TEST(Solver, AnswersNoWhereNoSequenceWins) {
    const LevelData stuck[] = {
        Level(2, {{0, 1, 0, 1}, {1, 0, 1, 0}}),                // no room anywhere
        Level(4, {{2, 2, 0, 0}, {2, 1, 1, 2}, {0, 1, 1, 0}}),  // moves exist, but every line ends stuck
        Level(1, {{0, 0, 1}}),                                 // balls of a colour missing
    };
    for (const auto& level : stuck) EXPECT_FALSE(solver::Solve(level));
}

TEST(Solver, FindsAWinningSequenceThatReplays) {
    const LevelData level = Level(4, {{0, 1, 0, 1}, {1, 0, 1, 0}});
    auto moves = solver::Solve(level);
    ASSERT_TRUE(moves);
    auto board = solver::FromLevel(level);
    for (const auto& m : *moves) {
        ASSERT_TRUE(solver::CanMove(board, m.tubeStart, m.tubeDestination));
        solver::Move(board, m.tubeStart, m.tubeDestination);
    }
    EXPECT_TRUE(solver::IsWon(board));
    auto none = solver::Solve(Level(3, {{2, 2, 2, 2}}));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty()) << "already won: no move";
}

}  // namespace
