// Dealt levels: their shape, the colour count limits, what the seed decides and what the log says.

#include <climits>
#include <set>

#include <nlohmann/json.hpp>

#include "board/BoardLimits.h"
#include "board/generator/ListUtils.h"
#include "board/generator/RandomUtils.h"
#include "board/generator/GeneratorFixture.h"

namespace generatortest {
namespace {

// The shape every dealt level must have: n full tubes of four, four balls of each id 0..n-1,
// the empty tubes left to numberTube, and a ballToRemove that is on the board.
void ExpectDealtLevel(const LevelData& level, int colours, int numberTube) {
    // The failure lines point into this helper, so the caller's SCOPED_TRACE tells which seed was
    // dealt.
    EXPECT_EQ(level.numberTube, numberTube);
    // A failed ASSERT returns from this helper only; the calling test goes on with its next seed.
    ASSERT_EQ(level.tubeData.size(), static_cast<std::size_t>(colours));
    for (const TubeData& tube : level.tubeData) EXPECT_EQ(tube.balls.size(), static_cast<std::size_t>(MAX_BALL_IN_TUBE));
    // Comparing whole maps also catches stray ids: with 2 colours the level must give exactly {0:
    // 4, 1: 4}, so a ball of id 2 fails as an extra key.
    std::map<int, int> expected;
    for (int c = 0; c < colours; ++c) expected[c] = MAX_BALL_IN_TUBE;
    EXPECT_EQ(ColourCounts(Tubes(level)), expected);
    EXPECT_GE(level.ballToRemove, 0);
    EXPECT_LT(level.ballToRemove, colours);
}

// The expected numberTube is written out rather than computed: 7 colours need 7 + 2 = 9 tubes with
// the colour rule and 7 + 1 = 8 without it.
struct ShapeCase {
    int colours;
    bool noRule;
    int numberTube;
};

// WithParamInterface adds GetParam() to the existing GeneratorTest fixture, so the cases keep its
// game() and log helpers.
class LevelShape : public GeneratorTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(LevelShape, FullTubesOfFourPlusTheEmptyOnes) {
    const auto c = GetParam();
    // The switch must be set before the level is dealt, since the generator reads it during the
    // call.
    game().isGameHaveNoRule = c.noRule;
    // Zero, a negative seed and INT_MAX are included because any int is accepted as a seed and
    // none may change the shape.
    for (int seed : {0, 1, 2, 99, -7, INT_MAX}) {
        SCOPED_TRACE(seed);
        ExpectDealtLevel(LevelGenerator::SimpleGenerateLevel(seed, c.colours), c.colours, c.numberTube);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LevelShape,
                         ::testing::Values(ShapeCase{7, false, 9}, ShapeCase{7, true, 8}, ShapeCase{1, false, 3},
                                           ShapeCase{1, true, 2}, ShapeCase{2, false, 4}, ShapeCase{12, false, 14},
                                           ShapeCase{12, true, 13}));

TEST_F(GeneratorTest, OneColourGivesOneTubeOfItAndRemovesIt) {
    // With a single colour a shuffle has nothing to reorder, so the exact layout can be expected
    // without fixing the shuffle seed.
    const LevelData level = LevelGenerator::SimpleGenerateLevel(5, 1);
    EXPECT_EQ(Tubes(level), (Layout{{0, 0, 0, 0}}));
    EXPECT_EQ(level.ballToRemove, 0);
}

TEST_F(GeneratorTest, NoRuleSwitchIsReadAtEachCall) {
    EXPECT_EQ(LevelGenerator::SimpleGenerateLevel(0, 5).numberTube, 7);
    game().isGameHaveNoRule = true;
    EXPECT_EQ(LevelGenerator::SimpleGenerateLevel(0, 5).numberTube, 6);
    // A fresh Game replaces the one whose switch was turned on. Getting 5 + 2 = 7 tubes again
    // shows that the generator looks the Game up in the pool and does not hold on to the earlier
    // object.
    ZEQ::Pool::Set(std::make_shared<ZEQ::Game>());
    EXPECT_EQ(LevelGenerator::SimpleGenerateLevel(0, 5).numberTube, 7);
}

// ---- colour count limits ---------------------------------------------------------------------

constexpr int MOST_WITH_RULE = std::min(BoardLimits::REGULAR_TUBES - 2, BoardLimits::BALL_LOOKS);
// Without the colour rule one empty tube is reserved instead of two, so the tube limit is one
// higher; the number of looks still caps it.
constexpr int MOST_NO_RULE = std::min(BoardLimits::REGULAR_TUBES - 1, BoardLimits::BALL_LOOKS);

struct ClampCase {
    const char* name;
    int requested;
    bool noRule;
    int colours;  // what the level gets
    // The default lets most cases leave this field out; the small board cases set it to 6 or 3.
    int regularTubes = BoardLimits::REGULAR_TUBES;  // the board in use
};

class ColourLimits : public GeneratorTest, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(ColourLimits, OutOfRangeCountsAreClampedWithAnError) {
    const auto c = GetParam();
    game().isGameHaveNoRule = c.noRule;
    const LevelData level = LevelGenerator::SimpleGenerateLevel(3, c.requested, c.regularTubes);
    // The tube count follows from the clamped colours, not the requested ones: 9 colours asked on
    // 6 tubes become 4, and 4 + 2 = 6.
    ExpectDealtLevel(level, c.colours, c.colours + (c.noRule ? 1 : 2));
    // Whatever was asked, the board can show the level and has a look for every id.
    EXPECT_LE(level.numberTube, c.regularTubes);
    EXPECT_LE(c.colours, BoardLimits::BALL_LOOKS);
    // The request was in range exactly when it comes back unchanged, so the same flag demands the
    // error for clamped cases and its absence for the others. For 9 on 6 tubes the text ends "9 is
    // outside 1..4, using 4".
    const bool clamped = c.requested != c.colours;
    EXPECT_EQ(Logged(Engine::LogSeverity::Error, "SimpleGenerateLevel: numberTypeBall " + std::to_string(c.requested) +
                                                     " is outside 1.." + std::to_string(LevelGenerator::MaxColours(c.noRule, c.regularTubes)) +
                                                     ", using " + std::to_string(c.colours)),
              clamped);
    EXPECT_EQ(m_Log->Contains(Engine::LogSeverity::Error, ""), clamped);
}

// The cases sit on both sides of each limit and at the ends of int. On the board of 3 tubes the
// upper limit is 3 - 2 = 1 and meets the lower one, so 1 is the only count left.
INSTANTIATE_TEST_SUITE_P(Cases, ColourLimits,
                         ::testing::Values(ClampCase{"Zero", 0, false, 1}, ClampCase{"Negative", -3, false, 1},
                                           ClampCase{"Lowest", INT_MIN, true, 1}, ClampCase{"One", 1, false, 1},
                                           ClampCase{"Most", MOST_WITH_RULE, false, MOST_WITH_RULE},
                                           ClampCase{"OneTooMany", MOST_WITH_RULE + 1, false, MOST_WITH_RULE},
                                           ClampCase{"MostNoRule", MOST_NO_RULE, true, MOST_NO_RULE},
                                           ClampCase{"OneTooManyNoRule", MOST_NO_RULE + 1, true, MOST_NO_RULE},
                                           ClampCase{"Highest", INT_MAX, false, MOST_WITH_RULE},
                                           ClampCase{"SmallBoard", 9, false, 4, 6},
                                           ClampCase{"SmallBoardNoRule", 9, true, 5, 6},
                                           ClampCase{"SmallBoardFits", 4, false, 4, 6},
                                           ClampCase{"SmallestBoard", 7, false, 1, 3}),
                         CaseName());

TEST(LevelGeneratorLimits, MostColoursFitTheTubesAndTheLooks) {
    for (bool noRule : {false, true}) {
        const int most = LevelGenerator::MaxColours(noRule);
        EXPECT_LE(most + (noRule ? 1 : 2), BoardLimits::REGULAR_TUBES);
        EXPECT_LE(most, BoardLimits::BALL_LOOKS);
        // The two checks above would also pass for a maximum that is too low; this one demands
        // that one more colour would break a limit.
        EXPECT_TRUE(most + (noRule ? 1 : 2) == BoardLimits::REGULAR_TUBES || most == BoardLimits::BALL_LOOKS)
            << "one of the two limits is reached";
    }
}

// ---- what the seed decides -------------------------------------------------------------------

TEST_F(GeneratorTest, SameSeedAndShuffleSeedGiveTheSameLevel) {
    for (int seed : {0, 17, 100}) {
        RandomUtils::SetSeed(9);
        const LevelData a = LevelGenerator::SimpleGenerateLevel(seed, 7);
        // The deal draws from this generator and moves it on, so it has to be set back before the
        // second call for the two levels to match.
        RandomUtils::SetSeed(9);
        const LevelData b = LevelGenerator::SimpleGenerateLevel(seed, 7);
        EXPECT_EQ(Tubes(b), Tubes(a)) << seed;
        EXPECT_EQ(b.ballToRemove, a.ballToRemove) << seed;
    }
}

TEST_F(GeneratorTest, SameSeedDealsAnewEachCall) {
    const LevelData a = LevelGenerator::SimpleGenerateLevel(100, 7);
    // The shuffle generator is deliberately not reset here, so the second deal continues from
    // where the first left it.
    const LevelData b = LevelGenerator::SimpleGenerateLevel(100, 7);
    EXPECT_NE(Tubes(b), Tubes(a));
}

TEST_F(GeneratorTest, TheSeedDoesNotDecideTheDeal) {
    RandomUtils::SetSeed(9);
    const Layout first = Tubes(LevelGenerator::SimpleGenerateLevel(1, 7));
    // Only the level seed differs between the two calls, 1 and then 2, so equal layouts show that
    // it has no part in the deal.
    RandomUtils::SetSeed(9);
    EXPECT_EQ(Tubes(LevelGenerator::SimpleGenerateLevel(2, 7)), first);
}

// The pick of ballToRemove runs on the seeded sampling generator alone: whatever the deal, the
// same seed leaves it in the same state, and on one deal the seeds pick different colours.
TEST_F(GeneratorTest, TheSeedDecidesThePickOfBallToRemove) {
    LevelGenerator::SimpleGenerateLevel(8, 7);
    // This must be a copy: a reference would follow the generator through the later calls, and the
    // state would be compared with itself.
    const RandomGenerator afterFirst = ListUtils::SeedRandom();
    LevelGenerator::SimpleGenerateLevel(8, 7);
    EXPECT_EQ(ListUtils::SeedRandom(), afterFirst);
    LevelGenerator::SimpleGenerateLevel(9, 7);
    EXPECT_NE(ListUtils::SeedRandom(), afterFirst);

    std::set<int> picked;
    for (int seed = 0; seed < 30; ++seed) {
        // Resetting the shuffle gives the same deal on each pass, so a different ballToRemove can
        // come only from the level seed.
        RandomUtils::SetSeed(9);
        picked.insert(LevelGenerator::SimpleGenerateLevel(seed, 7).ballToRemove);
    }
    // A pick that ignored the seed would leave one entry in the set. The bound is loose, so it
    // does not depend on exactly which of the 7 colours come up.
    EXPECT_GT(picked.size(), 2u);
}

// ---- log -------------------------------------------------------------------------------------

TEST_F(GeneratorTest, LogsTheLevelAsJson) {
    const LevelData level = LevelGenerator::SimpleGenerateLevel(4, 3);
    const auto messages = Messages();
    // This has to be an ASSERT because messages[0] is read next.
    ASSERT_EQ(messages.size(), 1u);
    // ordered_json keeps the keys in the order of the text. The plain json type sorts them, which
    // would put ballToRemove first and hide the order written.
    const auto json = nlohmann::ordered_json::parse(messages[0]);
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"numberTube", "ballToRemove", "tubeData"}));
    EXPECT_EQ(json["numberTube"], level.numberTube);
    EXPECT_EQ(json["ballToRemove"], level.ballToRemove);
    Layout logged;
    // at() throws when a tube has no "balls" key, which fails the test instead of passing over the
    // tube.
    for (const auto& tube : json["tubeData"]) logged.push_back(tube.at("balls").get<std::vector<int>>());
    EXPECT_EQ(logged, Tubes(level));
}

TEST_F(GeneratorTest, DeviceLogFilterStillGetsTheClampError) {
    // The level's JSON is logged below Warning and is dropped by this filter, while the clamp
    // error for 40 colours is above it and must still arrive.
    Engine::Log::SetFilter(Engine::LogSeverity::Warning);
    LevelGenerator::SimpleGenerateLevel(4, 40);
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(Logged(Engine::LogSeverity::Error, "numberTypeBall 40"));
}

}  // namespace
}  // namespace generatortest
