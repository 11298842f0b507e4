#pragma once
// Developer keys of the desktop window and the driver's `key` command:
//   U undo   T extra tube   R remove a colour   N deal the level again
//   H highlight variant   B bounce variant   G no-colour-rule variant (each toggles)
// They act on the board directly, without ads or counters, as a developer tool does, and so
// only in editor mode (--mode editor); the player build ignores them.

#include <string>

#include "board/GamePlaySprite.h"
#include "framework/BaseBehaviour.h"

class GameController;

namespace devtools {

class DeveloperKeys : public BaseBehaviour {
public:
    GamePlaySprite* gamePlay = nullptr;  // set in the scene
    GameController* game = nullptr;      // deals the level again on N

    // A developer key; false when the key means nothing here or the run is no editor run.
    bool Key(const std::string& key);

    // Whether the key is one of the developer keys (either case), and their names for a message.
    static bool IsKey(const std::string& key);
    static std::string KeyList();
};

}  // namespace devtools
