#pragma once
// A decoded picture: RGBA, 8 bits a channel, rows top first.

#include <cstdint>
#include <vector>

namespace ZEQ {

struct Texture2D {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
};

}  // namespace ZEQ
