#pragma once
// Builds the board's part of the scene: the play area, the board with its regular tubes and the
// bonus tube (slots, lift point, dimming overlay, tap target each), the ball group, the ball
// template with its looks, and the shared dimming materials.

#include "board/BoardSceneValues.h"
#include "board/GamePlaySprite.h"
#include "board/LevelSprite.h"

struct BoardObjects {
    GamePlaySprite* gamePlay = nullptr;
    LevelSprite* board = nullptr;
};

// The colours of the default ball looks, one per colour id.
const std::vector<glm::vec4>& BallColors();

// Creates the objects below `parent` (a scene root when null). Call while a scene is built.
BoardObjects BuildBoard(Engine::GameObject* parent, const BoardSceneValues& values = {});
