// The seeded generator behind the deal and the sampled colour: ranges, seeding, evenness.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <set>
#include <vector>

#include "board/generator/RandomGenerator.h"

namespace generatortest {
namespace {

// Tests the generator by its sequence and by its state. Draws takes a run of values from a wide
// range, so equal runs mean equal sequences and not chance; comparing two generators with == shows
// whether a call has drawn at all. The range tests check bounds and coverage, and the bucket tests
// check evenness with tolerances wide enough for honest chance. Seeds are fixed except in the
// clock test, so results repeat.
std::vector<std::int32_t> Draws(RandomGenerator& random, int n) {
    std::vector<std::int32_t> out;
    for (int i = 0; i < n; ++i) out.push_back(random.Next(0, 1 << 30));
    return out;
}

TEST(RandomGeneratorTest, SameSeedRepeatsAndNeighbouringSeedsDiffer) {
    RandomGenerator a(7), b(7), c(8);
    const auto first = Draws(a, 16);
    EXPECT_EQ(Draws(b, 16), first);
    EXPECT_NE(Draws(c, 16), first);
}

TEST(RandomGeneratorTest, CopyContinuesTheSameSequence) {
    RandomGenerator a(99);
    // Moves off the start first, so the copy has to carry the current position and not just the
    // seed.
    Draws(a, 5);
    RandomGenerator copy = a;
    EXPECT_EQ(copy, a);
    EXPECT_EQ(Draws(copy, 8), Draws(a, 8));
}

struct RangeCase {
    std::int32_t min;
    std::int32_t max;
};

class NextRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(NextRange, StaysInsideAndReachesBothEnds) {
    const auto [min, max] = GetParam();
    RandomGenerator random(2024);
    std::set<std::int64_t> seen;
    for (int i = 0; i < 4000; ++i) {
        const std::int32_t v = random.Next(min, max);
        ASSERT_GE(v, min);
        ASSERT_LT(v, max);
        seen.insert(v);
    }
    // Worked out in 64 bits, because INT_MAX - INT_MIN is 4294967295 and does not fit an int.
    const std::int64_t span = std::int64_t{max} - min;
    if (span <= 16) {
        EXPECT_EQ(static_cast<std::int64_t>(seen.size()), span) << "every value of a small range turns up";
    } else {
        // Even over the 2000000 values of the narrowest wide range, 4000 draws repeat only about
        // four times, well within the 100 allowed.
        EXPECT_GT(seen.size(), 3900u) << "a wide range rarely repeats";
    }
}

INSTANTIATE_TEST_SUITE_P(Ranges, NextRange,
                         ::testing::Values(RangeCase{0, 1}, RangeCase{3, 7}, RangeCase{-5, 5}, RangeCase{INT_MIN, INT_MIN + 2},
                                           RangeCase{INT_MAX - 3, INT_MAX}, RangeCase{INT_MIN, INT_MAX},
                                           RangeCase{-1000000, 1000000}));

// Equal and reversed bounds are both taken as empty, and the one-argument form treats its lower
// end as 0. The final comparison with the copy shows that none of the calls advanced the state.
TEST(RandomGeneratorTest, EmptyRangesGiveTheirLowerEndWithoutDrawing) {
    RandomGenerator random(5);
    const RandomGenerator before = random;
    EXPECT_EQ(random.Next(5, 5), 5);
    EXPECT_EQ(random.Next(7, 3), 7);
    EXPECT_EQ(random.Next(INT_MAX, INT_MIN), INT_MAX);
    EXPECT_EQ(random.Next(0), 0);
    EXPECT_EQ(random.Next(-4), 0);
    EXPECT_EQ(random, before);
}

TEST(RandomGeneratorTest, NextOfNStaysBelowN) {
    RandomGenerator random(11);
    std::set<int> seen;
    for (int i = 0; i < 500; ++i) {
        const int v = random.Next(4);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 4);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 4u);
}

TEST(RandomGeneratorTest, SpreadsEvenlyOverTenValues) {
    RandomGenerator random(31337);
    constexpr int DRAWS = 100000;
    std::vector<int> buckets(10);
    for (int i = 0; i < DRAWS; ++i) ++buckets[static_cast<std::size_t>(random.Next(10))];
    // Chance alone moves a bucket by about 95 around 10000, so the 500 allowed is over five times
    // that.
    for (int count : buckets) EXPECT_NEAR(count, DRAWS / 10, DRAWS / 10 / 20);  // within 5 %
}

// A range of 3 * 2^30 is where a plain modulo would favour the low third twice over.
TEST(RandomGeneratorTest, WideOddRangeHasNoModuloBias) {
    RandomGenerator random(8);
    constexpr std::int64_t THIRD = std::int64_t{1} << 30;
    constexpr int DRAWS = 60000;
    int low = 0;
    for (int i = 0; i < DRAWS; ++i)
        if (std::int64_t{random.Next(INT_MIN, static_cast<std::int32_t>(INT_MIN + 3 * THIRD))} < INT_MIN + THIRD) ++low;
    // A fair draw puts about 20000 in the low third. A 32-bit value taken modulo 3 * 2^30 would
    // reach that third from two of its four quarters, about 30000, far beyond the 1000 allowed.
    EXPECT_NEAR(low, DRAWS / 3, DRAWS / 3 / 20);
}

TEST(RandomGeneratorTest, ClockSeededGeneratorsDiffer) {
    // Both get the same argument one right after the other, so two calls this close together must
    // still end up in different states.
    RandomGenerator a = RandomGenerator::FromClock(1), b = RandomGenerator::FromClock(1);
    EXPECT_NE(a, b);
}

}  // namespace
}  // namespace generatortest
