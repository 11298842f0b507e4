#pragma once
// A ball on the board: its colour id, the tube holding it, the rest point it returns to when it
// is put back, and its motion.

#include <vector>

#include <glm/glm.hpp>

#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Component.h"

class TubeSprite;

class BallSprite : public Engine::Cloneable<BallSprite> {
public:
    // Template values
    std::vector<Render::MaterialRef> listBallSprite;  // one look per colour id
    // Squash steps of the bounce: (target Y scale, start and length as fractions of the bounce).
    std::vector<glm::vec3> tweenBounceValue;

    int ballIndex = 0;
    TubeSprite* currentTube = nullptr;
    glm::vec3 currentPosition{0.0f};

    void SetBallIndex(int index);
    void ResetBallIndex();

    // Moves the ball through the points in order. Motion comes with the tween engine; until then
    // the ball is placed at its end point at once.
    void MoveToPosition(const glm::vec3& position, bool withBounce);
    void MoveToPosition(const std::vector<glm::vec3>& listPosition, bool withBounce);

    Render::MeshRenderer* MeshRenderer() const;
};
