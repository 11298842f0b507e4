#pragma once
// Shuffles and uniform picks.
//
//   Shuffle(list)   in place, Fisher-Yates from the end, drawing from the shuffle generator Rng()
//   Sample(list)    an element at an index drawn from the engine's shared source (Engine::Random);
//                   throws std::out_of_range on an empty list, before drawing
//   Rng()           the process-wide shuffle generator `rng`: seeded from the clock once per
//                   process, so every shuffle deals anew unless SetSeed() fixed the sequence
//   SetSeed(seed)   restarts `rng` from a seed, for reproducible runs and tests
//
// `rng` is its own source: shuffling never moves the engine's source or the sampling generator
// of ListUtils, and drawing from those never moves `rng`.

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "board/generator/RandomGenerator.h"
#include "platform/scene/Random.h"

class RandomUtils {
public:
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

    template <class T>
    static const T& Sample(const std::vector<T>& list) {
        if (list.empty()) throw std::out_of_range("RandomUtils.Sample: the list is empty");
        return list[static_cast<std::size_t>(Engine::Random::Range(0, static_cast<std::int32_t>(list.size())))];
    }
    // The answer refers into the list, so a temporary list is refused.
    template <class T>
    static const T& Sample(const std::vector<T>&&) = delete;

    static RandomGenerator& Rng();
    static void SetSeed(std::uint64_t seed);
};
