/*
 * Builds tweens over transforms and plain floats. Each builder supplies a getter, a setter and an
 * end value, and Make wraps them in a ValueTweener, registers it with the manager and returns the
 * handle. Nothing is read at build time: Capture fetches the start value later, and Apply then
 * writes a blend of start and end. The transform lambdas hold raw pointers, so the owner binding
 * is what ties a tween's life to the memory it touches.
 */
#include "platform/tween/Tween.h"

#include <utility>

#include "platform/scene/GameObject.h"
#include "platform/scene/Log.h"
#include "platform/scene/Transform.h"

namespace Tween {

namespace {

// A value read and written through a getter and a setter, optionally bound to the object
// whose memory those touch (for transform tweens, the transform's object).
template <class V>
class ValueTweener final : public Tweener {
public:
    ValueTweener(std::function<V()> getter, std::function<void(const V&)> setter, const V& end, float duration,
                 Engine::Object* owner)
        : Tweener(duration), m_Get(std::move(getter)), m_Set(std::move(setter)), m_End(end), m_Owner(owner) {}

    bool IsBoundTo(const Engine::Object* object) const override {
        // Either the owner or a binding held by the base class matches, so KillTarget can find the
        // tween through both.
        return m_Owner.Is(object) || Tweener::IsBoundTo(object);
    }

protected:
    // Both bindings must hold, because the getter and setter may touch memory that goes away with
    // the owner.
    bool Bound() const override { return m_Owner.Alive() && Tweener::Bound(); }
    void Capture(bool relative) override {
        m_Start = m_Get();
        // The offset becomes an absolute end: start 2 with offset 0.5 gives 2.5. It is overwritten
        // in place, so this relies on one capture per tween.
        if (relative) m_End = m_Start + m_End;
    }
    // From 2 to 10, progress 0.25 writes 2 * 0.75 + 10 * 0.25 = 4. Progress is not clamped here,
    // so an overshooting curve at 1.1 writes 10.8.
    void Apply(float progress) override {
        // This form lands exactly on both ends.
        m_Set(m_Start * (1.0f - progress) + m_End * progress);
    }

private:
    std::function<V()> m_Get;
    std::function<void(const V&)> m_Set;
    V m_Start{};
    V m_End;
    Binding m_Owner;
};

// Callers must name V, as in Make<float>, because a lambda's type cannot be deduced as a
// std::function.
template <class V>
TweenerHandle Make(std::function<V()> getter, std::function<void(const V&)> setter, const V& end, float duration,
                   Engine::Object* owner) {
    auto tween = std::make_shared<ValueTweener<V>>(std::move(getter), std::move(setter), end, duration, owner);
    Manager::Instance().Add(tween);
    return tween;
}

// The setter re-reads the whole position and replaces one component, so tweens on different axes
// of one transform can run together. With axis 1 and value 5, (1, 2, 3) becomes (1, 5, 3). The
// axis must be 0, 1 or 2.
TweenerHandle MoveAxis(Engine::Transform& transform, int axis, float value, float duration) {
    Engine::Transform* t = &transform;
    return Make<float>([t, axis] { return t->Position()[axis]; },
                       [t, axis](const float& v) {
                           glm::vec3 p = t->Position();
                           p[axis] = v;
                           t->SetPosition(p);
                       },
                       value, duration, &transform.gameObject());
}

// Same read-modify-write as MoveAxis, but relative to the parent, so the object is still carried
// along when the parent moves.
TweenerHandle LocalMoveAxis(Engine::Transform& transform, int axis, float value, float duration) {
    Engine::Transform* t = &transform;
    return Make<float>([t, axis] { return t->LocalPosition()[axis]; },
                       [t, axis](const float& v) {
                           glm::vec3 p = t->LocalPosition();
                           p[axis] = v;
                           t->SetLocalPosition(p);
                       },
                       value, duration, &transform.gameObject());
}

// Changes one scale component and leaves the other two at whatever they are at that moment.
TweenerHandle ScaleAxis(Engine::Transform& transform, int axis, float value, float duration) {
    Engine::Transform* t = &transform;
    return Make<float>([t, axis] { return t->LocalScale()[axis]; },
                       [t, axis](const float& v) {
                           glm::vec3 s = t->LocalScale();
                           s[axis] = v;
                           t->SetLocalScale(s);
                       },
                       value, duration, &transform.gameObject());
}

}  // namespace

// Writes all three components on each step, so it overrides an axis tween on the same position
// that was stepped earlier in the frame.
TweenerHandle Move(Engine::Transform& transform, const glm::vec3& worldPosition, float duration) {
    Engine::Transform* t = &transform;
    return Make<glm::vec3>([t] { return t->Position(); }, [t](const glm::vec3& p) { t->SetPosition(p); },
                           worldPosition, duration, &transform.gameObject());
}
TweenerHandle MoveX(Engine::Transform& transform, float x, float duration) { return MoveAxis(transform, 0, x, duration); }
TweenerHandle MoveY(Engine::Transform& transform, float y, float duration) { return MoveAxis(transform, 1, y, duration); }
TweenerHandle MoveZ(Engine::Transform& transform, float z, float duration) { return MoveAxis(transform, 2, z, duration); }

// The start is read in the parent's space as well, so start and end share one frame of reference.
TweenerHandle LocalMove(Engine::Transform& transform, const glm::vec3& localPosition, float duration) {
    Engine::Transform* t = &transform;
    return Make<glm::vec3>([t] { return t->LocalPosition(); }, [t](const glm::vec3& p) { t->SetLocalPosition(p); },
                           localPosition, duration, &transform.gameObject());
}
TweenerHandle LocalMoveX(Engine::Transform& transform, float x, float duration) {
    return LocalMoveAxis(transform, 0, x, duration);
}
TweenerHandle LocalMoveY(Engine::Transform& transform, float y, float duration) {
    return LocalMoveAxis(transform, 1, y, duration);
}
TweenerHandle LocalMoveZ(Engine::Transform& transform, float z, float duration) {
    return LocalMoveAxis(transform, 2, z, duration);
}

TweenerHandle Scale(Engine::Transform& transform, const glm::vec3& scale, float duration) {
    Engine::Transform* t = &transform;
    return Make<glm::vec3>([t] { return t->LocalScale(); }, [t](const glm::vec3& s) { t->SetLocalScale(s); }, scale,
                           duration, &transform.gameObject());
}
// Only the end is uniform; the start keeps its proportions. From (1, 2, 1) to 2, the halfway point
// of the blend is (1.5, 2, 1.5).
TweenerHandle Scale(Engine::Transform& transform, float uniform, float duration) {
    return Scale(transform, glm::vec3(uniform), duration);
}
TweenerHandle ScaleX(Engine::Transform& transform, float x, float duration) { return ScaleAxis(transform, 0, x, duration); }
TweenerHandle ScaleY(Engine::Transform& transform, float y, float duration) { return ScaleAxis(transform, 1, y, duration); }
TweenerHandle ScaleZ(Engine::Transform& transform, float z, float duration) { return ScaleAxis(transform, 2, z, duration); }

// The angles are blended as plain numbers: a start read as 10 degrees with an end of 350 passes
// 180 halfway, not 0.
TweenerHandle LocalRotate(Engine::Transform& transform, const glm::vec3& eulerDegrees, float duration) {
    Engine::Transform* t = &transform;
    return Make<glm::vec3>([t] { return t->LocalEulerAngles(); },
                           [t](const glm::vec3& e) { t->SetLocalEulerAngles(e); }, eulerDegrees, duration,
                           &transform.gameObject());
}

TweenerHandle To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration) {
    if (!getter || !setter) {
        // Still a real handle, so a caller's chain of settings goes on; it just moves nothing.
        Engine::Log::Error("Tween::To needs a getter and a setter");
        // Both functions are replaced even if only one is empty. The tween still runs for its full
        // duration, so completion actions keep their timing.
        getter = [end] { return end; };
        setter = [](float) {};
    }
    // The lambda adapts the by-value setter to the reference form Make expects. No owner is
    // passed, so whatever the two functions capture must outlive the tween unless the caller binds
    // it.
    return Make<float>(std::move(getter), [set = std::move(setter)](const float& v) { set(v); }, end, duration,
                       nullptr);
}

}  // namespace Tween
