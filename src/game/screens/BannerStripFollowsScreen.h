#pragma once
// Sizes the strips behind the bottom banner again when the screen changes its size (a phone
// turned on its side, a window resized): the banner keeps its pixels while the widgets' scale
// changes, so a strip sized for the old screen no longer matches it. While the screen keeps its
// size nothing happens; the first sizing is the game controller's, one frame after wake-up.

#include <functional>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/scene/Component.h"

namespace Engine {
class GameObject;
}

class BannerStripFollowsScreen : public Engine::Cloneable<BannerStripFollowsScreen> {
public:
    std::vector<Engine::GameObject*> strips;  // each with a rectangle; its width is kept
    std::function<float()> bannerHeight;       // the strip's height in layout units, for the screen now

    void Update() override;

private:
    std::optional<glm::ivec2> m_Seen;  // the screen's size in the last frame
};
