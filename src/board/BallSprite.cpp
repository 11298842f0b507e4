#include "board/BallSprite.h"

#include <string>

#include "platform/scene/GameObject.h"
#include "platform/scene/Log.h"

Render::MeshRenderer* BallSprite::MeshRenderer() const {
    return gameObject() ? gameObject()->GetComponent<Render::MeshRenderer>() : nullptr;
}

void BallSprite::SetBallIndex(int index) {
    ballIndex = index;
    ResetBallIndex();
}

void BallSprite::ResetBallIndex() {
    Render::MeshRenderer* renderer = MeshRenderer();
    if (ballIndex < 0 || static_cast<std::size_t>(ballIndex) >= listBallSprite.size()) {
        Engine::Log::Error("BallSprite: colour id " + std::to_string(ballIndex) + " has no look");
        return;
    }
    if (renderer) renderer->material = listBallSprite[static_cast<std::size_t>(ballIndex)];
}

void BallSprite::MoveToPosition(const glm::vec3& position, bool withBounce) {
    MoveToPosition(std::vector<glm::vec3>{position}, withBounce);
}

void BallSprite::MoveToPosition(const std::vector<glm::vec3>& listPosition, bool /*withBounce*/) {
    if (listPosition.empty()) return;
    transform().SetPosition(listPosition.back());
}
