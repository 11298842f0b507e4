#pragma once
// A small seeded generator for the level deal and the level's sampled colour: PCG32 (O'Neill's
// permuted congruential generator, XSH-RR output, 64-bit state, 2^64 period per stream). The
// seed picks both the starting state and the stream through a splitmix64 mix, so neighbouring
// seeds (level 7, level 8) give unrelated sequences. Bounded draws use Lemire's multiply-shift
// with rejection, so they carry no modulo bias.
//
//   RandomGenerator r(42);
//   r.Next(3, 7);   // 3, 4, 5 or 6
//   r.Next(10);     // 0 .. 9
//
// Not thread-safe; every user runs on the main thread. Copies continue the same sequence.

#include <cstdint>

class RandomGenerator {
public:
    explicit RandomGenerator(std::uint64_t seed);

    // A generator seeded from the clock; `salt` keeps generators made in the same tick apart.
    static RandomGenerator FromClock(std::uint64_t salt);

    std::int32_t Next(std::int32_t minInclusive, std::int32_t maxExclusive);  // [min, max); min when max <= min
    std::int32_t Next(std::int32_t maxExclusive);                             // [0, max); 0 when max <= 0
    std::uint32_t NextUInt32();                                               // every 32-bit value

    bool operator==(const RandomGenerator&) const = default;

private:
    std::uint32_t Bounded(std::uint32_t range);  // [0, range), range >= 1

    std::uint64_t m_State = 0;
    std::uint64_t m_Increment = 1;  // odd; selects the stream
};
