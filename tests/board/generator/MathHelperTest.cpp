// Clamping, component-wise vector maths, the engine seed and the weighted pick.

#include <climits>
#include <cmath>
#include <limits>
#include <set>

#include "board/generator/MathHelper.h"
#include "board/generator/GeneratorFixture.h"
#include "platform/scene/Random.h"

namespace generatortest {
namespace {

// Checks the maths helpers mostly at their edges: reversed bounds, division by zero, and weights
// that are missing, negative or not finite. The clamp and vector tests are pure calls. The seed
// and pick tests draw from the engine's random source, so they run on GeneratorTest, which also
// supplies Logged for the warning checks. Random picks are judged either by the set of indices
// seen over many draws or by counts within a tolerance.
struct ClampCase {
    int value, min, max, expected;
};

class Clamp : public ::testing::TestWithParam<ClampCase> {};

// The order of the two steps decides reversed bounds: 5 with min 10 and max 0 is raised to 10,
// then lowered to 0.
TEST_P(Clamp, RaisesToMinThenLowersToMax) {
    const auto c = GetParam();
    EXPECT_EQ(MathHelper::ClampInt(c.value, c.min, c.max), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, Clamp,
                         ::testing::Values(ClampCase{5, 0, 10, 5}, ClampCase{-1, 0, 10, 0}, ClampCase{11, 0, 10, 10},
                                           ClampCase{0, 0, 0, 0}, ClampCase{5, 10, 0, 0},  // min above max: max wins
                                           ClampCase{-5, 10, 0, 0}, ClampCase{INT_MIN, -3, 3, -3}));

TEST(MathHelperTest, VectorsWorkComponentWise) {
    EXPECT_EQ(MathHelper::MultiplyVector({1, 2, 3}, {4, -5, 0.5f}), glm::vec3(4, -10, 1.5f));
    EXPECT_EQ(MathHelper::DivideVector({8, -6, 1}, {2, 3, 4}), glm::vec3(4, -2, 0.25f));
    // Division by zero is not guarded: by float rules 1 / 0 is plus infinity, -1 / 0 minus
    // infinity and 0 / 0 not a number. The last equals nothing, itself included, hence isnan
    // rather than a comparison.
    const glm::vec3 byZero = MathHelper::DivideVector({1, -1, 0}, {0, 0, 0});
    EXPECT_TRUE(std::isinf(byZero.x) && byZero.x > 0);
    EXPECT_TRUE(std::isinf(byZero.y) && byZero.y < 0);
    EXPECT_TRUE(std::isnan(byZero.z));
}

TEST_F(GeneratorTest, SetRandomSeedRestartsTheEngineSequence) {
    auto draws = [](int seed) {
        MathHelper::SetRandomSeed(seed);
        std::vector<int> out;
        // Eight draws from a range of 2^30 make a chance match between two seeds practically
        // impossible.
        for (int i = 0; i < 8; ++i) out.push_back(Engine::Random::Range(0, 1 << 30));
        return out;
    };
    const auto first = draws(42);
    EXPECT_EQ(draws(42), first);
    EXPECT_NE(draws(43), first);
}

// ---- weighted pick ---------------------------------------------------------------------------

template <class W>
std::set<int> Picks(const std::vector<W>& ratio, int itemLength, int draws = 400) {
    // Collects the distinct indices picked. With four equally likely items, 400 draws leave
    // practically no chance of missing one, so the set can be compared exactly.
    std::set<int> out;
    for (int i = 0; i < draws; ++i) out.insert(MathHelper::GetRandomIndexByRatioList(std::span<const W>(ratio), itemLength));
    return out;
}

struct OnlyOneCase {
    std::vector<int> ratio;
    int expected;
};

class RatioOnlyOne : public GeneratorTest, public ::testing::WithParamInterface<OnlyOneCase> {};

TEST_P(RatioOnlyOne, PicksTheOnlyPositiveWeightInBothForms) {
    const auto& c = GetParam();
    // The same weights as floats, so that the int and the float overload are held to one result.
    const std::vector<float> asFloat(c.ratio.begin(), c.ratio.end());
    EXPECT_EQ(Picks(c.ratio, 3), std::set<int>{c.expected});
    EXPECT_EQ(Picks(asFloat, 3), std::set<int>{c.expected});
}

// Zero and negative weights are never picked: {-2, 0, 3} still sums to 1, and index 2 is the sole
// answer. A list may also be shorter than the item length, as {7} is.
INSTANTIATE_TEST_SUITE_P(Cases, RatioOnlyOne,
                         ::testing::Values(OnlyOneCase{{0, 5, 0}, 1}, OnlyOneCase{{7}, 0}, OnlyOneCase{{0, 0, 1}, 2},
                                           OnlyOneCase{{-2, 0, 3}, 2}));

TEST_F(GeneratorTest, RatioPickFollowsTheWeights) {
    constexpr int DRAWS = 20000;
    int ones = 0;
    const std::vector<int> ratio{1, 3};
    // The pick is 0 or 1, so adding it up counts the picks of index 1. About 15000 are expected,
    // and the 400 allowed is over six standard deviations.
    for (int i = 0; i < DRAWS; ++i) ones += MathHelper::GetRandomIndexByRatioList(ratio, 2);
    EXPECT_NEAR(ones, DRAWS * 3 / 4, DRAWS / 50);

    std::vector<int> counts(3);
    // These weights sum to 2, not 1: shares come from weight over sum, here a quarter, a quarter
    // and a half.
    const std::vector<float> halves{0.5f, 0.5f, 1.0f};
    for (int i = 0; i < DRAWS; ++i) ++counts[static_cast<std::size_t>(MathHelper::GetRandomIndexByRatioList(halves, 3))];
    EXPECT_NEAR(counts[0], DRAWS / 4, DRAWS / 50);
    EXPECT_NEAR(counts[1], DRAWS / 4, DRAWS / 50);
    EXPECT_NEAR(counts[2], DRAWS / 2, DRAWS / 50);
}

// An empty weight list is a normal way to ask for a uniform pick, so it must not log the warning
// that unusable weights cause.
TEST_F(GeneratorTest, RatioPickWithoutWeightsIsUniformOverItemLength) {
    EXPECT_EQ(Picks(std::vector<int>{}, 4), (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(Picks(std::vector<float>{}, 1), std::set<int>{0});
    EXPECT_FALSE(Logged(Engine::LogSeverity::Warning, "GetRandomIndexByRatioList"));
}

struct BadWeightsCase {
    const char* name;
    std::vector<float> ratio;
};

class RatioBadWeights : public GeneratorTest, public ::testing::WithParamInterface<BadWeightsCase> {};

TEST_P(RatioBadWeights, FallBackToAUniformPickWithAWarning) {
    // Item length 4 is more than the weights in any case, so seeing index 3 proves that the
    // fallback spreads over the item length and not over the weight list.
    EXPECT_EQ(Picks(GetParam().ratio, 4), (std::set<int>{0, 1, 2, 3}));
    EXPECT_TRUE(Logged(Engine::LogSeverity::Warning, "GetRandomIndexByRatioList: weights sum to"));
}

constexpr float INF = std::numeric_limits<float>::infinity();

// The sum decides, not the single weights: {5, -10} has a positive weight but sums to -5. An
// infinite or NaN sum cannot scale a draw either.
INSTANTIATE_TEST_SUITE_P(Cases, RatioBadWeights,
                         ::testing::Values(BadWeightsCase{"AllZero", {0, 0, 0}}, BadWeightsCase{"AllNegative", {-1, -2, -3}},
                                           BadWeightsCase{"NegativeOutweighs", {5, -10}},
                                           BadWeightsCase{"Infinite", {INF, 1}},
                                           BadWeightsCase{"NotANumber", {std::numeric_limits<float>::quiet_NaN(), 1}}),
                         CaseName());

TEST_F(GeneratorTest, RatioPickIntFormFallsBackOnZeroSumToo) {
    EXPECT_EQ(Picks(std::vector<int>{0, 0}, 3), (std::set<int>{0, 1, 2}));
}

// With neither a usable sum nor a positive item length there is no valid index to return, hence an
// exception and not a made-up 0.
TEST_F(GeneratorTest, RatioPickWithNothingToPickThrows) {
    EXPECT_THROW(MathHelper::GetRandomIndexByRatioList(std::span<const int>(), 0), std::invalid_argument);
    EXPECT_THROW(MathHelper::GetRandomIndexByRatioList(std::vector<float>{0, 0}, -2), std::invalid_argument);
    // Usable weights need no item length.
    EXPECT_EQ(MathHelper::GetRandomIndexByRatioList(std::vector<int>{0, 2}, 0), 1);
}

}  // namespace
}  // namespace generatortest
