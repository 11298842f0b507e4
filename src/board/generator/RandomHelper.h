#pragma once
// Ranges drawn from the engine's shared source (Engine::Random), for screens and effects.
//
//   Range(int min, int max)       [min, max); min when the two are equal
//   Range(float min, float max)   [min, max], both ends included

#include <cstdint>

class RandomHelper {
public:
    static std::int32_t Range(std::int32_t minInclusive, std::int32_t maxExclusive);
    static float Range(float minInclusive, float maxInclusive);
};
