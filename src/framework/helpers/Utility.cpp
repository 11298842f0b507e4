/*
 * Classifies the screen by its aspect ratio and remembers the first answer until a process reset
 * clears it.
 */
#include "framework/helpers/Utility.h"

#include <algorithm>

#include "platform/scene/ProcessState.h"
#include "platform/scene/RunSettings.h"

// Empty means not asked yet, which differs from a stored false.
std::optional<bool> Utility::m_IsTabletDevice;

namespace {
const bool s_Registered = Engine::RegisterProcessReset([] { Utility::Reset(); });
constexpr float TABLET_MAX_RATIO = 1.5f;
}  // namespace

bool Utility::IsTablet() {
    const auto width = static_cast<float>(Engine::Screen::Width());
    const auto height = static_cast<float>(Engine::Screen::Height());
    const float smaller = std::min(width, height);
    if (!(smaller > 0.0f)) return false;
    // For example, 2048 x 1536 gives 1.33, a tablet; 1920 x 1080 gives 1.78, not one.
    return std::max(width, height) / smaller <= TABLET_MAX_RATIO;
}

bool Utility::IsTabletDevice() {
    if (!m_IsTabletDevice) m_IsTabletDevice = IsTablet();
    return *m_IsTabletDevice;
}

void Utility::Reset() { m_IsTabletDevice.reset(); }
