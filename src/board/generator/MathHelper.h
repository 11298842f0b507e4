#pragma once
// Small numeric helpers.

#include <cstdint>
#include <span>

#include <glm/vec3.hpp>

class MathHelper {
public:
    // Raised to min first, then lowered to max (so max wins when min > max).
    static std::int32_t ClampInt(std::int32_t value, std::int32_t min, std::int32_t max);
    static glm::vec3 DivideVector(const glm::vec3& a, const glm::vec3& b);    // component-wise; x / 0 is inf
    static glm::vec3 MultiplyVector(const glm::vec3& a, const glm::vec3& b);  // component-wise
    static void SetRandomSeed(std::int32_t seed);                             // re-seeds Engine::Random
    // RatioHelper's weighted pick (framework/helpers): an index drawn with the weights of `ratio`
    // from the engine's shared source: index i comes with chance ratio[i] / sum, weights of 0 or
    // less never. A uniform index in [0, itemLength) instead when `ratio` is empty, when the
    // weights do not sum to a positive finite number (a warning is logged) or when rounding
    // leaves the draw past the last weight. Throws std::invalid_argument when that uniform pick
    // is needed and itemLength < 1: there is nothing to pick.
    static std::int32_t GetRandomIndexByRatioList(std::span<const std::int32_t> ratio, std::int32_t itemLength);
    static std::int32_t GetRandomIndexByRatioList(std::span<const float> ratio, std::int32_t itemLength);
};
