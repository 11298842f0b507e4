#pragma once
// The camera the renderer draws through and the input path casts rays from.
//
// The scene is left-handed, as the board is laid out: x to the right, y up, and a camera looks
// along +z, so at a camera in front of the board (negative z) looking at it, larger x is further
// right on screen and the farther row (larger z) shows higher up.

#include <glm/glm.hpp>

#include "platform/scene/Component.h"

namespace Render {

class Camera : public Engine::Cloneable<Camera> {
public:
    glm::vec3 target{0.0f};        // world point the camera looks at; it stands at its transform
    float fieldOfView = 40.0f;     // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 200.0f;
    glm::vec4 clearColor{0.0f, 0.0f, 0.0f, 1.0f};
    float aspect = 9.0f / 16.0f;   // width / height of the view; the renderer keeps it current

    glm::vec3 Position() const;
    glm::vec3 Forward() const;  // unit vector from the camera towards its target
    glm::mat4 View() const;
    glm::mat4 Projection() const;
    glm::mat4 ViewProjection() const { return Projection() * View(); }

    // The camera things are seen through: the first active, enabled one in tree order.
    static Camera* Main();
};

// The pixel a world point lands on, and its depth in normalised device units (-1 near, 1 far).
// Pixels have their origin at the top-left corner of a viewport `size` pixels large, y growing
// downwards, as window cursors report them (Input::PixelToRay is the way back).
glm::vec3 WorldToPixel(const glm::mat4& viewProjection, const glm::vec3& world, const glm::vec2& size);

}  // namespace Render
