#pragma once
// Where a box lands on screen through a view-projection: the extent of its corners in normalised
// device coordinates, for tests of the cameras that frame the board.

#include <algorithm>
#include <limits>

#include <glm/glm.hpp>

#include "platform/render/CameraFit.h"

namespace testsupport {

struct Extent {
    glm::vec2 low{std::numeric_limits<float>::infinity()};
    glm::vec2 high{-std::numeric_limits<float>::infinity()};
    float nearest = std::numeric_limits<float>::infinity();  // smallest clip w
};

// Where the corners of a box land in normalised device coordinates.
inline Extent Project(const glm::mat4& viewProjection, const Render::Bounds& box) {
    Extent e;
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 c{(i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y, (i & 4) ? box.max.z : box.min.z};
        const glm::vec4 clip = viewProjection * glm::vec4(c, 1.0f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        e.low = glm::min(e.low, ndc);
        e.high = glm::max(e.high, ndc);
        e.nearest = std::min(e.nearest, clip.w);
    }
    return e;
}

}  // namespace testsupport
