#pragma once
// Switches for our own player features beyond the core game: hints, the fewest-moves star,
// solvable deals only, the settings gear, the level in progress kept across runs, a consent
// panel that can say no, the rows held sideways and play by keys. Read from config/game_extras.json at start into one
// shared instance (Pool::Get<GameExtras>()); never stored. Every switch defaults to off, so code
// and tests that never load the file play the core game, as does the file with every switch off.

#include "platform/json/RecordFields.h"

struct GameExtras {
    bool hint = false;               // the hint button in the helps row
    bool hopelessHint = false;       // a hint that tells an unsolvable position and points at undo
    bool fewestMoves = false;        // the win screen's fewest-moves line and star
    bool solvableDealsOnly = false;  // a generated deal proved unsolvable is dealt again
    bool settingsButton = false;     // the settings gear in the top bar
    bool resumeLevel = false;        // the board in play is stored after each move and comes back at the next start
    // "No thanks" on the start-up consent panel, and the choice changeable in the settings.
    // Read when the scene is built (the gate) and at every frame (the settings screen).
    bool consentDecline = false;
    // On a screen wider than tall, fewer and longer rows of tubes where they show the balls larger
    bool landscapeRows = false;
    bool keyboard = false;  // play by keys: a focus ring, and the game in words for a screen reader
};

template <>
struct Records::Description<GameExtras> {
    static const RecordType<GameExtras>& Get() {
        static const RecordType<GameExtras> type{
            "GameExtras",
            {
                Member("hint", &GameExtras::hint),
                Member("hopelessHint", &GameExtras::hopelessHint),
                Member("fewestMoves", &GameExtras::fewestMoves),
                Member("solvableDealsOnly", &GameExtras::solvableDealsOnly),
                Member("settingsButton", &GameExtras::settingsButton),
                Member("resumeLevel", &GameExtras::resumeLevel),
                Member("consentDecline", &GameExtras::consentDecline),
                Member("landscapeRows", &GameExtras::landscapeRows),
                Member("keyboard", &GameExtras::keyboard),
            }};
        return type;
    }
};
