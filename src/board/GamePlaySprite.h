#pragma once
// The play area: the game flow loads levels and asks for undo through it.

#include <functional>

#include <glm/vec4.hpp>

#include "board/LevelSprite.h"
#include "framework/BaseBehaviour.h"
#include "platform/render/MeshRenderer.h"

class GamePlaySprite : public BaseBehaviour {
public:
    LevelSprite* currentLevelSprite = nullptr;       // set in the scene
    Render::MeshRenderer* backgroundMesh = nullptr;  // the backdrop SetBackgroundColor recolours

    // Handed to the board with each level it takes; an unset one is skipped.
    std::function<void()> onGameOver;                 // the board is won
    std::function<void()> onGameStart;                // a level is about to be laid out
    std::function<void(TubeSprite*)> onTubeComplete;  // a tube was filled with one colour
    std::function<void()> onLevelLoaded;              // the board has laid a level out (after SetLevelData)

    // Checks the record first: a refused one (logged, or no board) answers false and announces
    // nothing; else onGameStart, the callbacks go to the board and it lays the level out.
    bool SetLevelData(const LevelData& data);
    bool TryUndo();  // the board's TryUndo; false without a board

    // Recolours the background behind the board (its material colour).
    void SetBackgroundColor(const glm::vec4& color);
};
