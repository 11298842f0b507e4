/*
 * Both overloads forward their bounds unchanged to the engine; the argument types pick whole
 * numbers or floats.
 */
#include "board/generator/RandomHelper.h"

#include "platform/scene/Random.h"

std::int32_t RandomHelper::Range(std::int32_t minInclusive, std::int32_t maxExclusive) {
    return Engine::Random::Range(minInclusive, maxExclusive);
}

float RandomHelper::Range(float minInclusive, float maxInclusive) {
    return Engine::Random::Range(minInclusive, maxInclusive);
}
