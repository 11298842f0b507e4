#pragma once
// One value animated from its start value (read when the tween starts) to an end value over
// Duration(), shaped by an easing curve (DEFAULT_EASE unless set). Built by the functions of
// Tween.h: moves, scales, rotations, and any float through a getter and a setter.

#include <functional>

#include "platform/tween/Animation.h"
#include "platform/tween/Ease.h"

namespace Tween {

class Tweener : public Chain<Tweener> {
public:
    Handle SetEase(Ease ease);
    // A curve of its own, progress in [0, 1] to eased progress; an empty one goes back to the preset.
    Handle SetEase(std::function<float(float)> curve);
    // The end value is an offset from the start value (a move "up by 0.5"). Set it before the start.
    Handle SetRelative(bool relative = true);

    Ease GetEase() const { return m_Ease; }
    bool HasCustomEase() const { return static_cast<bool>(m_Curve); }
    bool IsRelative() const { return m_Relative; }

protected:
    explicit Tweener(float duration);

    virtual void Capture(bool relative) = 0;   // read the start value; with relative, offset the end
    virtual void Apply(float progress) = 0;    // write start + (end - start) * progress

private:
    void Startup() final { Capture(m_Relative); }
    void Render(double from, double to) final;

    Ease m_Ease = DEFAULT_EASE;
    std::function<float(float)> m_Curve;
    bool m_Relative = false;
};

}  // namespace Tween
