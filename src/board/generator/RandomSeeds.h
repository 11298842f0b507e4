#pragma once
// Seeds for the three random sources, derived from one number so a headless run with --seed S
// repeats itself exactly.

#include <cstdint>

// One step of splitmix64 (Steele, Lea, Flood): advances state and returns a well-mixed 64-bit
// value; consecutive steps are unrelated.
std::uint64_t SplitMix64(std::uint64_t& state);

// Seeds, from three consecutive splitmix64 steps starting at seed: 1. the engine's shared source
// (Engine::Random, low 32 bits), 2. the shuffle generator of RandomUtils, 3. the first sampling
// generator of ListUtils (until a seeded shuffle replaces it). The values differ from each
// other, so no two sources run the same sequence.
void SeedAllRandomSources(std::int64_t seed);
