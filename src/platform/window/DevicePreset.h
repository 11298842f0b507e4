#pragma once
// The devices the desktop window stands in for: the device's screen (pixels, dots per inch,
// safe area) and the size of the window that shows it.

#include <optional>
#include <string>
#include <string_view>

#include "platform/scene/RunSettings.h"

namespace Desktop {

struct DevicePreset {
    std::string name;
    int width = 0;               // the device's screen, pixels
    int height = 0;
    float dpi = 0.0f;
    Engine::Rect safeArea;       // origin bottom-left, device pixels
    int windowWidth = 0;         // the desktop window that shows it, screen coordinates
    int windowHeight = 0;
};

DevicePreset PhonePreset();   // portrait phone with a notch and a gesture bar
DevicePreset TabletPreset();  // portrait tablet with a status bar
DevicePreset LandscapePreset();  // the phone held sideways
std::optional<DevicePreset> FindDevicePreset(std::string_view name);  // "phone", "tablet" or "landscape"

// Sets Engine::Screen for a framebuffer of the given size showing the device: the pixels are
// the framebuffer's, dots per inch and safe area scale with it so physical sizes stay the device's.
void ApplyScreen(const DevicePreset& device, int framebufferWidth, int framebufferHeight);

}  // namespace Desktop
