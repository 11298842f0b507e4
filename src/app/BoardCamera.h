#pragma once
// The game's camera: above and in front of the board, refitted whenever the board's layout
// changes so every shown tube, with a ball lifted above it, fits the screen.

#include <functional>
#include <optional>

#include "platform/render/Camera.h"
#include "platform/render/CameraFit.h"
#include "board/LevelSprite.h"

namespace app {

// The box around the board's shown tubes, from the bottom of the glass to the top of a pointer
// over a tube's mouth, or with `pointerOverLiftedBall` over a ball lifted from it; nothing when
// no tube is shown.
std::optional<Render::Bounds> BoardViewBounds(LevelSprite& board, bool pointerOverLiftedBall = false);

// The shares of the screen's height that the screens cover above and below the board, and
// whether a pointer may stand over a lifted ball (the tutorial's, which stays on its tube while
// the player lifts from it; the hint's moves on to the target).
struct ScreenBand {
    float top = 0.0f;
    float bottom = 0.0f;
    bool pointerOverLiftedBall = false;
};

// Adds the camera object (a scene root) that looks at `board`, clearing to `clearColor`, and
// keeps the board in the band that `band` leaves free (the whole view without one). On a screen
// wider than tall, with GameExtras.landscapeRows on, the board takes the rows of LandscapeRows
// and lays itself out again whenever the screen turns.
Render::Camera* AddBoardCamera(LevelSprite* board, const glm::vec4& clearColor,
                               std::function<ScreenBand()> band = {});

// The rows the camera shows largest in the band, for `total` tubes on the screen as it is: from
// one row up to the standard count, neighbours from the board's largest distance down to 1.7
// (or the standard rows as they are). Nothing on a screen taller than wide or with
// GameExtras.landscapeRows off. Held sideways with the switch on, the camera takes a longer lens.
std::optional<LevelSprite::RowPlan> LandscapeRows(LevelSprite& board, int total, const ScreenBand& band,
                                                   const Render::FitCamera& fit);

}  // namespace app
