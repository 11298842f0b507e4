#include "platform/window/DevicePreset.h"

namespace Desktop {

DevicePreset PhonePreset() {
    // 1080 x 1920 at 420 dpi, as the headless run reports; a 96 px notch band at the top and a
    // 48 px gesture bar at the bottom are outside the safe area.
    return {"phone", 1080, 1920, 420.0f, Engine::Rect{0, 48, 1080, 1920 - 48 - 96}, 540, 960};
}

DevicePreset TabletPreset() {
    return {"tablet", 1536, 2048, 264.0f, Engine::Rect{0, 0, 1536, 2048 - 48}, 768, 1024};
}

DevicePreset LandscapePreset() {
    // The phone turned on its side: the notch band and the rounded corners keep 96 px of each
    // side out of the safe area, the gesture bar 48 px of the bottom.
    return {"landscape", 1920, 1080, 420.0f, Engine::Rect{96, 48, 1920 - 2 * 96, 1080 - 48}, 960, 540};
}

std::optional<DevicePreset> FindDevicePreset(std::string_view name) {
    if (name == "phone") return PhonePreset();
    if (name == "tablet") return TabletPreset();
    if (name == "landscape") return LandscapePreset();
    return std::nullopt;
}

void ApplyScreen(const DevicePreset& device, int framebufferWidth, int framebufferHeight) {
    if (framebufferWidth <= 0 || framebufferHeight <= 0 || device.width <= 0 || device.height <= 0) return;
    const float sx = static_cast<float>(framebufferWidth) / static_cast<float>(device.width);
    const float sy = static_cast<float>(framebufferHeight) / static_cast<float>(device.height);
    const Engine::Rect& s = device.safeArea;
    Engine::Screen::Set(framebufferWidth, framebufferHeight, device.dpi * sy,
                        Engine::Rect{s.x * sx, s.y * sy, s.width * sx, s.height * sy});
}

}  // namespace Desktop
