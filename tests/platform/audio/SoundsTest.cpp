// The sound player: a silent run says so once and still lists what it was asked to play.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio/Sounds.h"
#include "support/TestSupport.h"

namespace {

class SoundsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Audio::Sounds::Instance().Reset();
    }
    void TearDown() override {
        Audio::Sounds::Instance().Reset();
        EngineTest::TearDown();
    }
    std::vector<std::string> SoundLines() const {
        std::vector<std::string> out;
        for (const auto& line : m_Log->Lines())
            if (line.text.find("Sound") != std::string::npos) out.push_back(line.text);
        return out;
    }
    std::size_t Errors() const {
        std::size_t n = 0;
        for (const auto& line : m_Log->Lines()) n += line.severity >= Engine::LogSeverity::Error ? 1 : 0;
        return n;
    }
    static std::vector<Audio::SoundRecipe> Recipes() {
        return {{"tick", {Audio::Tone{800.0f, 800.0f, 0.0f, 0.05f, 0.2f}}}, {"tock", {Audio::Tone{400.0f, 300.0f, 0.0f, 0.08f, 0.2f}}}};
    }
};

TEST_F(SoundsTest, ASilentRunSaysSoOnceAndListsWhatItPlays) {
    Audio::Sounds& sounds = Audio::Sounds::Instance();
    sounds.Load(Recipes(), false);
    EXPECT_FALSE(sounds.Audible());
    ASSERT_NE(sounds.Samples("tock"), nullptr);
    EXPECT_NEAR(static_cast<double>(sounds.Samples("tock")->size()), 0.08 * Audio::SAMPLE_RATE, 1.0);
    sounds.Play("tick");
    sounds.Play("tock");
    sounds.Play("tick");
    EXPECT_EQ(sounds.Played(), (std::vector<std::string>{"tick", "tock", "tick"}));
    const auto lines = SoundLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(SoundsTest, AnUnknownSoundIsNamedOnceAndNotListed) {
    Audio::Sounds& sounds = Audio::Sounds::Instance();
    sounds.Load(Recipes(), false);
    sounds.Play("boom");
    sounds.Play("boom");
    sounds.Play("tick");
    EXPECT_EQ(sounds.Played(), std::vector<std::string>{"tick"});
    std::size_t named = 0;
    for (const auto& line : m_Log->Lines()) named += line.text.find("\"boom\"") != std::string::npos ? 1 : 0;
    EXPECT_EQ(named, 1u);
}

TEST_F(SoundsTest, AMutedPlayerPlaysAndListsNothingUntilUnmuted) {
    Audio::Sounds& sounds = Audio::Sounds::Instance();
    sounds.Load(Recipes(), false);
    sounds.SetMuted(true);
    sounds.Play("tick");
    EXPECT_TRUE(sounds.Played().empty());
    sounds.SetMuted(false);
    sounds.Play("tock");
    EXPECT_EQ(sounds.Played(), std::vector<std::string>{"tock"});
}

// Whatever the machine has (a sound card, a sound server, nothing), opening the device never
// fails the run: it is audible or it said once why not, and playing works either way.
TEST_F(SoundsTest, OpeningTheDeviceNeverFails) {
    Audio::Sounds& sounds = Audio::Sounds::Instance();
    sounds.Load(Recipes(), true);
    if (!sounds.Audible()) {
        EXPECT_EQ(SoundLines().size(), 1u);
    }
    sounds.Play("tick");
    EXPECT_EQ(sounds.Played(), std::vector<std::string>{"tick"});
    EXPECT_EQ(Errors(), 0u);
    sounds.Close();
    EXPECT_FALSE(sounds.Audible());
}

}  // namespace
