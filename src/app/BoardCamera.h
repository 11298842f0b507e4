#pragma once
// The game's camera: above and in front of the board, refitted whenever the board's layout
// changes so every shown tube, with a ball lifted above it, fits the screen.

#include <functional>
#include <optional>

#include "platform/render/Camera.h"
#include "platform/render/CameraFit.h"

class LevelSprite;

namespace app {

// The box around the board's shown tubes, from the bottom of the glass to the top of a lifted
// ball; nothing when no tube is shown.
std::optional<Render::Bounds> BoardViewBounds(LevelSprite& board);

// The shares of the screen's height that the screens cover above and below the board.
struct ScreenBand {
    float top = 0.0f;
    float bottom = 0.0f;
};

// Adds the camera object (a scene root) that looks at `board`, clearing to `clearColor`, and
// keeps the board in the band that `band` leaves free (the whole view without one).
Render::Camera* AddBoardCamera(LevelSprite* board, const glm::vec4& clearColor,
                               std::function<ScreenBand()> band = {});

}  // namespace app
