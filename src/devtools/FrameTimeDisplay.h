#pragma once
// The panel's frame-time display: the frame time smoothed as d += (step - d) x 0.1 on unscaled
// frame steps, written as "{ms:0.0} ms ({fps:0.} fps)" at the top left in white with a black
// outline, its text 2 % of the screen height. A child of the panel, shown by "Show FPS".

#include <string>

#include "platform/scene/Component.h"

namespace ZEQModules {

class FrameTimeDisplay : public Engine::Component {
public:
    float SmoothedFrameTime() const { return m_DeltaTime; }
    std::string Text() const;
    void Sample(float unscaledFrameTime);  // one frame's step
    void DrawGui() const;

protected:
    void Update() override;

private:
    float m_DeltaTime = 0.0f;
};

}  // namespace ZEQModules
