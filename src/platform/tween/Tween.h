#pragma once
// The tween engine: the one header game code includes.
//
//   auto move = Tween::LocalMove(ball->transform(), top, 0.1f);            // default ease, OutQuad
//   auto seq = Tween::NewSequence();
//   seq->Append(Tween::Move(t, a, 0.1f));
//   seq->Insert(seq->Duration(), Tween::Move(t, b, 0.5f)->SetEase(Tween::Ease::OutBounce));
//   seq->OnComplete([this] { ... });
//   seq->Kill(true);                                                          // jump to the end
//
// Index
//   Moves       Move (world position), LocalMove, and one axis of either (MoveX .. LocalMoveZ)
//   Scale       Scale (whole, or uniform), ScaleX / ScaleY / ScaleZ
//   Rotation    LocalRotate: local Euler angles, each angle interpolated on its own, so
//               (0, 0, -20) -> (0, 0, 20) swings through 0 rather than taking a shortest path
//   Values      To(getter, setter, end, duration): any float; bind it with SetTarget
//   Sequences   NewSequence (Sequence.h)
//   Bulk        KillAll, KillTarget
//
// Transform tweens are bound to the transform's object and die with it (Animation.h). Every
// animation plays from the next frame; see Manager.h for how the frame loop drives it.

#include <cstddef>
#include <functional>
#include <memory>

#include <glm/vec3.hpp>

#include "platform/tween/Animation.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Manager.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tweener.h"

namespace Engine {
class Transform;
}

namespace Tween {

using TweenerHandle = std::shared_ptr<Tweener>;
using SequenceHandle = std::shared_ptr<Sequence>;

// ---- Moves -----------------------------------------------------------------------------------
TweenerHandle Move(Engine::Transform& transform, const glm::vec3& worldPosition, float duration);
TweenerHandle MoveX(Engine::Transform& transform, float x, float duration);
TweenerHandle MoveY(Engine::Transform& transform, float y, float duration);
TweenerHandle MoveZ(Engine::Transform& transform, float z, float duration);
TweenerHandle LocalMove(Engine::Transform& transform, const glm::vec3& localPosition, float duration);
TweenerHandle LocalMoveX(Engine::Transform& transform, float x, float duration);
TweenerHandle LocalMoveY(Engine::Transform& transform, float y, float duration);
TweenerHandle LocalMoveZ(Engine::Transform& transform, float z, float duration);

// ---- Scale (local) ---------------------------------------------------------------------------
TweenerHandle Scale(Engine::Transform& transform, const glm::vec3& scale, float duration);
TweenerHandle Scale(Engine::Transform& transform, float uniform, float duration);
TweenerHandle ScaleX(Engine::Transform& transform, float x, float duration);
TweenerHandle ScaleY(Engine::Transform& transform, float y, float duration);
TweenerHandle ScaleZ(Engine::Transform& transform, float z, float duration);

// ---- Rotation --------------------------------------------------------------------------------
TweenerHandle LocalRotate(Engine::Transform& transform, const glm::vec3& eulerDegrees, float duration);

// ---- Values ----------------------------------------------------------------------------------
TweenerHandle To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);

// ---- Bulk ------------------------------------------------------------------------------------
inline void KillAll(bool complete = false) { Manager::Instance().KillAll(complete); }
inline std::size_t KillTarget(const Engine::Object* target, bool complete = false) {
    return Manager::Instance().KillTarget(target, complete);
}

}  // namespace Tween
