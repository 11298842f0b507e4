#include "board/generator/RandomGenerator.h"

#include <atomic>
#include <chrono>

#include "board/generator/RandomSeeds.h"

namespace {
constexpr std::uint64_t PCG_MULTIPLIER = 6364136223846793005ull;
}

RandomGenerator::RandomGenerator(std::uint64_t seed) {
    // The reference PCG32 seeding: state and stream from the seed, then two steps so the first
    // output already depends on both.
    std::uint64_t mix = seed;
    const std::uint64_t initState = SplitMix64(mix);
    const std::uint64_t initStream = SplitMix64(mix);
    m_State = 0;
    m_Increment = (initStream << 1u) | 1u;
    NextUInt32();
    m_State += initState;
    NextUInt32();
}

RandomGenerator RandomGenerator::FromClock(std::uint64_t salt) {
    // Two generators asked for in the same clock tick still differ by the counter.
    static std::atomic<std::uint64_t> s_Counter{0};
    const auto ticks = static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
    std::uint64_t mix = ticks ^ (salt * 0x9E3779B97F4A7C15ull) ^ (s_Counter.fetch_add(1) << 48u);
    return RandomGenerator(SplitMix64(mix));
}

std::uint32_t RandomGenerator::NextUInt32() {
    const std::uint64_t old = m_State;
    m_State = old * PCG_MULTIPLIER + m_Increment;
    const auto xorShifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rotation = static_cast<std::uint32_t>(old >> 59u);
    return (xorShifted >> rotation) | (xorShifted << ((32u - rotation) & 31u));
}

std::uint32_t RandomGenerator::Bounded(std::uint32_t range) {
    std::uint64_t product = std::uint64_t{NextUInt32()} * range;
    auto low = static_cast<std::uint32_t>(product);
    if (low < range) {
        // Reject the few products that would make some results more likely than others.
        const std::uint32_t threshold = (0u - range) % range;
        while (low < threshold) {
            product = std::uint64_t{NextUInt32()} * range;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<std::uint32_t>(product >> 32u);
}

std::int32_t RandomGenerator::Next(std::int32_t minInclusive, std::int32_t maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const auto span = static_cast<std::uint32_t>(std::int64_t{maxExclusive} - minInclusive);
    return static_cast<std::int32_t>(std::int64_t{minInclusive} + Bounded(span));
}

std::int32_t RandomGenerator::Next(std::int32_t maxExclusive) { return Next(0, maxExclusive); }
