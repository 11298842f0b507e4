// The shared random source: seeded sequences, state that can be put back, and its ranges.

#include <gmock/gmock.h>

#include <climits>
#include <ostream>
#include <set>

#include "platform/scene/Random.h"
#include "support/TestSupport.h"

namespace {

using Engine::Random;
using RandomTest = testsupport::EngineTest;

// Mixes the three kinds of draw, so n rounds give 3n floats: Draws(50) returns 150. The integers
// stay below 1000 and convert to float exactly, which lets whole sequences be compared with ==.
std::vector<float> Draws(int n) {
    std::vector<float> out;
    for (int i = 0; i < n; ++i) {
        out.push_back(static_cast<float>(Random::Range(0, 1000)));
        out.push_back(Random::Range(-1.0f, 1.0f));
        out.push_back(Random::Value());
    }
    return out;
}

TEST_F(RandomTest, SameSeedGivesTheSameSequence) {
    Random::InitState(1234);
    const auto first = Draws(50);
    Random::InitState(1234);
    EXPECT_EQ(Draws(50), first);
    Random::InitState(1235);
    EXPECT_NE(Draws(50), first);
}

TEST_F(RandomTest, PuttingTheStateBackReplaysTheSequenceExactly) {
    Random::InitState(99);
    // Moves the generator off its seeded start, so the saved state lies inside a sequence and
    // merely seeding again with 99 would not reproduce it.
    Draws(10);
    const Random::State saved = Random::GetState();
    const auto expected = Draws(50);
    Draws(7);
    Random::SetState(saved);
    EXPECT_EQ(Random::GetState(), saved);
    EXPECT_EQ(Draws(50), expected);
}

struct IntRange {
    std::int32_t min;
    std::int32_t max;  // excluded
};

// GoogleTest finds this by argument-dependent lookup and prints a failing parameter as, for
// example, "[-3, 3)".
void PrintTo(const IntRange& r, std::ostream* os) { *os << "[" << r.min << ", " << r.max << ")"; }

class RandomIntRangeTest : public RandomTest, public ::testing::WithParamInterface<IntRange> {};

TEST_P(RandomIntRangeTest, IntRangeCoversMinToBelowMax) {
    const auto [lo, hi] = GetParam();
    Random::InitState(7);
    std::set<std::int32_t> seen;
    // The widest range below has 7 values, so each is expected nearly 3000 times. The fixed seed
    // makes every run draw the same numbers.
    for (int i = 0; i < 20000; ++i) {
        const std::int32_t v = Random::Range(lo, hi);
        ASSERT_GE(v, lo);
        ASSERT_LT(v, hi) << "max is never returned";
        seen.insert(v);
    }
    // The width is computed in 64 bits, so the subtraction cannot overflow however far apart the
    // ends are. For {-3, 3} it is 6: -3 up to 2.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(std::int64_t{hi} - lo)) << "every value is reachable";
}

INSTANTIATE_TEST_SUITE_P(Ranges, RandomIntRangeTest,
                         ::testing::Values(IntRange{0, 1}, IntRange{0, 2}, IntRange{-3, 3}, IntRange{10, 17},
                                           IntRange{INT_MIN, INT_MIN + 3}, IntRange{INT_MAX - 4, INT_MAX}));

class RandomFloatRangeTest : public RandomTest, public ::testing::WithParamInterface<std::pair<float, float>> {};

TEST_P(RandomFloatRangeTest, FloatRangeReachesBothEnds) {
    const auto [lo, hi] = GetParam();
    Random::InitState(11);
    bool sawMin = false;
    bool sawMax = false;
    // Each end is one draw in a few million; the bound keeps a broken range from looping for ever.
    for (long i = 0; i < (1L << 28) && !(sawMin && sawMax); ++i) {
        const float v = Random::Range(lo, hi);
        if (v < lo || v > hi) FAIL() << v << " is outside [" << lo << ", " << hi << "]";
        // Compares exactly, since the end itself must come up and not a value close to it. Both
        // flags stay set once true, and the loop ends when both are.
        sawMin = sawMin || v == lo;
        sawMax = sawMax || v == hi;
    }
    EXPECT_TRUE(sawMin);
    EXPECT_TRUE(sawMax);
}

INSTANTIATE_TEST_SUITE_P(Ranges, RandomFloatRangeTest,
                         ::testing::Values(std::pair{0.0f, 1.0f}, std::pair{-2.0f, 3.0f}));

}  // namespace
