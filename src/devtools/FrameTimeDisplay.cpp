/*
 * Keeps a running average of the frame time and writes it as text. Update feeds each unscaled step
 * to Sample; Text and DrawGui only read the average, so drawing does not alter it.
 */
#include "devtools/FrameTimeDisplay.h"

#include <cstdio>

#include "platform/gui/ImmediateGui.h"
#include "platform/scene/RunSettings.h"
#include "platform/scene/Time.h"

namespace ZEQModules {

// From 0, steps of 0.020 s give 0.002, then 0.0038.
void FrameTimeDisplay::Sample(float unscaledFrameTime) { m_DeltaTime += (unscaledFrameTime - m_DeltaTime) * 0.1f; }

void FrameTimeDisplay::Update() { Sample(Engine::Time::UnscaledDeltaTime()); }

std::string FrameTimeDisplay::Text() const {
    char text[64];
    // Before the first sample the average is 0, and the rate is then shown as 0.
    const double fps = m_DeltaTime > 0.0f ? 1.0 / m_DeltaTime : 0.0;
    std::snprintf(text, sizeof text, "%.1f ms (%.0f fps)", m_DeltaTime * 1000.0, fps);
    return text;
}

void FrameTimeDisplay::DrawGui() const {
    const float size = static_cast<float>(Engine::Screen::Height() * 2 / 100);  // NOLINT(bugprone-integer-division): whole pixels, as the panel's other sizes
    Gui::Immediate::OutlinedText({0.0f, 0.0f}, Text(), size, {1, 1, 1, 1}, {0, 0, 0, 1});
}

}  // namespace ZEQModules
