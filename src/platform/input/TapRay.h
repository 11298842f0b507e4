#pragma once
// From a touch on the screen to the tap target under it: a ray from the camera through the
// pixel, tested against each target's tap box. Pure functions, so the maths runs without a window.
//
// A tap box is an upright rectangle around its object's world position, halfWidth across and
// halfHeight along world y, turned about y to face the ray's origin. Tubes stand upright, so the
// box keeps their shape from any camera above or in front of the board.

#include <optional>
#include <vector>

#include <glm/glm.hpp>

namespace Input {

class TapTarget;

struct Ray {
    glm::vec3 origin{0.0f};                  // on the camera's near plane
    glm::vec3 direction{0.0f, 0.0f, 1.0f};   // unit, away from the camera
};

// The ray under a pixel of a viewport `size` pixels large, origin at its top-left corner, y down.
Ray PixelToRay(const glm::mat4& viewProjection, const glm::vec2& pixel, const glm::vec2& size);

// Distance along the ray to a tap box at `centre`; nothing when the ray misses it or the box is behind.
std::optional<float> HitTapBox(const Ray& ray, const glm::vec3& centre, float halfWidth, float halfHeight);

// The nearest target the ray hits; a switched-off or hidden target takes nothing and hides
// nothing behind it.
TapTarget* PickTapTarget(const Ray& ray, const std::vector<TapTarget*>& targets);
TapTarget* PickTapTarget(const Ray& ray);  // among every active target in the world

}  // namespace Input
