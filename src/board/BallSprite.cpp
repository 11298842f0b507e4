/*
 * Gives a ball the look of its colour id and moves it with one tween sequence at a time. Both
 * MoveToPosition forms end in the list version, which finishes a running motion, builds the new
 * sequence and keeps its handle in m_TweenMove for IsMoving and CompleteMove.
 */
#include "board/BallSprite.h"

#include <string>

#include "framework/Pool.h"
#include "game/records/Game.h"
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
    // With twelve looks, ids 0 to 11 pass. A bad id stays in ballIndex while the renderer keeps
    // the material it had.
    if (ballIndex < 0 || static_cast<std::size_t>(ballIndex) >= listBallSprite.size()) {
        Engine::Log::Error("BallSprite: colour id " + std::to_string(ballIndex) + " has no look");
        return;
    }
    if (renderer) renderer->material = listBallSprite[static_cast<std::size_t>(ballIndex)];
}

void BallSprite::MoveToPosition(const glm::vec3& position, bool withBounce) {
    MoveToPosition(std::vector<glm::vec3>{position}, withBounce);
}

void BallSprite::CompleteMove() {
    if (m_TweenMove && m_TweenMove->IsActive()) m_TweenMove->Kill(true);
    m_TweenMove.reset();
}

void BallSprite::MoveToPosition(const std::vector<glm::vec3>& listPosition, bool withBounce) {
    CompleteMove();
    // An empty list still ends the old motion but starts no new one.
    if (listPosition.empty()) return;
    auto sequence = Tween::NewSequence();
    const bool bounce = withBounce && ZEQ::Pool::Get<ZEQ::Game>()->isHaveBounceBall;
    if (!bounce) {
        for (const auto& point : listPosition) sequence->Append(Tween::Move(transform(), point, MOVE_DURATION));
    } else {
        for (std::size_t i = 0; i + 1 < listPosition.size(); ++i)
            sequence->Append(Tween::Move(transform(), listPosition[i], MOVE_DURATION));
        // The landing and its squashes are all placed from this time. With three points the two
        // plain moves give t0 = 0.2, so the landing runs to 0.7; a step of (0.8, 0.5, 0.1)
        // squashes from 0.45 to 0.50 and is back at rest at 0.55.
        const float t0 = sequence->Duration();
        sequence->Insert(t0, Tween::Move(transform(), listPosition.back(), BOUNCE_DURATION)->SetEase(Tween::Ease::OutBounce));
        for (const auto& step : tweenBounceValue)
            AddTweenScale(sequence, step.x, t0 + BOUNCE_DURATION * step.y, BOUNCE_DURATION * step.z);
    }
    m_TweenMove = sequence;
}

void BallSprite::AddTweenScale(const Tween::SequenceHandle& sequence, float scaleValue, float startTime,
                               float scaleDuration) {
    // Squash on Y, then back to the ball's X scale as it is now.
    const float restScale = transform().LocalScale().x;
    sequence->Insert(startTime, Tween::ScaleY(transform(), scaleValue, scaleDuration)->SetEase(Tween::Ease::Linear));
    sequence->Insert(startTime + scaleDuration,
                     Tween::ScaleY(transform(), restScale, scaleDuration)->SetEase(Tween::Ease::Linear));
}
