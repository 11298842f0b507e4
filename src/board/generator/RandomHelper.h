#pragma once
// Ranges drawn from the engine's shared source (Engine::Random), for screens and effects. The
// whole-number range gives min when min and max are equal.

#include <cstdint>

class RandomHelper {
public:
    static std::int32_t Range(std::int32_t minInclusive, std::int32_t maxExclusive);  // [min, max)
    static float Range(float minInclusive, float maxInclusive);                       // [min, max]
};
