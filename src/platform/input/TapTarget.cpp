/*
 * Passes a touch to the target's handler, and switches touch input back on at a process reset.
 */
#include "platform/input/TapTarget.h"

#include "platform/scene/ProcessState.h"

namespace Input {

namespace {
const bool s_Registered = Engine::RegisterProcessReset([] { TapTarget::SetInputEnabled(true); });
}

bool TapTarget::Touch() {
    if (!s_InputEnabled || !IsActiveAndEnabled()) return false;
    // A target without a handler still takes the touch.
    if (onTap) onTap();
    return true;
}

}  // namespace Input
