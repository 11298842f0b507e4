/*
 * Turns a touched pixel into a world-space ray and finds the nearest tap target along it.
 * HitTapBox meets the ray with the plane of a target's box, then checks the hit point against the
 * half extents. Its distances can be compared between targets because they are measured along the
 * same ray.
 */
#include "platform/input/TapRay.h"

#include <cmath>
#include <limits>

#include "platform/input/TapTarget.h"
#include "platform/scene/World.h"

namespace Input {

Ray PixelToRay(const glm::mat4& viewProjection, const glm::vec2& pixel, const glm::vec2& size) {
    const glm::mat4 inverse = glm::inverse(viewProjection);
    // Maps the pixel to -1..1 with y turned upwards: in an 800 by 600 viewport, pixel (200, 150)
    // gives x = -0.5 and y = 0.5.
    const float x = pixel.x / size.x * 2.0f - 1.0f;
    const float y = 1.0f - pixel.y / size.y * 2.0f;
    glm::vec4 nearPoint = inverse * glm::vec4(x, y, -1.0f, 1.0f);
    glm::vec4 farPoint = inverse * glm::vec4(x, y, 1.0f, 1.0f);
    // A perspective inverse leaves w other than 1, so both points are divided before they are
    // subtracted.
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    return {glm::vec3(nearPoint), glm::normalize(glm::vec3(farPoint - nearPoint))};
}

std::optional<float> HitTapBox(const Ray& ray, const glm::vec3& centre, float halfWidth, float halfHeight) {
    constexpr float EPSILON = 1e-6f;
    // The box turns about y towards the viewer; seen from straight above it lies flat instead.
    glm::vec3 normal = centre - ray.origin;
    normal.y = 0.0f;
    const bool upright = glm::length(normal) > EPSILON;
    normal = upright ? glm::normalize(normal) : glm::vec3(0.0f, 1.0f, 0.0f);

    const float facing = glm::dot(ray.direction, normal);
    if (std::abs(facing) < EPSILON) return std::nullopt;  // the ray runs along the box
    const float t = glm::dot(centre - ray.origin, normal) / facing;
    if (t < 0.0f) return std::nullopt;

    const glm::vec3 offset = ray.origin + t * ray.direction - centre;
    // The box's width direction, level and at right angles to the normal; a flat box has its width
    // along x and its height along z.
    const glm::vec3 across = upright ? glm::vec3(-normal.z, 0.0f, normal.x) : glm::vec3(1.0f, 0.0f, 0.0f);
    const float u = glm::dot(offset, across);
    const float v = upright ? offset.y : offset.z;
    if (std::abs(u) > halfWidth || std::abs(v) > halfHeight) return std::nullopt;
    return t;
}

TapTarget* PickTapTarget(const Ray& ray, const std::vector<TapTarget*>& targets) {
    TapTarget* best = nullptr;
    float nearest = std::numeric_limits<float>::infinity();
    for (TapTarget* target : targets) {
        if (!target || !target->IsActiveAndEnabled() || target->IsDestroyPending()) continue;
        auto t = HitTapBox(ray, target->transform().Position(), target->halfWidth, target->halfHeight);
        // Strictly nearer, so of two targets at the same distance the earlier in the list wins.
        if (t && *t < nearest) {
            nearest = *t;
            best = target;
        }
    }
    return best;
}

TapTarget* PickTapTarget(const Ray& ray) {
    return PickTapTarget(ray, Engine::World::Instance().FindObjectsOfType<TapTarget>());
}

}  // namespace Input
