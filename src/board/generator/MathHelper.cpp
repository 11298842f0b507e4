/*
 * Small numeric helpers that keep no state of their own: clamping and vector arithmetic are done
 * here, while seeding and weighted picks are handed on to Engine::Random and RatioHelper.
 */
#include "board/generator/MathHelper.h"

#include "framework/helpers/RatioHelper.h"
#include "platform/scene/Random.h"

std::int32_t MathHelper::ClampInt(std::int32_t value, std::int32_t min, std::int32_t max) {
    // The order decides crossed bounds: value 4 with min 5 and max 3 rises to 5, then drops to 3.
    if (value < min) value = min;
    if (value > max) value = max;
    return value;
}

glm::vec3 MathHelper::DivideVector(const glm::vec3& a, const glm::vec3& b) { return a / b; }

glm::vec3 MathHelper::MultiplyVector(const glm::vec3& a, const glm::vec3& b) { return a * b; }

void MathHelper::SetRandomSeed(std::int32_t seed) { Engine::Random::InitState(seed); }

std::int32_t MathHelper::GetRandomIndexByRatioList(std::span<const std::int32_t> ratio, std::int32_t itemLength) {
    return RatioHelper::GetRandomIndexByRatioList(ratio, itemLength);
}

std::int32_t MathHelper::GetRandomIndexByRatioList(std::span<const float> ratio, std::int32_t itemLength) {
    return RatioHelper::GetRandomIndexByRatioList(ratio, itemLength);
}
