#pragma once
// The colours every screen of the game shares; a screen's own accents stay in its file.

#include <glm/vec4.hpp>

namespace app::palette {

constexpr glm::vec4 WHITE{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 PANEL{0.15f, 0.18f, 0.29f, 1.0f};  // cards and buttons, opaque
constexpr glm::vec4 GREEN{0.27f, 0.78f, 0.44f, 1.0f};  // the go-ahead: accept, done, a free ad

}  // namespace app::palette
