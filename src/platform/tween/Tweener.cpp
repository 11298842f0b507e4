/*
 * Turns a position in time into eased progress and hands it to the subclass's Apply.
 */
#include "platform/tween/Tweener.h"

#include <algorithm>

#include "platform/scene/Log.h"

namespace Tween {

// A negative duration becomes 0, which Render treats as already finished.
Tweener::Tweener(float duration) { m_Duration = std::max(0.0, static_cast<double>(duration)); }

Tweener::Handle Tweener::SetEase(Ease ease) {
    m_Ease = ease;
    // Render prefers a custom curve, so it must be cleared for the preset to take effect.
    m_Curve = nullptr;
    return Me();
}

Tweener::Handle Tweener::SetEase(std::function<float(float)> curve) {
    m_Curve = std::move(curve);
    return Me();
}

Tweener::Handle Tweener::SetRelative(bool relative) {
    if (IsStarted()) {
        Engine::Log::Warning("Tween: SetRelative after the tween started is ignored");
    } else {
        m_Relative = relative;
    }
    return Me();
}

void Tweener::Render(double /*from*/, double to) {
    // The zero check avoids dividing by 0. At 0.5 of 2 seconds t is 0.25, which OutQuad eases to
    // 0.4375.
    const float t = m_Duration > 0.0 ? static_cast<float>(std::clamp(to / m_Duration, 0.0, 1.0)) : 1.0f;
    // The ends are exact whatever the curve, so a finished tween sits on its end value.
    float progress = 0.0f;
    if (t >= 1.0f) {
        progress = 1.0f;
    } else if (t > 0.0f) {
        progress = m_Curve ? m_Curve(t) : Evaluate(m_Ease, t);
    }
    Apply(progress);
}

}  // namespace Tween
