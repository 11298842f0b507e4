/*
 * Runs one xorshift generator shared by the whole process and shapes its 32-bit outputs into
 * integers and floats. Each draw advances the same static state, so an extra call anywhere shifts
 * the values later callers get.
 */
#include "platform/scene/Random.h"

namespace Engine {

void Random::InitState(std::int32_t seed) {
    constexpr std::uint32_t MT = 1812433253u;
    s_State[0] = static_cast<std::uint32_t>(seed);
    // The + 1 keeps seed 0 from filling the state with zeros: it gives 0, 1, 1812433254 and so on.
    for (int i = 1; i < 4; ++i) s_State[i] = MT * s_State[i - 1] + 1u;
}

void Random::SetState(const State& state) {
    s_State = state;
    // An all-zero state would only ever produce zeros.
    if (s_State[0] == 0 && s_State[1] == 0 && s_State[2] == 0 && s_State[3] == 0) s_State[3] = 1u;
}

std::uint32_t Random::Next() {
    std::uint32_t t = s_State[0];
    t ^= t << 11;
    t ^= t >> 8;
    s_State[0] = s_State[1];
    s_State[1] = s_State[2];
    s_State[2] = s_State[3];
    s_State[3] = s_State[3] ^ (s_State[3] >> 19) ^ t;
    return s_State[3];
}

std::int32_t Random::Range(std::int32_t minInclusive, std::int32_t maxExclusive) {
    if (minInclusive == maxExclusive) return minInclusive;
    // A reversed range draws from (max, min], as callers of such engines expect.
    const bool reversed = maxExclusive < minInclusive;
    const std::int64_t lo = reversed ? maxExclusive : minInclusive;
    // Range(5, 2) has span 3, so offsets 0 to 2 give 5, 4 and 3. The widening matters: the full
    // int32 range spans 4294967295.
    const std::int64_t span = reversed ? std::int64_t{minInclusive} - maxExclusive
                                       : std::int64_t{maxExclusive} - minInclusive;
    const auto offset = static_cast<std::int64_t>(Next() % static_cast<std::uint64_t>(span));
    return static_cast<std::int32_t>(reversed ? std::int64_t{minInclusive} - offset : lo + offset);
}

float Random::Value() {
    // Keeps 23 bits and divides by their maximum, so both 0 and 1 can come out.
    return static_cast<float>(Next() & 0x7FFFFFu) / static_cast<float>(0x7FFFFFu);
}

float Random::Range(float minInclusive, float maxInclusive) {
    const float t = Value();
    return minInclusive + (maxInclusive - minInclusive) * t;
}

}  // namespace Engine
