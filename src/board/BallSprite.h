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

    int ballIndex = 0;                  // the ball's colour id (an index into listBallSprite), not a position
    TubeSprite* currentTube = nullptr;  // the tube holding it
    glm::vec3 currentPosition{0.0f};    // the rest point a put-back ball returns to

    void SetBallIndex(int index);  // sets the colour id and takes its look
    void ResetBallIndex();         // takes the look of its colour id again; an id without a look is logged

    // Moves the ball through the points in order: 0.1 s per point, or, with bounce (and the
    // bounce variant on), a 0.5 s bouncing landing on the last point with squash steps. A running
    // motion first jumps to its end.
    void MoveToPosition(const glm::vec3& position, bool withBounce);
    void MoveToPosition(const std::vector<glm::vec3>& listPosition, bool withBounce);
    // Adds one squash step to a landing: to scaleValue on Y from startTime, over scaleDuration.
    void AddTweenScale(const Tween::SequenceHandle& sequence, float scaleValue, float startTime, float scaleDuration);
    bool IsMoving() const { return m_TweenMove && m_TweenMove->IsActive(); }  // a motion is running
    void CompleteMove();  // a running motion jumps to its end

    static constexpr float MOVE_DURATION = 0.1f;
    static constexpr float BOUNCE_DURATION = 0.5f;

    void OnCloned(const Engine::CloneMap&) override { m_TweenMove.reset(); }  // a copy starts still

    Render::MeshRenderer* MeshRenderer() const;  // the renderer on the ball's object, or null

private:
    Tween::SequenceHandle m_TweenMove;
};
