#pragma once
// The game's camera: above and in front of the board, refitted whenever the board's layout
// changes so every shown tube, with a ball lifted above it, fits the screen.

#include <optional>

#include "platform/render/Camera.h"
#include "platform/render/CameraFit.h"

class LevelSprite;

namespace app {

// The box around the board's shown tubes, from the bottom of the glass to the top of a lifted
// ball; nothing when no tube is shown.
std::optional<Render::Bounds> BoardViewBounds(LevelSprite& board);

// Adds the camera object (a scene root) that looks at `board`, clearing to `clearColor`.
Render::Camera* AddBoardCamera(LevelSprite* board, const glm::vec4& clearColor);

}  // namespace app
