#pragma once
// The player's own choices on the settings screen: sound, colour-blind symbols on the balls and
// reduced motion. Kept in the plain store under "PlayerSettings" as JSON (the data controller
// loads it at start into the pool's shared instance) and read where each one takes effect, every
// frame, so a change shows at once. A missing or damaged entry reads as these defaults.

#include "platform/json/RecordFields.h"

struct PlayerSettings {
    static constexpr const char* STORE_KEY = "PlayerSettings";

    bool sound = true;           // the game's sounds play
    bool symbols = false;        // each ball carries the symbol of its colour
    bool reducedMotion = false;  // the water stands still, the win confetti is one burst, the tutorial pointer is still
};

template <>
struct Records::Description<PlayerSettings> {
    static const RecordType<PlayerSettings>& Get() {
        static const RecordType<PlayerSettings> type{
            "PlayerSettings",
            {
                Member("sound", &PlayerSettings::sound),
                Member("symbols", &PlayerSettings::symbols),
                Member("reducedMotion", &PlayerSettings::reducedMotion),
            }};
        return type;
    }
};
