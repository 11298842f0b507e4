#pragma once
// Ranges drawn from the engine's shared source (Engine::Random), for screens and effects.

#include <cstdint>

class RandomHelper {
public:
    static std::int32_t Range(std::int32_t minInclusive, std::int32_t maxExclusive);  // [min, max); min when equal
    static float Range(float minInclusive, float maxInclusive);                       // [min, max], both ends included
};
