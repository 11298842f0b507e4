/*
 * Renders a recipe in three passes: the latest tone end fixes the buffer length, the tones are
 * summed into a buffer of doubles, and the sum is scaled and rounded to 16 bits. The scale has to
 * wait for the last tone, since overlapping tones may pass full scale.
 */
#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>

namespace Audio {

namespace {

constexpr double TAU = 6.283185307179586;
constexpr double FADE_OUT = 0.006;  // seconds: the last stretch of every tone goes smoothly to zero

double Shape(Wave wave, double phase) {
    if (wave == Wave::Sine) return std::sin(TAU * phase);
    const double p = phase - std::floor(phase);
    // The triangle starts at its trough: p = 0 gives -1, 0.25 gives 0, 0.5 gives 1.
    return p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p;
}

}  // namespace

std::vector<std::int16_t> Render(const SoundRecipe& recipe, int sampleRate) {
    double length = 0.0;
    for (const Tone& t : recipe.tones) length = std::max(length, static_cast<double>(t.start + t.duration));
    const auto count = static_cast<std::size_t>(std::ceil(length * sampleRate));
    std::vector<double> mix(count, 0.0);
    for (const Tone& t : recipe.tones) {
        // Keeps zero out of the logarithm and the division below. A tone skipped here has still
        // counted towards the length.
        if (t.duration <= 0.0f || t.startHz <= 0.0f || t.endHz <= 0.0f) continue;
        const auto first = static_cast<std::size_t>(std::llround(t.start * sampleRate));
        const auto n = static_cast<std::size_t>(std::llround(t.duration * sampleRate));
        const double ratio = std::log(static_cast<double>(t.endHz) / t.startHz);
        double phase = 0.0;
        for (std::size_t i = 0; i < n && first + i < count; ++i) {
            const double time = static_cast<double>(i) / sampleRate;
            const double along = time / t.duration;
            // Equal times give equal frequency ratios: halfway from 200 to 800 Hz this is 400, not
            // 500.
            const double hz = t.startHz * std::exp(ratio * along);
            const double attack = recipe.attack > 0.0f ? std::min(1.0, time / recipe.attack) : 1.0;
            const double left = t.duration - time;
            const double fade = std::min(1.0, left / FADE_OUT);
            const double envelope = attack * std::exp(-recipe.decay * time) * fade;
            mix[first + i] += t.gain * envelope * Shape(t.wave, phase);
            // Summed step by step because the pitch moves; hz * time would bend it wrongly.
            phase += hz / sampleRate;
        }
    }
    double peak = 0.0;
    for (double s : mix) peak = std::max(peak, std::abs(s));
    const double scale = peak > 1.0 ? 1.0 / peak : 1.0;
    std::vector<std::int16_t> out(count);
    for (std::size_t i = 0; i < count; ++i)
        out[i] = static_cast<std::int16_t>(std::lround(std::clamp(mix[i] * scale, -1.0, 1.0) * 32767.0));
    return out;
}

}  // namespace Audio
