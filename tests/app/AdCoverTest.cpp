// The close button of a full-screen ad over the game's play screen, on the phone and the tablet:
// a press anywhere on a button of the screen below (the second tap of a double tap) never lands
// on it, and it is still where the player can reach it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/GameScene.h"
#include "platform/gui/AdCover.h"
#include "platform/scene/RunSettings.h"
#include "platform/scene/World.h"
#include "platform/sdk/AdMediationSdk.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/window/DevicePreset.h"
#include "support/TestSupport.h"

namespace {

using Platform::Sdk::AdMediationSdk;
using Platform::Sdk::ScreenAd;

constexpr const char* REWARD = "reward-unit";
constexpr const char* SKIP = "GamePlayUI/TopButtons/buttonShowAdSkipLevel";

class AdCoverTest : public testsupport::EngineTest {
protected:
    // A rewarded ad on screen, past the moments a fresh ad takes no press.
    static void ShowRewarded(AdMediationSdk& sdk) {
        Platform::Sdk::AdNetworkSettings settings;
        settings.fillRate = 1.0;
        ASSERT_TRUE(sdk.Configure(settings, 1));
        sdk.SetSdkKey("sdk-key");
        sdk.InitializeSdk();
        sdk.Tick(0.0);
        sdk.LoadRewardedAd(REWARD);
        sdk.Tick(settings.loadLatencySeconds + 0.1);
        ASSERT_TRUE(sdk.IsRewardedAdReady(REWARD));
        sdk.ShowRewardedAd(REWARD);
        sdk.Tick(AdMediationSdk::PRESS_GUARD_SECONDS);
        ASSERT_EQ(sdk.AdOnScreen(), ScreenAd::Rewarded);
        ASSERT_TRUE(sdk.CloseButtonShown());
    }

    // Points on a grid over the screen where a press would reach a button of the play screen,
    // with the name of that button.
    static std::vector<std::pair<glm::vec2, std::string>> ButtonPoints(const glm::ivec2& frame) {
        std::vector<std::pair<glm::vec2, std::string>> out;
        const UI::EventSystem* events = UI::EventSystem::Current();
        if (!events) return out;
        // About 60 points across: finer than the smallest part of a button on every frame.
        const float step = static_cast<float>(frame.x) / 60.0f;
        for (float y = 0.0f; y < static_cast<float>(frame.y); y += step)
            for (float x = 0.0f; x < static_cast<float>(frame.x); x += step) {
                const UI::EventSystem::Hit hit = events->Pick({x, y});
                if (hit.button) out.push_back({{x, y}, hit.button->gameObject()->Name()});
            }
        return out;
    }
};

TEST_F(AdCoverTest, TheCloseCrossIsClearOfEveryButtonOfThePlayScreenOnPhoneAndTablet) {
    app::SceneHandles scene;
    Engine::World::Instance().LoadScene([&] { scene = app::BuildGameScene(); });
    ASSERT_NE(Engine::World::Instance().Find(SKIP), nullptr);
    for (const Desktop::DevicePreset& device : {Desktop::PhonePreset(), Desktop::TabletPreset()}) {
        // The device's own pixels, and the smaller window that stands in for it on a desktop.
        for (const glm::ivec2 frame : {glm::ivec2(device.width, device.height),
                                       glm::ivec2(device.windowWidth, device.windowHeight)}) {
            SCOPED_TRACE(testing::Message() << device.name << " " << frame.x << "x" << frame.y);
            Desktop::ApplyScreen(device, frame.x, frame.y);
            Frames(2);
            const auto points = ButtonPoints(frame);
            ASSERT_TRUE(std::any_of(points.begin(), points.end(),
                                    [](const auto& p) { return p.second == "buttonShowAdSkipLevel"; }))
                << "the skip button shows under the ad";

            AdMediationSdk sdk;
            ASSERT_NO_FATAL_FAILURE(ShowRewarded(sdk));
            const Gui::AdCover cover(nullptr, &sdk);
            for (const auto& [at, name] : points) {
                EXPECT_TRUE(cover.PressAt(at, glm::vec2(frame))) << "the cover takes every press";
                if (sdk.AdOnScreen() != ScreenAd::Rewarded) {
                    ADD_FAILURE() << "a press on " << name << " at " << at.x << "," << at.y << " closed the ad";
                    ASSERT_NO_FATAL_FAILURE(ShowRewarded(sdk));
                }
            }

            // The cross itself closes it, and it lies on the screen inside the safe area.
            const Gui::AdCoverLayout layout = cover.Arrange(glm::vec2(frame));
            const Engine::Rect safe = Engine::Screen::SafeArea();
            EXPECT_GT(layout.closeCenter.y - layout.closeRadius, static_cast<float>(frame.y) - (safe.y + safe.height));
            EXPECT_LT(layout.closeCenter.y + layout.closeRadius, static_cast<float>(frame.y) - safe.y);
            EXPECT_LT(layout.closeCenter.x + layout.closeRadius, static_cast<float>(frame.x));
            EXPECT_GT(layout.closeCenter.x, frame.x * 0.5f) << "on the right, where players look for it";
            EXPECT_TRUE(cover.PressAt(layout.closeCenter, glm::vec2(frame)));
            EXPECT_EQ(sdk.AdOnScreen(), ScreenAd::None);
        }
    }
}

}  // namespace
