/*
 * Turns a camera's transform and target into view and projection matrices, and world points into
 * window pixels. View takes its direction from Forward, which starts at Position; nothing is
 * cached, so a moved object or target shows on the next call.
 */
#include "platform/render/Camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/scene/World.h"

namespace Render {

namespace {
constexpr glm::vec3 WORLD_UP{0.0f, 1.0f, 0.0f};
}

glm::vec3 Camera::Position() const { return gameObject() ? transform().Position() : glm::vec3(0.0f); }

glm::vec3 Camera::Forward() const {
    const glm::vec3 d = target - Position();
    const float length = glm::length(d);
    // A target at the camera's own position gives no direction, so +z stands in and the division
    // by zero is avoided.
    return length > 1e-6f ? d / length : glm::vec3(0.0f, 0.0f, 1.0f);
}

glm::mat4 Camera::View() const {
    const glm::vec3 eye = Position();
    const glm::vec3 forward = Forward();
    // Looking straight up or down, world up gives no right vector: take z as up instead.
    const glm::vec3 up = std::abs(glm::dot(forward, WORLD_UP)) > 0.999f ? glm::vec3(0, 0, 1) : WORLD_UP;
    return glm::lookAtLH(eye, eye + forward, up);
}

glm::mat4 Camera::Projection() const {
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect > 0.0f ? aspect : 1.0f, nearClip, farClip);
}

Camera* Camera::Main() {
    for (Camera* camera : Engine::World::Instance().FindObjectsOfType<Camera>())
        if (camera->Enabled()) return camera;
    return nullptr;
}

glm::vec3 WorldToPixel(const glm::mat4& viewProjection, const glm::vec3& world, const glm::vec2& size) {
    const glm::vec4 clip = viewProjection * glm::vec4(world, 1.0f);
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    // Pixel y grows downwards, hence the flipped sign: in a 100 x 200 viewport, ndc (0, 1) lands
    // on (50, 0).
    return {(ndc.x * 0.5f + 0.5f) * size.x, (0.5f - ndc.y * 0.5f) * size.y, ndc.z};
}

}  // namespace Render
