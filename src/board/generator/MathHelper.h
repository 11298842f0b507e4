#pragma once
// Small numeric helpers.
//
//   ClampInt(value, min, max)              raised to min first, then lowered to max (so max wins
//                                          when min > max)
//   DivideVector(a, b), MultiplyVector     component-wise; division follows IEEE (x / 0 is inf)
//   SetRandomSeed(seed)                    re-seeds the engine's shared source
//   GetRandomIndexByRatioList(ratio, n)    RatioHelper's weighted pick (framework/helpers): an index drawn with the weights of `ratio` from the
//                                          engine's shared source: index i comes with chance
//                                          ratio[i] / sum, weights of 0 or less never. A uniform
//                                          index in [0, n) instead when `ratio` is empty, when
//                                          the weights do not sum to a positive finite number
//                                          (a warning is logged) or when rounding leaves the
//                                          draw past the last weight. Throws
//                                          std::invalid_argument when that uniform pick is
//                                          needed and n < 1: there is nothing to pick.

#include <cstdint>
#include <span>

#include <glm/vec3.hpp>

class MathHelper {
public:
    static std::int32_t ClampInt(std::int32_t value, std::int32_t min, std::int32_t max);
    static glm::vec3 DivideVector(const glm::vec3& a, const glm::vec3& b);
    static glm::vec3 MultiplyVector(const glm::vec3& a, const glm::vec3& b);
    static void SetRandomSeed(std::int32_t seed);
    static std::int32_t GetRandomIndexByRatioList(std::span<const std::int32_t> ratio, std::int32_t itemLength);
    static std::int32_t GetRandomIndexByRatioList(std::span<const float> ratio, std::int32_t itemLength);
};
