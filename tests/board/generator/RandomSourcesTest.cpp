// The three random sources (the shuffle generator, the sampling generator, the engine's shared
// source) stay apart, and one seed reproduces all three.

#include <array>
#include <functional>
#include <numeric>

#include "board/generator/ListUtils.h"
#include "board/generator/MathHelper.h"
#include "board/generator/RandomHelper.h"
#include "board/generator/RandomUtils.h"
#include "board/generator/GeneratorFixture.h"
#include "platform/scene/Random.h"

namespace generatortest {
namespace {

// Guards the border between the random sources, each of which has one bit here so that a set of
// sources fits in an unsigned. A Snapshot copies all three states, Moved compares it with the
// present ones, and the table of draws says which bits each call may change. The tests after it
// interleave the sources, seed them all at once, and then check the shuffle, sample and range
// helpers one by one. The sources are shared state, so a test that needs a known start seeds or
// restores them itself.
enum Source : unsigned { SHUFFLE = 1, SAMPLING = 2, ENGINE = 4 };

// The member initialisers copy the sources when the object is made, so declaring a Snapshot is
// what takes the reading. Declare it before the draw under test.
struct Snapshot {
    RandomGenerator shuffle = RandomUtils::Rng();
    RandomGenerator sampling = ListUtils::SeedRandom();
    Engine::Random::State engine = Engine::Random::GetState();
};

// Takes a fresh reading and returns one bit for each source that differs; shuffle and sampling
// both moved gives 1 | 2 = 3.
unsigned Moved(const Snapshot& before) {
    const Snapshot now;
    return (now.shuffle != before.shuffle ? SHUFFLE : 0u) | (now.sampling != before.sampling ? SAMPLING : 0u) |
           (now.engine != before.engine ? ENGINE : 0u);
}

struct DrawCase {
    const char* name;
    std::function<void()> draw;
    unsigned moves;  // the sources this draw may move; every other one must stay put
};

const std::vector<int> kList{10, 20, 30, 40, 50};

// Lists are copied from kList inside each draw, so every round starts from the same order.
// ShuffleWithSeed has two bits because it seeds the sampling generator but shuffles with the other
// one; a sample from a caller's own generator has none.
const DrawCase kDraws[] = {
    {"Shuffle", [] { std::vector<int> l = kList; RandomUtils::Shuffle(l); }, SHUFFLE},
    {"ShuffleWithSeed", [] { std::vector<int> l = kList; ListUtils::ShuffleWithSeed(l, 3); }, SHUFFLE | SAMPLING},
    {"ListSampleFromSeedRandom", [] { ListUtils::Sample(kList, ListUtils::SeedRandom()); }, SAMPLING},
    {"ListSampleFromOwnGenerator", [] { RandomGenerator own(1); ListUtils::Sample(kList, own); }, 0},
    {"RandomUtilsSample", [] { RandomUtils::Sample(kList); }, ENGINE},
    {"RandomHelperRangeInt", [] { RandomHelper::Range(0, 100); }, ENGINE},
    {"RandomHelperRangeFloat", [] { RandomHelper::Range(0.0f, 1.0f); }, ENGINE},
    {"RatioPick", [] { const std::vector<int> w{1, 2, 3}; MathHelper::GetRandomIndexByRatioList(w, 3); }, ENGINE},
    {"SimpleGenerateLevel", [] { LevelGenerator::SimpleGenerateLevel(4, 7); }, SHUFFLE | SAMPLING},
    {"OneMove", [] { Layout l = LevelGenerator::GenerateEndData(3, 4, 2); LevelGenerator::OneMove(l, 4); }, SHUFFLE},
    {"GenerateLevel", [] { LevelGenerator::GenerateLevel(); }, SHUFFLE},
};

class Independence : public GeneratorTest, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(Independence, ADrawMovesOnlyItsOwnSources) {
    const DrawCase& c = GetParam();
    for (int round = 0; round < 5; ++round) {
        // A new reading each round, so a move is charged to the draw of that round.
        const Snapshot before;
        c.draw();
        const unsigned moved = Moved(before);
        // Keeps the bits that moved without leave: with SHUFFLE allowed and 5 moved, 5 & ~1 leaves
        // 4, the engine.
        EXPECT_EQ(moved & ~c.moves, 0u) << "round " << round << " moved a source it must not touch";
        // The shuffle and engine bits must also really move. Sampling is not demanded:
        // ShuffleWithSeed with the same 3 seeds that generator to the same state again, so from
        // the second round on it can end where it began.
        if (c.moves & SHUFFLE) {
            EXPECT_TRUE(moved & SHUFFLE) << "round " << round;
        }
        if (c.moves & ENGINE) {
            EXPECT_TRUE(moved & ENGINE) << "round " << round;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Draws, Independence, ::testing::ValuesIn(kDraws),
                         CaseName());

// The engine's sequence, saved and put back around the generator's draws, carries on unchanged.
TEST_F(GeneratorTest, EngineSequenceIgnoresTheGeneratorsDraws) {
    const Engine::Random::State saved = Engine::Random::GetState();
    std::vector<int> alone;
    for (int i = 0; i < 8; ++i) alone.push_back(Engine::Random::Range(0, 1000));

    // Back to the state the first loop started from; without this the two lists would differ
    // whatever the generator did.
    Engine::Random::SetState(saved);
    std::vector<int> between;
    for (int i = 0; i < 8; ++i) {
        LevelGenerator::SimpleGenerateLevel(i, 7);
        std::vector<int> l = kList;
        ListUtils::ShuffleWithSeed(l, i);
        ListUtils::Sample(l, ListUtils::SeedRandom());
        between.push_back(Engine::Random::Range(0, 1000));
    }
    EXPECT_EQ(between, alone);
}

// Deals made with the engine's source drawn in between match deals made without.
TEST_F(GeneratorTest, DealIgnoresEngineDraws) {
    RandomUtils::SetSeed(77);
    std::vector<Layout> quiet;
    for (int i = 0; i < 4; ++i) quiet.push_back(Tubes(LevelGenerator::SimpleGenerateLevel(i, 7)));

    // Starts the shuffle generator over, so both loops deal from the same state with the same
    // level numbers.
    RandomUtils::SetSeed(77);
    for (int i = 0; i < 4; ++i) {
        for (int k = 0; k < 3; ++k) {
            RandomHelper::Range(0, 10);
            RandomUtils::Sample(kList);
        }
        // Seeding the engine is a harder test than drawing from it, and the deal must not notice
        // that either.
        MathHelper::SetRandomSeed(i);
        EXPECT_EQ(Tubes(LevelGenerator::SimpleGenerateLevel(i, 7)), quiet[static_cast<std::size_t>(i)]) << "deal " << i;
    }
}

// ---- one seed for all ------------------------------------------------------------------------

TEST_F(GeneratorTest, OneSeedReproducesEverySource) {
    SeedAllRandomSources(42);
    const Snapshot first;
    // Another seed in between, so that the second 42 has to restore the states and cannot pass
    // because nothing had changed.
    SeedAllRandomSources(7);
    SeedAllRandomSources(42);
    const Snapshot again;
    EXPECT_EQ(again.shuffle, first.shuffle);
    EXPECT_EQ(again.sampling, first.sampling);
    EXPECT_EQ(again.engine, first.engine);

    SeedAllRandomSources(43);
    const Snapshot other;
    EXPECT_NE(other.shuffle, first.shuffle);
    EXPECT_NE(other.sampling, first.sampling);
    EXPECT_NE(other.engine, first.engine);
}

TEST_F(GeneratorTest, OneSeedGivesTheSourcesDifferentSequences) {
    // Zero, both signs and the two ends of the 64-bit range: whatever way the three states come
    // from one seed, none of these may make two of them run alike.
    for (std::int64_t seed : {std::int64_t{0}, std::int64_t{1}, std::int64_t{-1}, INT64_MIN, INT64_MAX}) {
        SeedAllRandomSources(seed);
        std::vector<int> shuffle, sampling, engine;
        for (int i = 0; i < 6; ++i) {
            // All three draw from the same range, so equal sequences would show up as equal lists.
            shuffle.push_back(RandomUtils::Rng().Next(0, 1 << 30));
            sampling.push_back(ListUtils::SeedRandom().Next(0, 1 << 30));
            engine.push_back(Engine::Random::Range(0, 1 << 30));
        }
        EXPECT_NE(shuffle, sampling) << seed;
        EXPECT_NE(shuffle, engine) << seed;
        EXPECT_NE(sampling, engine) << seed;
    }
}

TEST_F(GeneratorTest, SeededRunRepeatsLevelsAndEngineDraws) {
    auto run = [] {
        SeedAllRandomSources(123456789);
        std::vector<std::pair<Layout, int>> levels;
        for (int level = 0; level < 3; ++level) {
            const LevelData data = LevelGenerator::SimpleGenerateLevel(level, 9);
            levels.emplace_back(Tubes(data), data.ballToRemove);
        }
        // One engine draw goes along with the levels, so the comparison covers the engine as well.
        return std::make_pair(levels, Engine::Random::Range(0, 1 << 30));
    };
    // Each call seeds for itself, so it does not matter which of the two runs first.
    EXPECT_EQ(run(), run());
}

// ---- RandomUtils -----------------------------------------------------------------------------

class ShuffleKeeps : public GeneratorTest, public ::testing::WithParamInterface<std::vector<int>> {};

TEST_P(ShuffleKeeps, TheSameElements) {
    std::vector<int> list = GetParam();
    RandomUtils::Shuffle(list);
    std::vector<int> expected = GetParam();
    // Sorting both sides leaves only which elements there are and how often, so a lost or doubled
    // ball colour shows even among repeats.
    std::sort(expected.begin(), expected.end());
    std::sort(list.begin(), list.end());
    EXPECT_EQ(list, expected);
}

INSTANTIATE_TEST_SUITE_P(Lists, ShuffleKeeps,
                         ::testing::Values(std::vector<int>{}, std::vector<int>{4}, std::vector<int>{1, 2},
                                           std::vector<int>{0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2},
                                           std::vector<int>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0, -1, -2, -3}));

// There is nothing to swap, so the generator must stay where it is; a wasted draw would shift
// every later deal.
TEST_F(GeneratorTest, ShuffleOfNoneOrOneDrawsNothing) {
    const RandomGenerator before = RandomUtils::Rng();
    std::vector<int> none, one{5};
    RandomUtils::Shuffle(none);
    RandomUtils::Shuffle(one);
    EXPECT_EQ(RandomUtils::Rng(), before);
}

// Every order of three elements comes up equally often. A shuffle that drew from the whole list
// at each step, or never left an element in place, would miss this by far.
TEST_F(GeneratorTest, ShuffleGivesEveryOrderEvenly) {
    // Three elements have 6 orders, so 10000 each are expected with 500 allowed. Drawing from the
    // whole list at each step has 27 equally likely paths, which cannot share out evenly over 6
    // orders: some would get 4 / 27, about 8900, and others 5 / 27, about 11100.
    constexpr int TRIALS = 60000;
    std::map<std::vector<int>, int> orders;
    for (int t = 0; t < TRIALS; ++t) {
        std::vector<int> list{0, 1, 2};
        RandomUtils::Shuffle(list);
        ++orders[list];
    }
    ASSERT_EQ(orders.size(), 6u);
    for (const auto& [order, count] : orders) EXPECT_NEAR(count, TRIALS / 6, TRIALS / 6 / 20);
}

TEST_F(GeneratorTest, SeededShuffleRepeats) {
    std::vector<int> a(20), b(20);
    std::iota(a.begin(), a.end(), 0);
    std::iota(b.begin(), b.end(), 0);
    RandomUtils::SetSeed(5);
    RandomUtils::Shuffle(a);
    // Seeded again because the first shuffle has moved the generator on.
    RandomUtils::SetSeed(5);
    RandomUtils::Shuffle(b);
    EXPECT_EQ(a, b);
}

TEST_F(GeneratorTest, RandomUtilsSampleDrawsFromTheEngineAndReachesEveryElement) {
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        // The state is saved before the draw and put back after it, so the second sample replays
        // the first. The engine thus moves one sample a round, and the loop can still reach every
        // element.
        const Engine::Random::State saved = Engine::Random::GetState();
        const int first = RandomUtils::Sample(kList);
        Engine::Random::SetState(saved);
        ASSERT_EQ(RandomUtils::Sample(kList), first) << "the same engine state picks the same element";
        seen.insert(first);
    }
    EXPECT_EQ(seen, std::set<int>(kList.begin(), kList.end()));
}

// ---- ListUtils -------------------------------------------------------------------------------

TEST_F(GeneratorTest, SeedRandomContinuesTheMostRecentSeed) {
    auto drawsAfterSeed = [](int seed) {
        std::vector<int> list = kList;
        ListUtils::ShuffleWithSeed(list, seed);
        std::vector<int> out;
        // Samples from kList and not from the shuffled copy: the copy's order depends on the
        // shuffle generator and would differ from call to call even with the same seed.
        for (int i = 0; i < 10; ++i) out.push_back(ListUtils::Sample(kList, ListUtils::SeedRandom()));
        return out;
    };
    const auto first = drawsAfterSeed(11);
    ListUtils::Sample(kList, ListUtils::SeedRandom());  // draws in between do not carry over
    EXPECT_EQ(drawsAfterSeed(11), first);
    EXPECT_NE(drawsAfterSeed(12), first);
}

TEST_F(GeneratorTest, ShuffleWithSeedDealsFromTheShuffleGeneratorNotTheSeed) {
    std::vector<int> base(20);
    std::iota(base.begin(), base.end(), 0);
    auto shuffled = [&](int seed) {
        std::vector<int> list = base;
        ListUtils::ShuffleWithSeed(list, seed);
        return list;
    };
    const auto a = shuffled(4);
    // Twenty elements have so many orders that a repeat by chance can be ruled out.
    EXPECT_NE(shuffled(4), a) << "the same seed shuffles anew";

    // Reset before each of the two shuffles, so the seed argument is the one thing that differs
    // between them; equal orders then show that it plays no part in the shuffle.
    RandomUtils::SetSeed(1);
    const auto b = shuffled(4);
    RandomUtils::SetSeed(1);
    EXPECT_EQ(shuffled(5), b) << "another seed, the same shuffle generator: the same order";
}

TEST_F(GeneratorTest, ListSampleDrawsFromTheGivenGenerator) {
    RandomGenerator own(3);
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        // Copied before the draw, as sampling advances the generator. The copy must then give the
        // same element and end in the same state, which shows that nothing but the given generator
        // was used.
        RandomGenerator copy = own;
        const int v = ListUtils::Sample(kList, own);
        EXPECT_EQ(ListUtils::Sample(kList, copy), v);
        EXPECT_EQ(copy, own);
        seen.insert(v);
    }
    EXPECT_EQ(seen, std::set<int>(kList.begin(), kList.end()));
}

TEST_F(GeneratorTest, SamplingAnEmptyListThrowsWithoutDrawing) {
    const std::vector<int> empty;
    const Snapshot before;
    // The inner catch checks the message and throws again, so that the outer check still sees the
    // exception type.
    EXPECT_THROW(
        {
            try {
                ListUtils::Sample(empty, ListUtils::SeedRandom());
            } catch (const std::out_of_range& e) {
                EXPECT_STREQ(e.what(), "ListUtils.Sample: the list is empty");
                throw;
            }
        },
        std::out_of_range);
    EXPECT_THROW(RandomUtils::Sample(empty), std::out_of_range);
    // Both calls must find the list empty before they draw; otherwise a failed sample would shift
    // the later sequence.
    EXPECT_EQ(Moved(before), 0u);
}

// ---- RandomHelper ----------------------------------------------------------------------------

struct IntRangeCase {
    int min;
    int max;
};

class HelperRange : public GeneratorTest, public ::testing::WithParamInterface<IntRangeCase> {};

TEST_P(HelperRange, IntStaysBelowMaxAndReachesBothEnds) {
    const auto [min, max] = GetParam();
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = RandomHelper::Range(min, max);
        ASSERT_GE(v, min);
        ASSERT_LT(v, max);
        seen.insert(v);
    }
    // The upper bound is left out of the range, so the largest value seen is max - 1; for {0, 1}
    // both ends are 0.
    EXPECT_EQ(*seen.begin(), min);
    EXPECT_EQ(*seen.rbegin(), max - 1);
}

INSTANTIATE_TEST_SUITE_P(Ranges, HelperRange, ::testing::Values(IntRangeCase{0, 1}, IntRangeCase{0, 6}, IntRangeCase{-3, 3}));

// An upper bound that is left out would make 4 to 4 an empty range; the lower end is returned
// instead.
TEST_F(GeneratorTest, HelperRangeOfEqualEndsGivesThatValue) {
    EXPECT_EQ(RandomHelper::Range(4, 4), 4);
    EXPECT_EQ(RandomHelper::Range(2.5f, 2.5f), 2.5f);
}

TEST_F(GeneratorTest, HelperFloatRangeStaysInsideBothEnds) {
    // Both start outside the range on the wrong side, so the first draw replaces them.
    float lo = 10.0f, hi = -10.0f;
    for (int i = 0; i < 5000; ++i) {
        const float v = RandomHelper::Range(-1.0f, 1.0f);
        ASSERT_GE(v, -1.0f);
        // Unlike the int form, the float form may return its upper end.
        ASSERT_LE(v, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    // The lowest hundredth is 1 / 200 of the range, so 5000 draws practically never miss it; the
    // same holds at the top.
    EXPECT_LT(lo, -0.99f);
    EXPECT_GT(hi, 0.99f);
}

}  // namespace
}  // namespace generatortest
