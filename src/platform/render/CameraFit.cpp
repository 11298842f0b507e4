#include "platform/render/CameraFit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"

namespace Render {

namespace {

constexpr float LOWEST = -std::numeric_limits<float>::infinity();

struct Axis {
    float offset;    // where the camera's axis crosses, along this screen axis
    float distance;  // the distance back from the box's centre this axis needs
};

// One screen axis: corners at (s, z) in camera units relative to the box centre, seen within
// slope `t` (tan of the half angle, margin taken off). The camera's distance D and sideways
// offset o must keep |s - o| <= (z + D) t for every corner; both extremes touching is the least D.
Axis FitAxis(const std::array<glm::vec2, 8>& corners, float t) {
    float high = LOWEST, low = LOWEST;
    for (const glm::vec2& c : corners) {
        high = std::max(high, c.x / t - c.y);
        low = std::max(low, -c.x / t - c.y);
    }
    return {t * (high - low) / 2.0f, (high + low) / 2.0f};
}

// Sum of the highest and the lowest projected coordinate: zero when the box is centred.
float Imbalance(const std::array<glm::vec2, 8>& corners, float offset, float distance) {
    float high = LOWEST, low = std::numeric_limits<float>::infinity();
    for (const glm::vec2& c : corners) {
        const float p = (c.x - offset) / (c.y + distance);
        high = std::max(high, p);
        low = std::min(low, p);
    }
    return high + low;
}

// The offset that centres an axis at a distance larger than it needs (its slack split evenly
// in projection). The imbalance falls as the offset grows, so halving the range finds it.
float CentreAxis(const std::array<glm::vec2, 8>& corners, float distance, float span) {
    float lo = -span, hi = span;
    for (int i = 0; i < 60; ++i) {
        const float mid = (lo + hi) / 2.0f;
        (Imbalance(corners, mid, distance) > 0.0f ? lo : hi) = mid;
    }
    return (lo + hi) / 2.0f;
}

}  // namespace

CameraPose FitView(const Bounds& bounds, const glm::vec3& direction, float fieldOfView, float aspect, float margin) {
    const glm::vec3 forward = glm::normalize(direction);
    const glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), forward));  // left-handed
    const glm::vec3 up = glm::cross(forward, right);
    const glm::vec3 centre = (bounds.min + bounds.max) * 0.5f;

    const float keep = 1.0f - std::clamp(margin, 0.0f, 0.95f);
    const float ty = std::tan(glm::radians(fieldOfView) / 2.0f) * keep;
    const float tx = ty * aspect;

    std::array<glm::vec2, 8> across{}, along{};  // (screen coordinate, depth) per corner
    float nearest = 0.0f;
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner{(i & 1) ? bounds.max.x : bounds.min.x, (i & 2) ? bounds.max.y : bounds.min.y,
                               (i & 4) ? bounds.max.z : bounds.min.z};
        const glm::vec3 d = corner - centre;
        const float depth = glm::dot(d, forward);
        across[static_cast<std::size_t>(i)] = {glm::dot(d, right), depth};
        along[static_cast<std::size_t>(i)] = {glm::dot(d, up), depth};
        nearest = std::max(nearest, -depth);
    }

    const Axis h = FitAxis(across, tx);
    const Axis v = FitAxis(along, ty);
    // Every corner stays in front of the camera, however small the box.
    const float distance = std::max({h.distance, v.distance, nearest + 0.5f});
    const float span = glm::length(bounds.max - bounds.min) + 1.0f;
    // The axis that sets the distance is centred by its own fit; the other one has room to spare.
    const float x = distance == h.distance ? h.offset : CentreAxis(across, distance, span);
    const float y = distance == v.distance ? v.offset : CentreAxis(along, distance, span);

    const glm::vec3 aim = centre + x * right + y * up;
    return {aim - distance * forward, aim};
}

bool FitCamera::Refit() {
    if (!bounds) return false;
    Camera* camera = GetComponent<Camera>();
    if (!camera) return false;
    const std::optional<Bounds> box = bounds();
    if (!box) return false;
    const Fitted now{box->min, box->max, viewDirection, camera->fieldOfView, camera->aspect, margin};
    if (m_Fitted && *m_Fitted == now) return false;
    const CameraPose pose = FitView(*box, viewDirection, camera->fieldOfView, camera->aspect, margin);
    transform().SetPosition(pose.position);
    camera->target = pose.target;
    m_Fitted = now;
    return true;
}

}  // namespace Render
