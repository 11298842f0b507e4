#pragma once
// The game's sounds, each made from a few tones: soft, short and low in the ear's most tiring
// range, so a hundred levels of them do not wear. Names are what the driver's "sounds" lists.

#include <vector>

#include "platform/audio/Synth.h"

namespace GameSounds {

inline constexpr const char* LIFT = "lift";
inline constexpr const char* DROP = "drop";
inline constexpr const char* ILLEGAL = "illegal";
inline constexpr const char* COMPLETE = "complete";
inline constexpr const char* WIN = "win";
inline constexpr const char* BUTTON = "button";
inline constexpr const char* UNDO = "undo";

const std::vector<Audio::SoundRecipe>& All();

}  // namespace GameSounds
