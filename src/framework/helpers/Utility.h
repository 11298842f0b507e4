#pragma once
// Device shape: a screen no longer than 1.5 times its width (either orientation) is a tablet.

#include <optional>

class Utility {
public:
    Utility() = delete;

    // Asks the screen now. A screen with a zero side is not a tablet.
    static bool IsTablet();
    // IsTablet() on first use, the same answer afterwards: turning the device or resizing the
    // window does not change the layout family mid-run.
    static bool IsTabletDevice();

    static void Reset();  // test-only, through ResetProcessState: forgets the stored answer

private:
    static std::optional<bool> m_IsTabletDevice;
};
