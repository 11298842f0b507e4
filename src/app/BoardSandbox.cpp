/*
 * Plays generated levels one after another on one board, with keys to change the board or its
 * rules. Deal passes a new level to the game play object; its game-over callback starts a routine
 * that waits and deals again. m_WinPending lets only the first callback after a deal start that
 * routine, and Deal clears it.
 */
#include "app/BoardSandbox.h"

#include <cctype>

#include "board/generator/LevelGenerator.h"
#include "framework/Pool.h"
#include "game/records/Game.h"
#include "platform/scene/Log.h"

namespace app {

void BoardSandbox::Awake() {
    if (gamePlay) {
        Engine::Ref<BoardSandbox> self(this);
        // The callback holds a Ref, not `this`, and does nothing once the sandbox is gone.
        gamePlay->onGameOver = [self] {
            BoardSandbox* sandbox = self.Get();
            if (!sandbox || sandbox->m_WinPending) return;
            sandbox->m_WinPending = true;
            sandbox->StartRoutine(sandbox->DealAfterWin());
        };
    }
    Deal();
}

Engine::Routine BoardSandbox::DealAfterWin() {
    co_await Engine::WaitSeconds{NEXT_DEAL_DELAY};
    Deal();
}

void BoardSandbox::Deal() {
    if (!gamePlay) return;
    m_WinPending = false;
    gamePlay->SetLevelData(LevelGenerator::SimpleGenerateLevel(deals, COLOURS));
    ++deals;
}

// Returns true when the key was used. Either case works; longer key names are turned down.
bool BoardSandbox::Key(const std::string& key) {
    if (key.size() != 1 || !gamePlay || !gamePlay->currentLevelSprite) return false;
    LevelSprite& board = *gamePlay->currentLevelSprite;
    auto game = ZEQ::Pool::Get<ZEQ::Game>();
    auto toggle = [](bool& flag, const char* name) {
        flag = !flag;
        Engine::Log::Message(std::string(name) + (flag ? " on" : " off"));
    };
    switch (std::toupper(static_cast<unsigned char>(key[0]))) {
        case 'U': gamePlay->TryUndo(); return true;
        case 'T': board.AddOneTube(); return true;
        case 'R': board.RemoveOneTypeBall(); return true;
        case 'N': Deal(); return true;
        case 'H': toggle(game->isHaveHighlightValidMove, "highlight"); board.ResetBlurTube(); return true;
        case 'B': toggle(game->isHaveBounceBall, "bounce"); return true;
        case 'G': toggle(game->isGameHaveNoRule, "no colour rule"); return true;
        default: return false;
    }
}

}  // namespace app
