// The hint's answers on boards small enough to check by hand: the move it names keeps the board
// winnable, a lost board names the undos back to a winnable one, and the judgement of a lost
// board waits for its switch.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "board/rules/BoardRules.h"
#include "board/solver/BoardHint.h"
#include "support/Cases.h"

namespace {

using testsupport::PrintTo;

BoardState Board(std::vector<std::vector<int>> tubes) {
    BoardState board;
    for (auto& balls : tubes) board.tubes.push_back({std::move(balls), 4, true});
    return board;
}

// Winnable; the move 2 -> 3 loses it: the one move left after it (1 -> 2) loses too.
const BoardState TRAP = Board({{2, 0, 2, 2}, {0, 2, 1, 0}, {1, 0, 1, 1}, {}});
const MoveBallData LOSING{2, 3};
const MoveBallData LOSING_AGAIN{1, 2};

BoardState After(BoardState state, const std::vector<MoveBallData>& moves) {
    for (const MoveBallData& move : moves) {
        EXPECT_TRUE(BoardRules::IsLegal(state, move, ColourRule::Match));
        state = *BoardRules::Apply(state, move);
    }
    return state;
}

struct Case {
    std::string name;
    std::vector<MoveBallData> played;  // from TRAP, the history the hint is given
    bool hopeless;
    HintAnswer::Kind kind;
    int undos;
};

class HintCases : public ::testing::TestWithParam<Case> {};

TEST_P(HintCases, AnswersForTheBoardAndItsHistory) {
    const Case& c = GetParam();
    HintOptions options;
    options.hopeless = c.hopeless;
    const BoardState state = After(TRAP, c.played);
    const HintAnswer answer = BoardHint::FindHint(state, c.played, ColourRule::Match, options);
    EXPECT_EQ(KindName(answer.kind), std::string(KindName(c.kind)));
    if (c.kind == HintAnswer::Kind::Undo) {
        EXPECT_EQ(answer.undos, c.undos);
    }
    if (answer.kind == HintAnswer::Kind::Move) {
        // The move named is legal and the board stays winnable after it.
        ASSERT_TRUE(BoardRules::IsLegal(state, answer.move, ColourRule::Match));
        const BoardState next = *BoardRules::Apply(state, answer.move);
        EXPECT_EQ(BoardSolver::Solve(next, ColourRule::Match).status, SolveStatus::Solved);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, HintCases,
    ::testing::Values(Case{"WinnableGivesAMoveThatKeepsItWinnable", {}, true, HintAnswer::Kind::Move, 0},
                      Case{"OneLosingMoveIsOneUndo", {LOSING}, true, HintAnswer::Kind::Undo, 1},
                      Case{"TwoMovesIntoTheLossAreTwoUndos", {LOSING, LOSING_AGAIN}, true, HintAnswer::Kind::Undo, 2},
                      Case{"WithoutTheSwitchALostBoardIsUnknown", {LOSING}, false, HintAnswer::Kind::Unknown, 0}),
    testsupport::CaseName{});

TEST(BoardHintTest, ALostBoardWithNoHistoryAsksForAReplay) {
    const BoardState lost = After(TRAP, {LOSING});
    EXPECT_EQ(BoardHint::FindHint(lost, {}, ColourRule::Match).kind, HintAnswer::Kind::Replay);
}

TEST(BoardHintTest, AWonBoardNeedsNoHint) {
    EXPECT_EQ(BoardHint::FindHint(Board({{0, 0, 0, 0}, {}}), {}, ColourRule::Match).kind, HintAnswer::Kind::Won);
}

TEST(BoardHintTest, ACancelledSearchAnswersUnknown) {
    std::atomic<bool> cancel{true};
    HintOptions options;
    options.limits.cancel = &cancel;
    // Large enough that the search takes more than the steps between two looks at the flag.
    const BoardState deal = Board({{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10, 0}, {1, 2, 3, 4}, {5, 6, 7, 8},
                                   {9, 10, 0, 1}, {2, 3, 4, 5}, {6, 7, 8, 9}, {10, 0, 1, 2}, {3, 4, 5, 6},
                                   {7, 8, 9, 10}, {}, {}});
    const HintAnswer answer = BoardHint::FindHint(deal, {}, ColourRule::Match, options);
    EXPECT_EQ(answer.kind, HintAnswer::Kind::Unknown);
    EXPECT_EQ(answer.reason, "cancelled");
}

}  // namespace
