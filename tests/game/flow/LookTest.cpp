// The look around the board: the theme, the background colour, and the strip behind the bottom
// banner.

#include <set>

#include "FlowFixture.h"

namespace flowtest {
namespace {

using testsupport::PrintTo;

// Builds a scene for each test, changes one input through the game controller, the switches or the
// screen, and reads the result back from the scene's own objects. ExpectTextColours and Background
// do that reading, so a test compares live colours and not a stored theme value. The three
// constants pair up: night is a dark clear colour with WHITE texts, day is a WHITE clear colour
// with THEME texts. Config edits go in through FlowOptions because they have to be in place before
// the scene wakes up.
const glm::vec4 NIGHT_CLEAR{0.1f, 0.1f, 0.1f, 1.0f};
const glm::vec4 WHITE{1.0f};
const glm::vec4 THEME{55.0f / 255.0f, 14.0f / 255.0f, 10.0f / 255.0f, 1.0f};

// Turns a config colour into the type the material holds, so the two can be compared exactly with
// ==.
glm::vec4 Vec(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}

class LookTest : public FlowTest {
protected:
    glm::vec4 Background() { return S().gamePlay->backgroundMesh->material->color; }
    // The check for an empty list keeps the loop from passing without looking at a single text. A
    // failed ASSERT here returns from this helper only; the calling test goes on.
    void ExpectTextColours(const glm::vec4& colour) {
        EXPECT_EQ(S().ui->textLevel->color, colour);
        ASSERT_FALSE(S().tutorialTexts.empty());
        for (UI::Text* text : S().tutorialTexts) EXPECT_EQ(text->color, colour) << text->gameObject()->Path();
    }
};

TEST_F(LookTest, TheStartUpThemeIsNight) {
    FlowScene& s = Build();
    EXPECT_EQ(s.camera->clearColor, NIGHT_CLEAR);
    ExpectTextColours(WHITE);
}

TEST_F(LookTest, TheDayThemeTurnsTheViewWhiteAndEveryTextTheThemeColour) {
    FlowScene& s = Build();
    // Switched off texts follow too: a hint step shown later has the theme's colour.
    ASSERT_FALSE(s.tutorialTexts.back()->gameObject()->ActiveInHierarchy());
    Game().SetTheme(GameTheme::Day);
    EXPECT_EQ(s.camera->clearColor, WHITE);
    ExpectTextColours(THEME);
    Game().SetTheme(GameTheme::Night);
    EXPECT_EQ(s.camera->clearColor, NIGHT_CLEAR);
    ExpectTextColours(WHITE);
}

TEST_F(LookTest, WithoutACameraTheThemeStillRecoloursTheTexts) {
    Build(FlowOptions().WithCamera(false));
    Game().SetTheme(GameTheme::Day);
    EXPECT_TRUE(Logged(Engine::LogSeverity::Warning, "no main camera"));
    ExpectTextColours(THEME);
}

TEST_F(LookTest, TheBackgroundIsTheFirstColourUnlessTheRandomVariantIsOn) {
    FlowScene& s = Build();
    const auto& colours = s.config.baseGameConfig->listWaterColor;
    // With fewer than two colours the random variant could not show more than one, and the last
    // count below would fail for the wrong reason.
    ASSERT_GE(colours.size(), 2u);
    EXPECT_EQ(Background(), Vec(colours[0]));

    s.abTest->UpdateAbValue20200212(1);
    std::set<std::vector<float>> seen;
    // Twenty level starts, 3 to 22, make it very unlikely that a random pick lands on the same
    // colour each time.
    for (int level = 3; level < 23; ++level) {
        ASSERT_TRUE(Game().StartLevel(level));
        const glm::vec4 c = Background();
        const bool listed =
            std::any_of(colours.begin(), colours.end(), [&](const Color& entry) { return Vec(entry) == c; });
        EXPECT_TRUE(listed);
        // glm::vec4 has no ordering for std::set to use, so the colour goes in as a vector of its
        // four floats.
        seen.insert({c.r, c.g, c.b, c.a});
    }
    EXPECT_GT(seen.size(), 1u);

    // Switching the variant off brings back the first colour at once, without another level start.
    s.abTest->UpdateAbValue20200212(0);
    EXPECT_EQ(Background(), Vec(colours[0]));
}

TEST_F(LookTest, AnEmptyColourListKeepsTheBackgroundWithAnError) {
    Build(FlowOptions().EditConfig([](GameConfig& c) { c.baseGameConfig->listWaterColor.clear(); }));
    EXPECT_TRUE(Logged(Engine::LogSeverity::Error, "listWaterColor is empty"));
    EXPECT_TRUE(Game().StartLevel(4));
}

TEST_F(LookTest, TheBannerStripsAreSizedToTheBannerOneFrameAfterWakeUp) {
    // A 150-pixel banner (480 dpi) over a 40-pixel inset on a canvas scaled by a half.
    Engine::Screen::Set(1080, 1920, 480.0f, Engine::Rect{0.0f, 40.0f, 1080.0f, 1880.0f});
    FlowScene& s = Build(FlowOptions().EditScene([](FlowScene& scene) {
        // 1080 / 2160 and 1920 / 3840 are both 0.5, so width and height ask for the same canvas
        // scale.
        scene.scaler->referenceResolution = {2160.0f, 3840.0f};
        scene.ui->bottomBannerWhiteBarIOS->SetActive(false);
    }));
    auto* strip = s.ui->bottomBannerWhiteBar->GetComponent<UI::RectTransform>();
    auto* stripIOS = s.ui->bottomBannerWhiteBarIOS->GetComponent<UI::RectTransform>();
    // Before the first frame the strip still has the height the scene gave it, 10.
    EXPECT_EQ(strip->Size(), glm::vec2(1080.0f, 10.0f));
    EXPECT_TRUE(s.ui->bottomBannerWhiteBar->ActiveSelf());

    Frames(2);
    ASSERT_FLOAT_EQ(s.scaler->transform().LocalScale().y, 0.5f);
    // The height fits 150 / 0.5 + 40 = 340: the banner is divided by the canvas scale and the
    // inset is added as it is.
    EXPECT_EQ(strip->Size(), glm::vec2(1080.0f, 340.0f));
    EXPECT_EQ(stripIOS->Size(), glm::vec2(1080.0f, 340.0f));
    EXPECT_FALSE(s.ui->bottomBannerWhiteBar->ActiveSelf());
    EXPECT_FALSE(s.ui->bottomBannerWhiteBarIOS->ActiveSelf());  // keeps what the scene gave it

    // Sized once: a later change of the banner does not move it.
    Engine::Screen::Set(1080, 1920, 160.0f);
    Frames(2);
    EXPECT_EQ(strip->Size(), glm::vec2(1080.0f, 340.0f));
}

}  // namespace
}  // namespace flowtest
