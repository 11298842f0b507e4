// Every game sound, rendered to its samples: short, soft, never clipping, and silent at both ends
// so it neither clicks in nor out.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

#include "game/flow/GameSounds.h"

namespace {

TEST(GameSounds, EachIsShortSoftAndUnclipped) {
    const std::set<std::string> expected{GameSounds::LIFT,   GameSounds::DROP,   GameSounds::ILLEGAL, GameSounds::COMPLETE,
                                         GameSounds::WIN,    GameSounds::BUTTON, GameSounds::UNDO};
    std::set<std::string> names;
    for (const Audio::SoundRecipe& recipe : GameSounds::All()) {
        SCOPED_TRACE(recipe.name);
        EXPECT_TRUE(names.insert(recipe.name).second) << "named twice";
        const auto samples = Audio::Render(recipe);
        const double seconds = static_cast<double>(samples.size()) / Audio::SAMPLE_RATE;
        // The win may take longest; nothing heard at every tap outlasts a third of a second.
        const double longest = recipe.name == GameSounds::WIN ? 0.8 : 0.3;
        EXPECT_GE(seconds, 0.03);
        EXPECT_LE(seconds, longest);
        int peak = 0;
        for (std::int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        const double level = peak / 32767.0;
        EXPECT_GE(level, 0.08) << "loud enough to hear over the others";
        EXPECT_LE(level, 0.5) << "soft: half of full scale at most";
        EXPECT_LT(peak, 32767) << "clipped";
        ASSERT_FALSE(samples.empty());
        EXPECT_LT(std::abs(static_cast<int>(samples.front())), 330) << "starts from silence";
        EXPECT_LT(std::abs(static_cast<int>(samples.back())), 330) << "ends in silence";
    }
    EXPECT_EQ(names, expected);
}

TEST(GameSounds, TonesThatAddUpPastFullScaleAreScaledDownNotClipped) {
    Audio::SoundRecipe loud{"loud", {Audio::Tone{440.0f, 440.0f, 0.0f, 0.1f, 0.9f}, Audio::Tone{440.0f, 440.0f, 0.0f, 0.1f, 0.9f}}, 0.001f, 0.0f};
    const auto samples = Audio::Render(loud);
    ASSERT_NEAR(static_cast<double>(samples.size()), 0.1 * Audio::SAMPLE_RATE, 1.0);
    int peak = 0;
    std::size_t atTop = 0;
    for (std::int16_t s : samples) {
        peak = std::max(peak, std::abs(static_cast<int>(s)));
        atTop += std::abs(static_cast<int>(s)) >= 32767 ? 1 : 0;
    }
    EXPECT_GE(peak, 32000) << "scaled to full scale, not below it";
    // Clipped, a third of the samples would sit at full scale; scaled, only the peaks touch it.
    EXPECT_LE(atTop, samples.size() / 40);
}

}  // namespace
