// The sound player: a silent run says so once and still lists what it was asked to play.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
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
        if (m_NullDevice) {
            unsetenv("ALSA_CONFIG_PATH");
            unsetenv("ALSOFT_DRIVERS");
        }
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
    // The audio library is loaded with the first sound that plays, not with the program.
    static bool OpenAlMapped() {
        std::ifstream maps("/proc/self/maps");
        const std::string text{std::istreambuf_iterator<char>(maps), {}};
        return text.find("libopenal.so") != std::string::npos;
    }
    // ALSA's null device (its configuration in a file of our own, ALSA the only backend) opens on
    // any machine, so the path with a device runs here too. It holds from the first device opened
    // in the process on: false when an earlier case has loaded the library already.
    bool UseNullDevice() {
        if (OpenAlMapped()) return false;
        m_NullDevice = std::make_unique<testsupport::TempFolder>();
        const std::string config = (m_NullDevice->Path() / "asound.conf").string();
        std::ofstream(config) << "pcm.!default { type null }\nctl.!default { type hw card 0 }\n";
        setenv("ALSOFT_DRIVERS", "alsa", 1);
        setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
        return true;
    }
    std::unique_ptr<testsupport::TempFolder> m_NullDevice;
    // Lines that say why the run is silent with the device allowed.
    std::size_t SilentLines() const {
        std::size_t n = 0;
        for (const auto& line : SoundLines()) n += line.find("plays silently") != std::string::npos ? 1 : 0;
        return n;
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
TEST_F(SoundsTest, TheAudioLibraryLoadsWithTheFirstSoundThatPlays) {
    if (OpenAlMapped()) GTEST_SKIP() << "an earlier case in this process loaded the library";
    Audio::Sounds& sounds = Audio::Sounds::Instance();
    sounds.Load(Recipes(), false);
    sounds.Play("tick");
    EXPECT_FALSE(OpenAlMapped()) << "a run without a device loads nothing";
    sounds.Load(Recipes(), true);
    EXPECT_FALSE(OpenAlMapped()) << "loading the sounds opens nothing";
    sounds.Play("boom");
    sounds.SetMuted(true);
    sounds.Play("tick");
    EXPECT_FALSE(sounds.Audible());
    EXPECT_FALSE(OpenAlMapped()) << "unknown and muted sounds load nothing";
    sounds.SetMuted(false);
    sounds.Play("tock");
    const bool audible = sounds.Audible();
    EXPECT_TRUE(OpenAlMapped()) << "the library is there even where no device is";
    EXPECT_EQ(SilentLines(), audible ? 0u : 1u);
    // A failed device is not tried again with every sound, nor said again.
    for (int i = 0; i < 3; ++i) sounds.Play("tick");
    EXPECT_EQ(sounds.Audible(), audible);
    EXPECT_EQ(SilentLines(), audible ? 0u : 1u);
    EXPECT_EQ(sounds.Played(), (std::vector<std::string>{"tick", "tock", "tick", "tick", "tick"}));
    EXPECT_EQ(Errors(), 0u);
}

// On a device: buffers, sources, the newest sound asked for while it opened played once it is
// ready, and more sounds than voices.
TEST_F(SoundsTest, WithADeviceTheFirstSoundOpensItAndLaterOnesPlay) {
    if (!UseNullDevice()) GTEST_SKIP() << "an earlier case in this process loaded the library";
    Audio::Sounds& sounds = Audio::Sounds::Instance();
    sounds.Load(Recipes(), true);
    EXPECT_FALSE(sounds.Audible()) << "nothing is opened before a sound plays";
    sounds.Play("tick");
    sounds.Play("tock");
    ASSERT_TRUE(sounds.Audible()) << testing::PrintToString(SoundLines());
    for (int i = 0; i < 10; ++i) sounds.Play(i % 2 ? "tick" : "tock");  // more than the voices
    EXPECT_EQ(sounds.Played().size(), 12u);
    EXPECT_EQ(SilentLines(), 0u);
    sounds.Load(Recipes(), true);
    EXPECT_FALSE(sounds.Audible()) << "loading again closes the device";
    sounds.Play("tick");
    EXPECT_TRUE(sounds.Audible());
}

// Close, Reset and Load wait for a device being opened: nothing is left running or leaked
// (AddressSanitizer). On the null device where it can be had, else on whatever the machine has.
TEST_F(SoundsTest, ClosingWhileTheDeviceOpensWaitsForTheOpener) {
    UseNullDevice();
    Audio::Sounds& sounds = Audio::Sounds::Instance();
    for (int round = 0; round < 3; ++round) {
        sounds.Load(Recipes(), true);
        sounds.Play("tick");
        if (round == 0) sounds.Close();
        if (round == 1) sounds.Reset();
        if (round == 2) sounds.Load(Recipes(), true);
        EXPECT_FALSE(sounds.Audible()) << "round " << round;
    }
    sounds.Play("tock");
    sounds.Close();
    EXPECT_FALSE(sounds.Audible());
    EXPECT_EQ(sounds.Played(), (std::vector<std::string>{"tick", "tock"})) << "Reset forgot the first two";
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(SoundsTest, OpeningTheDeviceNeverFails) {
    Audio::Sounds& sounds = Audio::Sounds::Instance();
    sounds.Load(Recipes(), true);
    sounds.Play("tick");
    if (!sounds.Audible()) {
        EXPECT_EQ(SilentLines(), 1u);
    }
    EXPECT_EQ(sounds.Played(), std::vector<std::string>{"tick"});
    EXPECT_EQ(Errors(), 0u);
    sounds.Close();
    EXPECT_FALSE(sounds.Audible());
}

}  // namespace
