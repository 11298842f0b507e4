#pragma once
// Boxes on screen, in pixels from the top-left: where a shape of the board or a widget of the
// screens is drawn, for tests of what covers what.

#include <limits>
#include <ostream>

#include <glm/glm.hpp>

#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"

namespace testsupport {

struct ScreenBox {
    glm::vec2 low{std::numeric_limits<float>::infinity()};
    glm::vec2 high{-std::numeric_limits<float>::infinity()};

    void Add(glm::vec2 p) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    void Add(const ScreenBox& b) {
        Add(b.low);
        Add(b.high);
    }
    bool Overlaps(const ScreenBox& b) const {
        return low.x < b.high.x && b.low.x < high.x && low.y < b.high.y && b.low.y < high.y;
    }
    float DistanceTo(const ScreenBox& b) const {
        return glm::length(glm::max(glm::vec2(0.0f), glm::max(b.low - high, low - b.high)));
    }
};

inline std::ostream& operator<<(std::ostream& out, const ScreenBox& b) {
    return out << "[" << b.low.x << "," << b.low.y << " .. " << b.high.x << "," << b.high.y << "]";
}

// The drawn box of a local box [low, high] through a world matrix, moved by `lift` in the world.
inline ScreenBox DrawnBox(const glm::mat4& viewProjection, const glm::mat4& world, glm::vec3 low, glm::vec3 high,
                          glm::vec3 lift, glm::vec2 screen) {
    ScreenBox box;
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 c{(i & 1) ? high.x : low.x, (i & 2) ? high.y : low.y, (i & 4) ? high.z : low.z};
        const glm::vec3 w = glm::vec3(world * glm::vec4(c, 1.0f)) + lift;
        box.Add(glm::vec2(Render::WorldToPixel(viewProjection, w, screen)));
    }
    return box;
}

inline ScreenBox WidgetBox(const UI::RectTransform& rect) {
    ScreenBox box;
    for (const glm::vec2& corner : rect.ScreenQuad().corner) box.Add(corner);
    return box;
}

}  // namespace testsupport
