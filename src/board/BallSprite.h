#pragma once
// A ball on the board: its colour id, the tube holding it, the rest point it returns to when it
// is put back, and its motion.

#include <vector>

#include <glm/glm.hpp>

#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"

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

    // Moves the ball through the points in order: 0.1 s per point, or, with bounce (and the
    // bounce variant on), a 0.5 s bouncing landing on the last point with squash steps. A running
    // motion first jumps to its end.
    void MoveToPosition(const glm::vec3& position, bool withBounce);
    void MoveToPosition(const std::vector<glm::vec3>& listPosition, bool withBounce);
    void AddTweenScale(const Tween::SequenceHandle& sequence, float scaleValue, float startTime, float scaleDuration);
    bool IsMoving() const { return m_TweenMove && m_TweenMove->IsActive(); }
    void CompleteMove();  // a running motion jumps to its end

    static constexpr float MOVE_DURATION = 0.1f;
    static constexpr float BOUNCE_DURATION = 0.5f;

    void OnCloned(const Engine::CloneMap&) override { m_TweenMove.reset(); }

    Render::MeshRenderer* MeshRenderer() const;

private:
    Tween::SequenceHandle m_TweenMove;
};
