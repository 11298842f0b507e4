#include "app/SceneAnchors.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "app/BoardCamera.h"
#include "board/LevelSprite.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"

namespace app {

void ViewBackdrop::Place() {
    const Render::Camera* camera = Render::Camera::Main();
    if (!camera) return;
    const glm::vec3 forward = camera->Forward();
    const glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), forward));
    const glm::vec3 up = glm::cross(forward, right);
    const float halfHeight = distance * std::tan(glm::radians(camera->fieldOfView) * 0.5f);
    const float halfWidth = halfHeight * camera->aspect;
    const float middle = (bottom + top) * 0.5f;

    Engine::Transform& t = transform();
    t.SetPosition(camera->Position() + forward * distance + up * (halfHeight * middle));
    // Local +z along the view, local +y up the screen (Euler order Z-X-Y: pitch about x, then yaw).
    const float pitch = glm::degrees(std::asin(glm::clamp(-forward.y, -1.0f, 1.0f)));
    const float yaw = glm::degrees(std::atan2(forward.x, forward.z));
    t.SetLocalEulerAngles({pitch, yaw, 0.0f});
    t.SetLocalScale({2.0f * halfWidth * overscan, halfHeight * (top - bottom), 1.0f});
}

void TubeAnchor::Place() {
    if (!board) return;
    TubeSprite* tube = board->Tube(tubeIndex);
    if (!tube) return;
    // Over the lift point, not the mouth: the pointer must never hide the ball it asks the player
    // to move. A ball is one unit across.
    const float above = std::max(tube->LiftPosition().y + 0.5f, tube->transform().Position().y + Render::TubeShape::TOP);
    transform().SetPosition(glm::vec3(tube->transform().Position().x, above + height, tube->transform().Position().z));
}

void BoardAnchor::Place() {
    if (!board) return;
    if (auto box = BoardViewBounds(*board)) transform().SetPosition((box->min + box->max) * 0.5f + offset);
}

}  // namespace app
