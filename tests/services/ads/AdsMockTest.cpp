// The editor's ad service: every answer at once, inside the call, as configured.

#include <gtest/gtest.h>

#include <optional>

#include "platform/scene/RunSettings.h"
#include "services/ads/AdsEventArgs.h"
#include "services/ads/AdsMock.h"
#include "support/TestSupport.h"

namespace {

class AdsMockTest : public testsupport::EngineTest {};

TEST_F(AdsMockTest, AnswersAtOnceOnTheMainThreadAsConfigured) {
    // The banner height depends on the screen: 100 pixels here fits a height of 50 at 320 / 160 =
    // 2 pixels per unit.
    Engine::Screen::Set(1080, 1920, 320.0f);
    // The constructor's flag decides the load result and IsLoaded; a show succeeds either way.
    for (const bool loaded : {true, false}) {
        ZEQ::AdsMock ads(loaded);
        // The optionals stay empty until a callback runs, so the assertion on both must come
        // before they are read.
        std::optional<ZEQ::AdsEventArgs> load;
        std::optional<ZEQ::AdsEventArgs> show;
        ads.Load(ZEQ::AdsEnum::INTERSTITIAL, [&](const ZEQ::AdsEventArgs& r) { load = r; });
        ads.Show(ZEQ::AdsEnum::REWARD, [&](const ZEQ::AdsEventArgs& r) { show = r; });
        ASSERT_TRUE(load && show) << "delivered inside the call";
        EXPECT_EQ(load->isSuccess, loaded);
        EXPECT_TRUE(show->isSuccess);
        EXPECT_FALSE(show->isSkip) << "watched to the end";
        EXPECT_EQ(ads.IsLoaded(ZEQ::AdsEnum::REWARD), loaded);
        EXPECT_FLOAT_EQ(ads.GetBannerHeight(), 100.0f);
        ads.Load(ZEQ::AdsEnum::BANNER_BOTTOM, nullptr);  // no callback is fine
    }
}

}  // namespace
