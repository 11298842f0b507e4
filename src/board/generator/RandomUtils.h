#pragma once
// Shuffles and uniform picks. The shuffle generator Rng() is its own source: shuffling never
// moves the engine's source or the sampling generator of ListUtils, and drawing from those never
// moves Rng().

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "board/generator/RandomGenerator.h"
#include "platform/scene/Random.h"

class RandomUtils {
public:
    // In place, Fisher-Yates from the end, drawing from the shuffle generator Rng().
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        RandomGenerator& rng = Rng();
        auto n = static_cast<std::int32_t>(list.size());
        while (n > 1) {
            const std::int32_t k = rng.Next(n);
            --n;
            std::iter_swap(list.begin() + k, list.begin() + n);
        }
    }

    // An element at an index drawn from the engine's shared source (Engine::Random); throws
    // std::out_of_range on an empty list, before drawing.
    template <class T>
    static const T& Sample(const std::vector<T>& list) {
        if (list.empty()) throw std::out_of_range("RandomUtils.Sample: the list is empty");
        return list[static_cast<std::size_t>(Engine::Random::Range(0, static_cast<std::int32_t>(list.size())))];
    }
    // The answer refers into the list, so a temporary list is refused.
    template <class T>
    static const T& Sample(const std::vector<T>&&) = delete;

    // The process-wide shuffle generator: seeded from the clock once per process, so every
    // shuffle deals anew unless SetSeed() fixed the sequence.
    static RandomGenerator& Rng();
    static void SetSeed(std::uint64_t seed);  // restarts Rng() from a seed, for reproducible runs and tests
};
