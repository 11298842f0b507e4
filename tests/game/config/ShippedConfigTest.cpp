// The configuration that ships with the game: it loads cleanly, and its content keeps the
// promises the game is built on (tutorial moves, solvable levels, rising difficulty).

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "board/rules/BoardRules.h"
#include "board/solver/BoardSolver.h"
#include "board/BoardLimits.h"
#include "game/config/GameConfigLoader.h"
#include "support/TestSupport.h"

namespace {

// Checks the configuration assets by loading them through the same loader and default folder for
// each test, then reading the resulting records. SetUp stops the test on a load error or a missing
// configuration, so the bodies start from a filled m_Config. The checks run from plain presence,
// through levels played and solved by the board code, to the shape of the difficulty and pacing
// tables. A change to an asset can therefore fail here without a change to code.
class ShippedConfigTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto load = GameConfigLoader::Load(GameConfigLoader::DefaultAssetsFolder());
        // The errors are joined into one text so that a failed run names them together. A fatal
        // failure in SetUp keeps the test body from running.
        std::string texts;
        for (const auto& e : load.errors) texts += "\n  " + e.Text();
        ASSERT_TRUE(load.errors.empty()) << texts;
        ASSERT_TRUE(load.config);
        m_Config = *load.config;
    }
    GameConfig m_Config;
};

TEST_F(ShippedConfigTest, EveryRecordIsPresent) {
    EXPECT_TRUE(m_Config.baseGameConfig);
    EXPECT_TRUE(m_Config.gameResources);
    for (const auto& table : m_Config.difficultyConfigs) EXPECT_TRUE(table);
    for (const auto& table : m_Config.interDelayConfigs) EXPECT_TRUE(table);
    // Fatal, unlike the checks above it, because the lines that follow read through gameExtras.
    ASSERT_TRUE(m_Config.gameExtras);
    // Every feature of ours is on for players but the one that changes the core deals.
    EXPECT_TRUE(m_Config.gameExtras->hint && m_Config.gameExtras->hopelessHint && m_Config.gameExtras->fewestMoves &&
                m_Config.gameExtras->settingsButton && m_Config.gameExtras->landscapeRows && m_Config.gameExtras->keyboard);
    EXPECT_FALSE(m_Config.gameExtras->solvableDealsOnly);
    EXPECT_FALSE(m_Config.gameExtras->consentDecline) << "offering a refusal is the publisher's choice per release";
}

// The level must be one move from its win: not won as dealt, won after tube 0 gives its ball to
// tube 1. Legality is asserted first because the result of Apply is dereferenced at once.
TEST_F(ShippedConfigTest, TheFirstTutorialLevelIsWonByTheHintedMove) {
    const auto& first = m_Config.baseGameConfig->listLevelTutorial.data.at(0);
    EXPECT_EQ(first.numberTube, 2);
    const BoardState board = BoardRules::BoardOfLevel(first, false);
    EXPECT_FALSE(BoardRules::IsWon(board));
    ASSERT_TRUE(BoardRules::IsLegal(board, {0, 1}, ColourRule::Match));
    EXPECT_TRUE(BoardRules::IsWon(*BoardRules::Apply(board, {0, 1})));
}

TEST_F(ShippedConfigTest, EveryTutorialAndDesignedLevelIsSolvable) {
    const auto& base = *m_Config.baseGameConfig;
    EXPECT_EQ(base.listLevelTutorial.data.size(), 3u);
    EXPECT_EQ(base.listLevelData.data.size(), 10u);
    // Walking pointers to the two lists avoids copying them, and lets the trace tell them apart by
    // address. The index in the trace counts from 0.
    for (const auto* list : {&base.listLevelTutorial, &base.listLevelData})
        for (std::size_t i = 0; i < list->data.size(); ++i) {
            SCOPED_TRACE((list == &base.listLevelTutorial ? "tutorial " : "designed ") + std::to_string(i));
            const auto& level = list->data[i];
            const BoardState board = BoardRules::BoardOfLevel(level, false);
            EXPECT_FALSE(BoardRules::IsWon(board)) << "a level does not start won";
            // Caps wide enough for a slow machine under load.
            const SolveResult solution =
                BoardSolver::Solve(board, ColourRule::Match, SolveLimits{60.0, std::size_t{512} << 20});
            // The moves mean something only for a solved board, so another status ends the test
            // here. They are then replayed from the same starting board, so the solver's own
            // status is not the only evidence.
            ASSERT_EQ(solution.status, SolveStatus::Solved);
            EXPECT_TRUE(BoardSolver::Replays(board, solution.moves, ColourRule::Match));
        }
}

TEST_F(ShippedConfigTest, TheUndoEconomyAndBackgroundsAreAsDesigned) {
    const auto& base = *m_Config.baseGameConfig;
    EXPECT_EQ(base.numberUndoStart, 5);
    EXPECT_EQ(base.numberUndoRewardAd, 5);
    EXPECT_GE(base.listWaterColor.size(), 5u);
    // The weights add up to 1, so white scores 1.0 and black 0. A colour of (0.1, 0.1, 0.5) gives
    // 0.021 + 0.072 + 0.036, about 0.129, and passes; a grey of 0.3 scores 0.3 and fails. Green
    // weighs most, so raising it uses up the limit fastest.
    for (const auto& c : base.listWaterColor) {
        // Dark enough for every ball colour, white and grey included, to stand out.
        EXPECT_LT(0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b, 0.2f) << c.ToString();
        EXPECT_GE(c.b, c.g) << "blues and purples: " << c.ToString();
        EXPECT_EQ(c.a, 1.0f);
    }
    // A set drops repeats, so its size falls below the list's when two colours print alike.
    std::set<std::string> distinct;
    for (const auto& c : base.listWaterColor) distinct.insert(c.ToString());
    EXPECT_EQ(distinct.size(), base.listWaterColor.size());
}

TEST_F(ShippedConfigTest, DifficultyTablesRiseFromThreeColoursWithPeriodicHarderLevels) {
    std::set<std::string> shapes;
    for (std::size_t v = 0; v < m_Config.difficultyConfigs.size(); ++v) {
        SCOPED_TRACE("difficulty_v" + std::to_string(v));
        const auto& table = *m_Config.difficultyConfigs[v];
        EXPECT_EQ(GetNumberTypeBall(table, 1), 3);
        int harder = 0;
        int most = 0;
        for (int level = 1; level <= 500; ++level) {
            const auto colours = GetNumberTypeBall(table, level);
            // Fatal, because the count is dereferenced below and a level without one would make
            // those reads invalid.
            ASSERT_TRUE(colours) << level;
            EXPECT_GE(*colours, 3);
            EXPECT_LE(*colours, std::min(BoardLimits::REGULAR_TUBES - 2, BoardLimits::BALL_LOOKS));
            // Counts a level only when it is above both neighbours: in 4, 5, 4 the 5 counts, in 5,
            // 5, 4 nothing does. Level 1 has no predecessor and is skipped, while level 500 reads
            // level 501, so a table must answer one level past the loop.
            if (level > 1 && *colours > *GetNumberTypeBall(table, level - 1) &&
                *colours > *GetNumberTypeBall(table, level + 1))
                ++harder;
            most = std::max(most, *colours);
        }
        EXPECT_GT(harder, 0) << "some levels stand out as harder than their neighbours";
        EXPECT_GT(most, 6);
        // Starts at the second row so that there is a previous one to compare. Equal neighbours
        // pass, and so does a table of a single row.
        for (std::size_t i = 1; i < table.config.size(); ++i)
            EXPECT_GE(table.config[i].x, table.config[i - 1].x) << "ordinary levels never get easier";
        // Tables are compared by their JSON text, so two with the same content collapse into one
        // entry and the count after the loop comes up short.
        shapes.insert(Records::ToJson(table));
    }
    EXPECT_EQ(shapes.size(), m_Config.difficultyConfigs.size()) << "seven different curves";
}

TEST_F(ShippedConfigTest, PacingTablesAreThreeDifferentRamps) {
    std::set<std::string> shapes;
    for (const auto& table : m_Config.interDelayConfigs) {
        // The first gap must be exactly 30, while the one at a count of 100 need only be larger,
        // which leaves room to retune the ramp.
        EXPECT_EQ(InterstitialGapForCount(*table, 0), 30.0f) << "the first interstitials of a day keep the floor";
        EXPECT_GT(InterstitialGapForCount(*table, 100), 30.0f) << "a long day spaces them out";
        shapes.insert(Records::ToJson(*table));
    }
    EXPECT_EQ(shapes.size(), m_Config.interDelayConfigs.size());
}

TEST_F(ShippedConfigTest, BallPicturesCoverEveryColourInBothVersions) {
    EXPECT_EQ(m_Config.gameResources->listBallSpriteV1.size(), static_cast<std::size_t>(BoardLimits::BALL_LOOKS));
    EXPECT_EQ(m_Config.gameResources->listBallSpriteV2.size(), static_cast<std::size_t>(BoardLimits::BALL_LOOKS));
    // Compares the lists as a whole, so one differing entry, or the same entries in another order,
    // is enough to pass.
    EXPECT_NE(m_Config.gameResources->listBallSpriteV1, m_Config.gameResources->listBallSpriteV2);
}

}  // namespace
