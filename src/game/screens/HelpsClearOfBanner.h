#pragma once
// Keeps the helps row clear of the banner strip: the row's bottom at least `gap` layout units
// above the strip's top, and never lower than it was laid out. Upright that is where it was laid
// out; held sideways the widgets are drawn smaller while the banner keeps its pixels, so the
// strip is taller in layout units and the row moves up with it.

#include <optional>

#include "platform/scene/Component.h"

namespace Engine {
class GameObject;
}

class HelpsClearOfBanner : public Engine::Cloneable<HelpsClearOfBanner> {
public:
    Engine::GameObject* banner = nullptr;  // the strip behind the bottom banner, sized to it
    float gap = 50.0f;

    void Update() override;

private:
    std::optional<float> m_LaidOutY;  // the row's own height above the bottom, as first seen
};
