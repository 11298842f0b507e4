// The strips behind the banner are sized again when the screen turns, and only then.
#include "ScreensFixture.h"

#include "game/screens/BannerStripFollowsScreen.h"
#include "platform/scene/RunSettings.h"
#include "platform/ui/RectTransform.h"

namespace screenstest {
namespace {

TEST_F(ScreensTest, TheBannerStripsTakeTheBannersHeightAgainWhenTheScreenTurns) {
    Engine::Screen::Set(1080, 1920, 420.0f);
    std::vector<UI::RectTransform*> strips;
    int asked = 0;
    world().LoadScene([&] {
        Engine::GameObject* canvas = Make("Canvas");
        for (const char* name : {"Strip", "StripIOS"}) {
            auto* rect = Make(name, canvas)->AddComponent<UI::RectTransform>();
            rect->sizeDelta = {300.0f, 150.0f};
            strips.push_back(rect);
        }
        auto* follow = Make("Follow", canvas)->AddComponent<BannerStripFollowsScreen>();
        follow->strips = {strips[0]->gameObject(), strips[1]->gameObject()};
        // Say a banner of 131 pixels, in layout units of a scale that follows the screen's height.
        follow->bannerHeight = [&asked] {
            ++asked;
            return 131.0f * 1920.0f / static_cast<float>(Engine::Screen::Height());
        };
    });
    Frames(3);
    EXPECT_EQ(asked, 0) << "the first sizing is the game's";
    const struct {
        int width, height;
        float strip;
    } turns[] = {{1920, 1080, 131.0f * 1920.0f / 1080.0f}, {1080, 1920, 131.0f}};
    for (const auto& turn : turns) {
        SCOPED_TRACE(testing::Message() << turn.width << "x" << turn.height);
        Engine::Screen::Set(turn.width, turn.height, 420.0f);
        Frames(2);
        for (UI::RectTransform* strip : strips) {
            EXPECT_NEAR(strip->Size().y, turn.strip, 1e-3f);
            EXPECT_NEAR(strip->Size().x, 300.0f, 1e-3f) << "its width kept";
        }
    }
    EXPECT_EQ(asked, 2) << "once a turn";
}

}  // namespace
}  // namespace screenstest
