/*
 * Spreads one seed over three generators. The SplitMix64 calls share one local state, so their
 * order fixes which source gets which value.
 */
#include "board/generator/RandomSeeds.h"

#include "board/generator/ListUtils.h"
#include "board/generator/RandomUtils.h"
#include "platform/scene/Random.h"

std::uint64_t SplitMix64(std::uint64_t& state) {
    state += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state;
    z = (z ^ (z >> 30u)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27u)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31u);
}

void SeedAllRandomSources(std::int64_t seed) {
    // A negative seed wraps modulo 2^64: -1 starts from the largest 64-bit value.
    auto state = static_cast<std::uint64_t>(seed);
    const std::uint64_t engineSeed = SplitMix64(state);
    const std::uint64_t shuffleSeed = SplitMix64(state);
    const std::uint64_t samplingSeed = SplitMix64(state);
    Engine::Random::InitState(static_cast<std::int32_t>(static_cast<std::uint32_t>(engineSeed)));
    RandomUtils::SetSeed(shuffleSeed);
    ListUtils::SetSeed(samplingSeed);
}
