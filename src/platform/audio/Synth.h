#pragma once
// Sounds made from a few numbers instead of sample files: each is a handful of tones (a pitch
// that glides from one frequency to another, with its own start, length and loudness) under a
// quick attack and a smooth decay. Render turns one into 16-bit mono samples.

#include <cstdint>
#include <string>
#include <vector>

namespace Audio {

enum class Wave { Sine, Triangle };

struct Tone {
    float startHz = 440.0f;
    float endHz = 440.0f;   // the pitch glides exponentially from startHz to endHz
    float start = 0.0f;     // seconds after the sound begins
    float duration = 0.1f;  // seconds
    float gain = 0.3f;      // peak level of this tone, full scale 1
    Wave wave = Wave::Sine;
    bool operator==(const Tone&) const = default;
};

struct SoundRecipe {
    std::string name;
    std::vector<Tone> tones;
    float attack = 0.004f;  // seconds to full level: long enough not to click
    float decay = 6.0f;     // how fast each tone dies away (per second, exponential)
    bool operator==(const SoundRecipe&) const = default;
};

constexpr int SAMPLE_RATE = 44100;

// The sound's samples: as long as its last tone, each tone faded to silence at its end, and the
// mix never past full scale (it is scaled down if the tones would add up beyond it).
std::vector<std::int16_t> Render(const SoundRecipe& recipe, int sampleRate = SAMPLE_RATE);

}  // namespace Audio
