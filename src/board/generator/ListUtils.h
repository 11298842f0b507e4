#pragma once
// List helpers with a seeded sampling generator, SeedRandom(): seeded from the clock on first
// use and replaced by every seeded shuffle, so it continues the sequence of the most recent seed.

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "board/generator/RandomGenerator.h"
#include "board/generator/RandomUtils.h"

class ListUtils {
public:
    // Replaces SeedRandom() with a generator seeded with `seed`, then shuffles with
    // RandomUtils::Shuffle. The shuffle itself draws from the shuffle generator, not from the
    // seed: only the later samples from SeedRandom() follow the seed.
    template <class T>
    static void ShuffleWithSeed(std::vector<T>& list, std::int32_t seed) {
        SetSeed(static_cast<std::uint64_t>(std::int64_t{seed}));
        RandomUtils::Shuffle(list);
    }

    // list[random.Next(0, count)]; throws std::out_of_range on an empty list, before drawing.
    template <class T>
    static const T& Sample(const std::vector<T>& list, RandomGenerator& random) {
        if (list.empty()) throw std::out_of_range("ListUtils.Sample: the list is empty");
        return list[static_cast<std::size_t>(random.Next(0, static_cast<std::int32_t>(list.size())))];
    }
    // The answer refers into the list, so a temporary list is refused.
    template <class T>
    static const T& Sample(const std::vector<T>&&, RandomGenerator&) = delete;

    static RandomGenerator& SeedRandom();    // the sampling generator
    static void SetSeed(std::uint64_t seed);  // replaces SeedRandom() as a seeded shuffle would
};
