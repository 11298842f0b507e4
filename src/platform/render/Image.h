#pragma once
// A picture read back from a framebuffer: RGBA, 8 bits a channel, rows top first.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace Render {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    bool Empty() const { return width <= 0 || height <= 0; }
    // The pixel at (x, y), x from the left, y from the top; clamped to the picture.
    glm::u8vec4 At(int x, int y) const {
        x = x < 0 ? 0 : (x >= width ? width - 1 : x);
        y = y < 0 ? 0 : (y >= height ? height - 1 : y);
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
};

}  // namespace Render
