#include "platform/input/TapTarget.h"

namespace Input {

bool TapTarget::Touch() {
    if (!IsActiveAndEnabled()) return false;
    if (onTap) onTap();
    return true;
}

}  // namespace Input
