#include "app/SceneAnchors.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "app/BoardCamera.h"
#include "board/BallSprite.h"
#include "board/LevelSprite.h"
#include "game/screens/TutorialLevel.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/RectTransform.h"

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

float TubePointer::Reach() {
    const float lean = glm::radians(LEAN);
    const float shape = Render::PointerShape::HEIGHT * std::cos(lean) + Render::PointerShape::HEAD_RADIUS * std::sin(lean);
    return SCALE * shape + TutorialLevel::POINTER_BOB_HEIGHT;
}

void TubeAnchor::Place() {
    if (!board) return;
    TubeSprite* tube = board->Tube(tubeIndex);
    if (!tube) return;
    // Just over the mouth, so a pointer at a lower row stays nearer its own tube than the bottom
    // of the row behind it; over the top ball while that ball is up out of the tube (lifted, on
    // its way back, or dropping in), so it never hides the ball it asks the player to move. A
    // ball is one unit across.
    const glm::vec3 at = tube->transform().Position();
    float tip = at.y + Render::TubeShape::TOP + height;
    if (const BallSprite* ball = tube->TopBall()) tip = std::max(tip, ball->transform().Position().y + 0.5f + height);
    transform().SetPosition(glm::vec3(at.x, tip, at.z));
}

void BoardAnchor::Place() {
    if (!board) return;
    if (auto box = BoardViewBounds(*board)) transform().SetPosition((box->min + box->max) * 0.5f + offset);
}

void CentredOver::Place() {
    auto* rect = GetComponent<UI::RectTransform>();
    if (!rect || !target || !target->gameObject()) return;
    // Against the canvas's bottom-left corner, where the target's rectangle is measured from.
    rect->SetAnchor({0.0f, 0.0f});
    const glm::vec2 centre = target->Rect().Center();
    const glm::vec2 offset = (glm::vec2(0.5f) - rect->pivot) * rect->Size();
    transform().SetLocalPosition(glm::vec3(centre - offset, transform().LocalPosition().z));
}

}  // namespace app
