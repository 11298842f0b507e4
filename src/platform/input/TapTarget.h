#pragma once
// A touch collider: the input system (or the headless driver) hands it a touch, and it calls its
// handler if it is enabled and its object is active. A hidden or switched-off target takes no taps.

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
};

}  // namespace Input
