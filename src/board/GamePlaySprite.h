#pragma once
// The play area: the game flow loads levels and asks for undo through it.

#include <functional>

#include <glm/vec4.hpp>

#include "board/LevelSprite.h"
#include "framework/BaseBehaviour.h"
#include "platform/render/MeshRenderer.h"

class GamePlaySprite : public BaseBehaviour {
public:
    LevelSprite* currentLevelSprite = nullptr;  // set in the scene
    Render::MeshRenderer* backgroundMesh = nullptr;

    std::function<void()> onGameOver;
    std::function<void()> onGameStart;
    std::function<void(TubeSprite*)> onTubeComplete;

    // Announces the level (onGameStart) only when the board will take it; false when refused.
    bool SetLevelData(const LevelData& data);
    bool TryUndo();

    // Recolours the background behind the board (its material colour).
    void SetBackgroundColor(const glm::vec4& color);
};
