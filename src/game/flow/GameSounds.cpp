#include "game/flow/GameSounds.h"

namespace GameSounds {

const std::vector<Audio::SoundRecipe>& All() {
    using Audio::Tone;
    using Audio::Wave;
    static const std::vector<Audio::SoundRecipe> sounds = {
        // A small rising blip: the ball leaves the tube.
        {LIFT, {Tone{520.0f, 780.0f, 0.0f, 0.09f, 0.25f, Wave::Sine}}, 0.004f, 12.0f},
        // A falling note on a soft knock: the ball lands.
        {DROP, {Tone{660.0f, 440.0f, 0.0f, 0.12f, 0.26f, Wave::Sine}, Tone{180.0f, 120.0f, 0.0f, 0.06f, 0.12f, Wave::Triangle}}, 0.003f, 14.0f},
        // Two low, dull taps: not there.
        {ILLEGAL, {Tone{220.0f, 200.0f, 0.0f, 0.07f, 0.22f, Wave::Triangle}, Tone{200.0f, 180.0f, 0.09f, 0.07f, 0.22f, Wave::Triangle}}, 0.004f, 10.0f},
        // A bright two-note chime: a tube is done.
        {COMPLETE, {Tone{880.0f, 880.0f, 0.0f, 0.25f, 0.18f, Wave::Sine}, Tone{1320.0f, 1320.0f, 0.06f, 0.22f, 0.12f, Wave::Sine}}, 0.005f, 7.0f},
        // A rising major arpeggio: the level is won.
        {WIN,
         {Tone{523.25f, 523.25f, 0.0f, 0.3f, 0.16f, Wave::Sine}, Tone{659.25f, 659.25f, 0.09f, 0.3f, 0.16f, Wave::Sine},
          Tone{783.99f, 783.99f, 0.18f, 0.3f, 0.16f, Wave::Sine}, Tone{1046.5f, 1046.5f, 0.27f, 0.4f, 0.16f, Wave::Sine}},
         0.006f, 5.0f},
        // A short, quiet click: a button took the press.
        {BUTTON, {Tone{1000.0f, 900.0f, 0.0f, 0.04f, 0.15f, Wave::Sine}}, 0.002f, 30.0f},
        // A falling glide: a move taken back.
        {UNDO, {Tone{700.0f, 460.0f, 0.0f, 0.14f, 0.22f, Wave::Sine}}, 0.004f, 10.0f},
    };
    return sounds;
}

}  // namespace GameSounds
