#pragma once
// The scene's screens and effects, as authored for a phone held upright (layout units of a
// 1080 x 1920 reference screen): the play screen, the win screen, the tutorial hints, the win
// and tube confetti, and the backdrop of water and sky behind the board.

#include <functional>

#include "app/BoardCamera.h"
#include "platform/scene/GameObject.h"

class Confetti;
class ConfettiDirection;
class GroupGameOver;
class GroupGamePlayUI;
class HintSprite;
class LevelSprite;
class TutorialSprite;
namespace ZEQ {
class WavesController;
}
namespace Render {
class MeshRenderer;
}

namespace app {

struct ScreenHandles {
    GroupGamePlayUI* playScreen = nullptr;
    GroupGameOver* winScreen = nullptr;
    TutorialSprite* tutorial = nullptr;
    HintSprite* hint = nullptr;  // "Hint": the hint's pointers
    Confetti* confetti = nullptr;
    ConfettiDirection* confettiDirection = nullptr;
    Render::MeshRenderer* waveMesh = nullptr;
};

// The event system, "GamePlayUI", "GameOverUI", "Tutorial", "Hint", "Confetti", "ConfettiDirection" and
// the backdrop's "Waves" (scene roots); the tutorial pointers follow the tubes of `board`.
ScreenHandles BuildScreens(LevelSprite& board);

// What the play screen covers above the board (the caption, and room for the tutorial's words
// below it while the tutorial object shows, when its pointer may also stand over a lifted ball)
// and below it (the helps and the banner), read from its widgets as laid out now.
std::function<ScreenBand()> CoveredBand(GroupGamePlayUI& playScreen, Engine::GameObject* tutorial = nullptr);

// The water surface's controller, set up on `object` (below the dispatcher) for `waveMesh`.
ZEQ::WavesController* AddWaves(Engine::GameObject& object, Render::MeshRenderer* waveMesh);

}  // namespace app
