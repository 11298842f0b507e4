#pragma once
// Pictures to PNG files (RGB; the framebuffer's alpha is not part of what the player sees).

#include <string>

#include "platform/render/Image.h"

namespace Desktop {

// Writes the picture, creating missing folders; false with the reason when it cannot.
bool WritePng(const Render::Image& image, const std::string& path, std::string& error);

}  // namespace Desktop
