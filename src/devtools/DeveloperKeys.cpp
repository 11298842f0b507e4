/*
 * Turns single letters into direct actions on the current board. Key passes its gates first
 * (editor mode, a one-character key with a board in play, a dispatcher that is initialised if
 * there is one) and then switches on the upper-case letter. Its result tells the caller whether
 * the key did something. The three variant keys flip flags in the pooled Game record and log the
 * new state.
 */
#include "devtools/DeveloperKeys.h"

#include <cctype>

#include "framework/EventController.h"
#include "framework/Pool.h"
#include "game/flow/GameController.h"
#include "game/records/Game.h"
#include "platform/scene/Log.h"
#include "platform/scene/RunSettings.h"

namespace devtools {

namespace {
constexpr const char* KEYS = "UTRNHBG";
}  // namespace

// The cast to unsigned char matters: std::toupper is undefined for negative values, which a plain
// char can hold.
bool DeveloperKeys::IsKey(const std::string& key) {
    if (key.size() != 1) return false;
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
    return upper != '\0' && std::string(KEYS).find(upper) != std::string::npos;
}

// Puts " and " before the last letter and ", " before the others after the first: "U, T, R, N, H,
// B and G".
std::string DeveloperKeys::KeyList() {
    std::string out;
    const std::string keys = KEYS;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (i > 0) out += i + 1 == keys.size() ? " and " : ", ";
        out += keys[i];
    }
    return out;
}

bool DeveloperKeys::Key(const std::string& key) {
    // They pass the undo counter, the ads and the once-per-level flags: a maker's tool only.
    if (!Engine::Application::IsEditor()) return false;
    if (key.size() != 1 || !gamePlay || !gamePlay->currentLevelSprite) return false;
    // While the consent gate holds the game nothing of it may start, a level least of all.
    if (const auto* dispatcher = ZEQ::EventController::Instance(); dispatcher && !dispatcher->IsInitialised())
        return false;
    LevelSprite& board = *gamePlay->currentLevelSprite;
    auto switches = ZEQ::Pool::Get<ZEQ::Game>();
    auto toggle = [](bool& flag, const char* name) {
        flag = !flag;
        Engine::Log::Message(std::string(name) + (flag ? " on" : " off"));
    };
    switch (std::toupper(static_cast<unsigned char>(key[0]))) {
        case 'U': gamePlay->TryUndo(); return true;
        case 'T': board.AddOneTube(); return true;
        case 'R': board.RemoveOneTypeBall(); return true;
        // The one key that needs the game controller; without one it counts as not handled.
        case 'N':
            if (!game) return false;
            game->StartLevel();
            return true;
        case 'H': toggle(switches->isHaveHighlightValidMove, "highlight"); board.ResetBlurTube(); return true;
        case 'B': toggle(switches->isHaveBounceBall, "bounce"); return true;
        case 'G': toggle(switches->isGameHaveNoRule, "no colour rule"); return true;
        default: return false;
    }
}

}  // namespace devtools
