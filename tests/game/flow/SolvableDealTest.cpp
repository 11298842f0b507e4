// Solvable deals only: a deal the solver proves unsolvable is dealt again until one is not; a
// winnable deal stands as it was dealt.
#include <gtest/gtest.h>

#include "FlowFixture.h"
#include "framework/Pool.h"
#include "game/records/GameExtras.h"

#include "board/BoardLimits.h"
#include "board/generator/LevelGenerator.h"
#include "board/generator/RandomSeeds.h"
#include "board/rules/BoardRules.h"
#include "game/flow/SolvableDeal.h"
#include "platform/scene/ProcessState.h"

namespace {

constexpr int COLOURS = 12;

SolveStatus StatusOf(const LevelData& level) {
    return BoardSolver::Solve(BoardRules::BoardOfLevel(level, false), ColourRule::Match, {120.0, std::size_t{512} << 20})
        .status;
}

// The first seed from `from` whose 12-colour deal the solver proves unsolvable (or winnable).
int SeedDealing(SolveStatus wanted, int from) {
    for (int seed = from; seed < from + 200; ++seed) {
        SeedAllRandomSources(seed);
        if (StatusOf(LevelGenerator::SimpleGenerateLevel(seed, COLOURS)) == wanted) return seed;
    }
    return -1;
}

class SolvableDealTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::ResetProcessState(); }
    void TearDown() override { Engine::ResetProcessState(); }
};

TEST_F(SolvableDealTest, AnUnsolvableDealIsDealtAgainUntilOneCanBeWon) {
    const int seed = SeedDealing(SolveStatus::Unsolvable, 1);
    ASSERT_GE(seed, 1) << "no unsolvable 12-colour deal among 200 seeds";
    SeedAllRandomSources(seed);
    LevelData first = LevelGenerator::SimpleGenerateLevel(seed, COLOURS);
    ASSERT_EQ(StatusOf(first), SolveStatus::Unsolvable);
    const SolvableDealResult result = SolvableDeal::Redeal(first, seed, COLOURS, BoardLimits::REGULAR_TUBES, ColourRule::Match);
    EXPECT_GE(result.redeals, 1);
    EXPECT_NE(StatusOf(result.level), SolveStatus::Unsolvable);
    EXPECT_EQ(result.level.tubeData.size(), static_cast<std::size_t>(COLOURS));
}

TEST_F(SolvableDealTest, AWinnableDealStandsAsDealt) {
    const int seed = SeedDealing(SolveStatus::Solved, 1);
    ASSERT_GE(seed, 1);
    SeedAllRandomSources(seed);
    const LevelData first = LevelGenerator::SimpleGenerateLevel(seed, COLOURS);
    const SolvableDealResult result = SolvableDeal::Redeal(first, seed, COLOURS, BoardLimits::REGULAR_TUBES, ColourRule::Match);
    EXPECT_EQ(result.redeals, 0);
    ASSERT_EQ(result.level.tubeData.size(), first.tubeData.size());
    for (std::size_t i = 0; i < first.tubeData.size(); ++i) EXPECT_EQ(result.level.tubeData[i].balls, first.tubeData[i].balls);
}

// Through the level start: the same seeding deals the unsolvable board with the switch off, and
// another one, with the re-deal logged, with it on.
class SolvableDealFlowTest : public flowtest::FlowTest {};

TEST_F(SolvableDealFlowTest, TheLevelStartDealsAgainOnlyWithTheSwitchOn) {
    const int seed = SeedDealing(SolveStatus::Unsolvable, 1);
    ASSERT_GE(seed, 1);
    Build();
    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "on" : "off");
        Switches().constNumberTypeBall = COLOURS;
        ZEQ::Pool::Get<GameExtras>()->solvableDealsOnly = on;
        m_Log->Clear();
        SeedAllRandomSources(seed);
        ASSERT_TRUE(Game().StartLevel(5));
        BoardState shown;
        for (const auto& balls : ShownTubes()) shown.tubes.push_back({balls, MAX_BALL_IN_TUBE, true});
        const SolveStatus status = BoardSolver::Solve(shown, ColourRule::Match, {120.0, std::size_t{512} << 20}).status;
        EXPECT_EQ(status == SolveStatus::Unsolvable, !on);
        EXPECT_EQ(Logged(Engine::LogSeverity::Message, "level 6 dealt again"), on);
    }
}

}  // namespace
