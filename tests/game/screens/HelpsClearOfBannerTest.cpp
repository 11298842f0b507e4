// The helps row keeps clear of the banner strip, and never goes below where it was laid out.
#include "ScreensFixture.h"

#include "game/screens/HelpsClearOfBanner.h"
#include "platform/scene/RunSettings.h"
#include "platform/ui/RectTransform.h"

namespace screenstest {
namespace {

TEST_F(ScreensTest, TheHelpsRowRisesAboveATallBannerAndStaysPutOverAShortOne) {
    struct Case {
        const char* name;
        float strip;      // the strip's height, layout units
        float scale;      // the canvas's scale
        float inset;      // the safe area's bottom inset, pixels
        float expected;   // the row's height above the bottom
    };
    const Case cases[] = {
        {"short banner", 150.0f, 1.0f, 48.0f, 230.0f},
        {"tall banner", 300.0f, 1.0f, 0.0f, 351.0f},
        // Drawn at 0.75 the inset's 48 pixels are 64 units, of which the strip counts 48.
        {"sideways", 221.0f, 0.75f, 48.0f, 221.0f + 16.0f + 51.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Screen::Set(1920, 1080, 420.0f, Engine::Rect{0.0f, c.inset, 1920.0f, 1080.0f - c.inset});
        Engine::GameObject* row = nullptr;
        world().LoadScene([&] {
            Engine::GameObject* canvas = Make("Canvas");
            canvas->transform().SetLocalScale(glm::vec3(c.scale));
            Engine::GameObject* strip = Make("Strip", canvas);
            strip->AddComponent<UI::RectTransform>()->sizeDelta = {0.0f, c.strip};
            row = Make("BottomButtons", canvas);
            row->transform().SetLocalPosition({0.0f, 230.0f, 0.0f});
            auto* keep = row->AddComponent<HelpsClearOfBanner>();
            keep->banner = strip;
            keep->gap = 51.0f;
        });
        Frames(2);
        EXPECT_NEAR(row->transform().LocalPosition().y, c.expected, 1e-3f);
    }
}

}  // namespace
}  // namespace screenstest
