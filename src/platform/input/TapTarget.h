#pragma once
// A touch collider: the input system (or the headless driver) hands it a touch, and it calls its
// handler if it is enabled and its object is active. A hidden or switched-off target takes no taps,
// and none takes any while touch input is switched off (a developer panel over the board).

#include <functional>

#include "platform/scene/Component.h"

namespace Input {

class TapTarget : public Engine::Cloneable<TapTarget> {
public:
    std::function<void()> onTap;

    // Half extents of the touch box around the object's position, in world units.
    float halfWidth = 0.5f;
    float halfHeight = 0.5f;

    // A touch from the input path; false when the target does not take it.
    bool Touch();

    // Touches for every target of the process; on by default.
    static bool InputEnabled() { return s_InputEnabled; }
    static void SetInputEnabled(bool enabled) { s_InputEnabled = enabled; }

private:
    static inline bool s_InputEnabled = true;
};

}  // namespace Input
