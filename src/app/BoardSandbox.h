#pragma once
// The board sandbox: the main job until the game flow exists. It deals generated levels of seven
// colours, deals the next one after a win, and takes the developer keys:
//   U undo   T extra tube   R remove a colour   N new deal
//   H highlight variant   B bounce variant   G no-colour-rule variant (each toggles)

#include <string>

#include "board/GamePlaySprite.h"
#include "framework/BaseBehaviour.h"
#include "platform/scene/Routine.h"

namespace app {

class BoardSandbox : public BaseBehaviour {
public:
    static constexpr int COLOURS = 7;
    static constexpr float NEXT_DEAL_DELAY = 1.0f;  // seconds after a win, so the win can be seen

    GamePlaySprite* gamePlay = nullptr;  // set in the scene
    int deals = 0;                       // levels dealt so far; the next deal's seed

    void Deal();
    // A developer key; false when the key means nothing here.
    bool Key(const std::string& key);
    bool WinPending() const { return m_WinPending; }

protected:
    void Awake() override;  // after the board: the sandbox is built after the scene it plays

private:
    Engine::Routine DealAfterWin();
    bool m_WinPending = false;
};

}  // namespace app
