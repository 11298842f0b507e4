// The solver: cases small enough to check by hand, its answers against a plain search that
// prunes nothing, its caps, and the deals the benchmark measures replayed through the rules.

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <set>

#include "board/BoardLimits.h"
#include "board/generator/LevelGenerator.h"
#include "board/generator/RandomSeeds.h"
#include "board/rules/BoardRules.h"
#include "board/solver/BoardHint.h"
#include "board/solver/BoardSolver.h"
#include "framework/Pool.h"
#include "game/records/Game.h"
#include "support/TestSupport.h"

namespace {

// Tubes top ball first; every tube has four slots unless `capacities` says otherwise.
BoardState Board(std::vector<std::vector<int>> tubes, std::vector<int> capacities = {}) {
    BoardState board;
    for (std::size_t i = 0; i < tubes.size(); ++i)
        board.tubes.push_back({tubes[i], i < capacities.size() ? capacities[i] : 4, true});
    return board;
}

LevelData Level(int tubes, std::vector<std::vector<int>> balls) {
    LevelData level;
    level.numberTube = tubes;
    for (auto& b : balls) level.tubeData.push_back({std::move(b)});
    return level;
}

constexpr int BONUS = BoardLimits::REGULAR_TUBES;
constexpr int UNSOLVABLE = -1;

// Caps wide enough that a slow machine under load still decides every board here: these tests
// check the answers, the benchmark measures the time.
const SolveLimits WIDE{120.0, std::size_t{512} << 20};

// The fewest moves to the win by breadth-first search over every legal move of the rules, with
// no canonical form and no pruning: nothing for the checks below to share with the solver.
int PlainFewest(const BoardState& start, ColourRule rule) {
    // Hidden tubes are not played; the deals and cases here hide only empty ones.
    std::map<std::vector<std::vector<int>>, int> seen;
    auto key = [](const BoardState& b) {
        std::vector<std::vector<int>> k;
        for (const auto& t : b.tubes) k.push_back(t.balls);
        return k;
    };
    std::deque<BoardState> queue{start};
    seen[key(start)] = 0;
    while (!queue.empty()) {
        const BoardState b = queue.front();
        queue.pop_front();
        const int g = seen[key(b)];
        if (BoardRules::IsWon(b)) return g;
        for (const auto& m : BoardRules::LegalMoves(b, rule)) {
            BoardState next = *BoardRules::Apply(b, m);
            if (seen.emplace(key(next), g + 1).second) queue.push_back(std::move(next));
        }
    }
    return UNSOLVABLE;
}

struct HandCase {
    const char* name;
    BoardState board;
    ColourRule rule;
    int fewest;  // UNSOLVABLE when no sequence wins
};

const HandCase kHand[] = {
    {"AlreadyWon", BoardRules::BoardOfLevel(Level(3, {{2, 2, 2, 2}}), false), ColourRule::Match, 0},
    {"OneMove", Board({{0}, {0, 0, 0}}), ColourRule::Match, 1},
    // Both tops must leave, neither fits on the other: one waits in the empty tube.
    {"TwoSwappedTops", Board({{1, 0, 0, 0}, {0, 1, 1, 1}, {}}), ColourRule::Match, 3},
    // Two full tubes and no room: the board cannot move; the bonus tube is the way out.
    {"NeedsTheBonusTubeWithout", BoardRules::BoardOfLevel(Level(2, {{0, 1, 1, 1}, {1, 0, 0, 0}}), false),
     ColourRule::Match, UNSOLVABLE},
    {"NeedsTheBonusTubeWith", BoardRules::BoardOfLevel(Level(2, {{0, 1, 1, 1}, {1, 0, 0, 0}}), true),
     ColourRule::Match, 3},
    // The five-slot tube has room for one ball, of any colour only without the colour rule.
    {"FiveSlotsColourRule", Board({{0, 1, 1, 1}, {1, 0, 0, 0}, {2, 2, 2, 2}}, {4, 4, 5}), ColourRule::Match,
     UNSOLVABLE},
    {"FiveSlotsNoColourRule", Board({{0, 1, 1, 1}, {1, 0, 0, 0}, {2, 2, 2, 2}}, {4, 4, 5}), ColourRule::Free, 3},
    {"FourOfAColourInFiveSlotsIsComplete", Board({{0}, {0, 0, 0}}, {4, 5}), ColourRule::Match, 1},
    // With the rule the ones can gather on one tube but the last of them has nowhere to go.
    {"ColourRuleMattersWith", BoardRules::BoardOfLevel(Level(3, {{0, 1, 1, 0}, {0, 1, 1, 0}}), false), ColourRule::Match,
     UNSOLVABLE},
    {"ColourRuleMattersWithout", BoardRules::BoardOfLevel(Level(3, {{0, 1, 1, 0}, {0, 1, 1, 0}}), false),
     ColourRule::Free, 11},
    // Moves exist, but every line ends stuck.
    {"EveryLineEndsStuck", BoardRules::BoardOfLevel(Level(4, {{2, 2, 0, 0}, {2, 1, 1, 2}, {0, 1, 1, 0}}), false),
     ColourRule::Match, UNSOLVABLE},
    {"NoRoomAnywhere", BoardRules::BoardOfLevel(Level(2, {{0, 1, 0, 1}, {1, 0, 1, 0}}), false), ColourRule::Match,
     UNSOLVABLE},
    {"BallsOfAColourMissing", BoardRules::BoardOfLevel(Level(1, {{0, 0, 1}}), false), ColourRule::Match, UNSOLVABLE},
    {"AlternatingColours", BoardRules::BoardOfLevel(Level(4, {{0, 1, 0, 1}, {1, 0, 1, 0}}), false),
     ColourRule::Match, 8},
};

TEST(BoardSolver, HandCases) {
    for (const auto& c : kHand) {
        SCOPED_TRACE(c.name);
        const SolveResult fast = BoardSolver::Solve(c.board, c.rule, WIDE);
        const SolveResult fewest = BoardSolver::SolveFewest(c.board, c.rule, WIDE);
        const SolveStatus want = c.fewest == UNSOLVABLE ? SolveStatus::Unsolvable : SolveStatus::Solved;
        EXPECT_EQ(fast.status, want);
        EXPECT_EQ(fewest.status, want);
        if (want != SolveStatus::Solved) continue;
        EXPECT_TRUE(BoardSolver::Replays(c.board, fast.moves, c.rule));
        EXPECT_TRUE(BoardSolver::Replays(c.board, fewest.moves, c.rule));
        EXPECT_EQ(static_cast<int>(fewest.moves.size()), c.fewest);
    }
    // The same answers from the search that prunes nothing.
    for (const auto& c : kHand) EXPECT_EQ(PlainFewest(c.board, c.rule), c.fewest) << c.name;
}

TEST(BoardSolver, MovesAreBoardIndices) {
    // The bonus tube is the board's last tube; the way out of the two full tubes goes through it.
    const SolveResult r =
        BoardSolver::SolveFewest(BoardRules::BoardOfLevel(Level(2, {{0, 1, 1, 1}, {1, 0, 0, 0}}), true), ColourRule::Match);
    ASSERT_EQ(r.status, SolveStatus::Solved);
    ASSERT_EQ(r.moves.size(), 3u);
    EXPECT_EQ(r.moves.front().tubeDestination, BONUS);
    EXPECT_EQ(r.moves.back().tubeStart, BONUS);
}

TEST(BoardSolver, HiddenTubesCountOnlyForTheWin) {
    BoardState board = Board({{0}, {0, 0, 0}, {1, 1, 1, 1}, {2}});
    board.tubes[2].shown = false;  // complete: left out
    board.tubes[3].shown = false;  // one ball that can never move
    EXPECT_EQ(BoardSolver::Solve(board, ColourRule::Match).status, SolveStatus::Unsolvable);
    board.tubes[3].balls.clear();
    const SolveResult r = BoardSolver::Solve(board, ColourRule::Match);
    ASSERT_EQ(r.status, SolveStatus::Solved);
    EXPECT_TRUE(BoardSolver::Replays(board, r.moves, ColourRule::Match));
}

TEST(BoardSolver, BoardsBeyondThePackedStatesAreUndecidedWithTheReason) {
    std::vector<std::vector<int>> seventeen(17);
    std::vector<std::vector<int>> sixteenColours;
    for (int c = 0; c < 16; ++c) sixteenColours.push_back({c});
    const struct {
        const char* name;
        BoardState board;
        const char* reason;
    } cases[] = {
        {"SeventeenTubes", Board(seventeen), "17 tubes are shown: the solver packs up to 16"},
        {"SixSlots", Board({{0}, {}}, {4, 6}), "tube 1 has 6 slots: the solver packs up to 5"},
        {"SixteenColours", Board(sixteenColours), "16 colours: the solver packs up to 15"},
        {"Overfull", Board({{0, 0, 0}}, {2}), "tube 0 holds 3 balls in 2 slots"},
        {"NegativeColour", Board({{-1}}), "tube 0 holds colour -1: colour ids are not negative"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BoardSolver::Unsupported(c.board).value_or(""), c.reason) << c.name;
        for (const SolveResult& r : {BoardSolver::Solve(c.board, ColourRule::Match), BoardSolver::SolveFewest(c.board, ColourRule::Match)}) {
            EXPECT_EQ(r.status, SolveStatus::Undecided) << c.name;
            EXPECT_EQ(r.reason, c.reason) << c.name;
        }
    }
    // Hidden tubes do not count against the limits.
    BoardState many = Board(seventeen);
    many.tubes[16].shown = false;
    EXPECT_FALSE(BoardSolver::Unsupported(many));
}

// A deal of the real generator, seeded as huestack-levels seeds it.
BoardState Deal(int seed, int colours, bool noRule) {
    ZEQ::Pool::Get<ZEQ::Game>()->isGameHaveNoRule = noRule;
    SeedAllRandomSources(seed);
    return BoardRules::BoardOfLevel(LevelGenerator::SimpleGenerateLevel(seed, colours), false);
}

class SolverDeals : public testsupport::EngineTest {};

TEST_F(SolverDeals, CapsAnswerUndecidedNeverAGuess) {
    using Search = SolveResult (*)(const BoardState&, ColourRule, const SolveLimits&);
    const struct {
        const char* name;
        Search search;
        bool noRule;
        SolveLimits limits;
        const char* reason;  // nullptr: decided within the caps, or stopped by either of them
    } cases[] = {
        {"FewestNoTime", BoardSolver::SolveFewest, false, {0.0, std::size_t{512} << 20}, "time"},
        {"FastNoTime", BoardSolver::Solve, false, {0.0, std::size_t{512} << 20}, "time"},
        {"FastNoTimeNoColourRule", BoardSolver::Solve, true, {0.0, std::size_t{512} << 20}, "time"},
        {"FewestLittleMemory", BoardSolver::SolveFewest, false, {10.0, std::size_t{64} << 10}, "memory"},
        {"FewestLittleMemoryNoColourRule", BoardSolver::SolveFewest, true, {10.0, std::size_t{64} << 10}, "memory"},
        {"FewestFewStates", BoardSolver::SolveFewest, false, {10.0, std::size_t{512} << 20, 1000}, "states"},
        // What a played level's searches get, on the largest deals.
        {"FewestPlayCaps", BoardSolver::SolveFewest, false, BoardSolver::PLAY_LIMITS, nullptr},
        {"FewestPlayCapsNoColourRule", BoardSolver::SolveFewest, true, BoardSolver::PLAY_LIMITS, nullptr},
        {"FastPlayCapsNoColourRule", BoardSolver::Solve, true, BoardSolver::PLAY_LIMITS, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BoardState deal = Deal(1, 12, c.noRule);
        const ColourRule rule = c.noRule ? ColourRule::Free : ColourRule::Match;
        const SolveResult r = c.search(deal, rule, c.limits);
        if (c.reason) {
            EXPECT_EQ(r.status, SolveStatus::Undecided);
            EXPECT_EQ(r.reason, c.reason);
        }
        if (r.status == SolveStatus::Undecided) {
            EXPECT_TRUE(r.moves.empty());
        } else {
            EXPECT_EQ(r.status, SolveStatus::Solved);
            EXPECT_TRUE(BoardSolver::Replays(deal, r.moves, rule));
        }
        // Every search here built its tables before it stopped: a peak of 0 was never counted.
        EXPECT_GT(r.peakBytes, 0u);
        EXPECT_LE(r.peakBytes, c.limits.memoryBytes);
    }
    // A phone's memory and share of a core, for the play caps and the hint's own.
    for (const SolveLimits& play : {BoardSolver::PLAY_LIMITS, HintOptions{}.limits}) {
        EXPECT_LE(play.memoryBytes, std::size_t{32} << 20);
        EXPECT_LE(play.seconds, 0.05);
    }
    EXPECT_EQ(BoardSolver::SolveFewest(Deal(1, 12, false), ColourRule::Match, WIDE).status, SolveStatus::Solved)
        << "within wide caps";
}

TEST_F(SolverDeals, SmallDealsAgreeWithAPlainSearch) {
    const struct {
        int colours;
        bool noRule;
        int deals;
        bool eight;  // colour 1 repainted as colour 0: a colour of eight balls, as a loaded level may hold
    } sets[] = {{2, false, 12, false}, {3, false, 12, false}, {4, false, 3, false}, {2, true, 12, false},
                {3, false, 40, true},  {3, true, 6, true}};
    for (const auto& set : sets)
        for (int seed = 1; seed <= set.deals; ++seed) {
            SCOPED_TRACE(std::to_string(set.colours) + " colours, seed " + std::to_string(seed) +
                         (set.noRule ? ", no colour rule" : "") + (set.eight ? ", eight of colour 0" : ""));
            const ColourRule rule = set.noRule ? ColourRule::Free : ColourRule::Match;
            BoardState deal = Deal(seed, set.colours, set.noRule);
            if (set.eight)
                for (TubeState& tube : deal.tubes)
                    for (int& ball : tube.balls)
                        if (ball == 1) ball = 0;
            const int want = PlainFewest(deal, rule);
            const SolveResult fewest = BoardSolver::SolveFewest(deal, rule, WIDE);
            const SolveResult fast = BoardSolver::Solve(deal, rule, WIDE);
            const SolveStatus status = want == UNSOLVABLE ? SolveStatus::Unsolvable : SolveStatus::Solved;
            EXPECT_EQ(fast.status, status);
            ASSERT_EQ(fewest.status, status);
            if (status == SolveStatus::Solved) {
                EXPECT_EQ(static_cast<int>(fewest.moves.size()), want);
            }
        }
}

// The first deals of the benchmark: every answer is decided, and every way found replays
// through the rules to the win; the fewest-moves way is never longer than the fast one.
TEST_F(SolverDeals, TheBenchmarksFirstDealsReplayThroughTheRules) {
    int unsolvable = 0;
    for (int colours : {7, 9, 12})
        for (int seed = 1; seed <= 10; ++seed) {
            SCOPED_TRACE(std::to_string(colours) + " colours, seed " + std::to_string(seed));
            const BoardState deal = Deal(seed, colours, false);
            const SolveResult fast = BoardSolver::Solve(deal, ColourRule::Match, WIDE);
            const SolveResult fewest = BoardSolver::SolveFewest(deal, ColourRule::Match, WIDE);
            ASSERT_NE(fast.status, SolveStatus::Undecided) << fast.reason;
            ASSERT_EQ(fewest.status, fast.status);
            if (fast.status == SolveStatus::Unsolvable) {
                ++unsolvable;
                continue;
            }
            EXPECT_TRUE(BoardSolver::Replays(deal, fast.moves, ColourRule::Match));
            EXPECT_TRUE(BoardSolver::Replays(deal, fewest.moves, ColourRule::Match));
            EXPECT_LE(fewest.moves.size(), fast.moves.size());
            EXPECT_GE(fewest.moves.size(), static_cast<std::size_t>(4 * colours / 2)) << "a deal is not nearly sorted";
        }
    EXPECT_LT(unsolvable, 30);
}

}  // namespace
