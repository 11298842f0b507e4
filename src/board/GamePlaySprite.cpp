/*
 * Stands between the game flow and the board: a level goes to the board only after the board has
 * checked it, undo is passed straight on, and a missing board or backdrop material is logged.
 */
#include "board/GamePlaySprite.h"

#include "platform/scene/Log.h"

bool GamePlaySprite::SetLevelData(const LevelData& data) {
    if (!currentLevelSprite) {
        Engine::Log::Error("GamePlaySprite: no board");
        return false;
    }
    if (auto reason = currentLevelSprite->CheckLevelData(data)) {
        Engine::Log::Error("LevelSprite: level refused: " + *reason);
        return false;
    }
    if (onGameStart) onGameStart();
    // Set on each load and after onGameStart, so callbacks which that handler replaced still reach
    // this level.
    currentLevelSprite->onGameOver = onGameOver;
    currentLevelSprite->onTubeComplete = onTubeComplete;
    if (!currentLevelSprite->SetLevelData(data)) return false;
    if (onLevelLoaded) {
        const auto call = onLevelLoaded;  // the handler may replace it
        call();
    }
    return true;
}

bool GamePlaySprite::TryUndo() { return currentLevelSprite && currentLevelSprite->TryUndo(); }

void GamePlaySprite::SetBackgroundColor(const glm::vec4& color) {
    if (!backgroundMesh || !backgroundMesh->material) {
        Engine::Log::Error("GamePlaySprite: no background material to colour");
        return;
    }
    backgroundMesh->material->color = color;
}
