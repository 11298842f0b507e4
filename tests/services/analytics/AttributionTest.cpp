// The attribution module: the app id by platform, the tracker settings, and the two standard
// events with their type codes.

#include "AnalyticsTestSupport.h"
#include "platform/scene/RunSettings.h"
#include "platform/sdk/AttributionSdk.h"
#include "support/SdkTestSupport.h"
#include "services/analytics/KochavaAnalyticModule.h"

namespace analyticstest {
namespace {

using Engine::LogSeverity;
using Platform::Sdk::AttributionLogLevel;
using Platform::Sdk::AttributionSdk;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Runs the module against the process-wide attribution SDK, pointed at a temporary folder that
// each test gets anew. The module's constructor configures and starts the tracker, so platform and
// SDK state must be set before a module is built. The tests then read back what the SDK holds in
// memory and what it wrote to its events file.
class AttributionTest : public AnalyticsModuleTest {
protected:
    void SetUp() override {
        AnalyticsModuleTest::SetUp();
        sdk.SetDataFolder(m_Folder.Path());
    }
    sdktest::TempFolder m_Folder;
    AttributionSdk& sdk = AttributionSdk::Instance();
};

TEST_F(AttributionTest, TheTrackerStartsWithThePlatformsAppId) {
    const struct {
        Engine::RuntimePlatform platform;
        const char* appId;
    } cases[] = {{Engine::RuntimePlatform::Android, "ko-android"}, {Engine::RuntimePlatform::IPhonePlayer, "ko-ios"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.appId);
        // The SDK is a singleton, so without a reset the second row could pass on the first row's
        // started tracker.
        sdk.Reset();
        Engine::Application::SetPlatform(c.platform);
        // A level other than the expected one, so that Info can come only from the module.
        sdk.SetLogLevel(AttributionLogLevel::Trace);
        ZEQ::KochavaAnalyticModule module("ko-android", "ko-ios");
        EXPECT_EQ(sdk.AppId(), c.appId);
        EXPECT_EQ(sdk.LogLevel(), AttributionLogLevel::Info);
        EXPECT_TRUE(sdk.RetrievesAttribution());
        EXPECT_TRUE(sdk.IsStarted());
    }
}

TEST_F(AttributionTest, AdViewsAndRewardsGoOutAsTheirStandardTypeCodes) {
    ZEQ::KochavaAnalyticModule module("ko-android", "ko-ios");
    ASSERT_TRUE(sdk.IsStarted());
    // The full ad is sent twice, which shows that a repeated event goes out again and that order
    // is kept.
    const struct {
        void (ZEQ::KochavaAnalyticModule::*send)();
        int type;
        const char* typeName;
        const char* log;
    } sends[] = {
        {&ZEQ::KochavaAnalyticModule::PushEventFullAd, 11, "Ad View", "kochava show full ad"},
        {&ZEQ::KochavaAnalyticModule::PushEventRewardAd, 0, "Achievement", "kochava show reward ad"},
        {&ZEQ::KochavaAnalyticModule::PushEventFullAd, 11, "Ad View", "kochava show full ad"},
    };
    std::vector<std::string> expectedLog;
    for (const auto& s : sends) {
        (module.*s.send)();
        expectedLog.push_back(s.log);
    }
    EXPECT_THAT(TextsStarting("kochava "), ElementsAreArray(expectedLog));
    // The sizes are asserted, not just expected, because the loop below indexes both lists by the
    // rows of sends.
    ASSERT_EQ(sdk.SentEvents().size(), std::size(sends));
    const auto lines = sdktest::ReadJsonLines(*sdk.EventsFile());
    ASSERT_EQ(lines.size(), std::size(sends));
    for (std::size_t i = 0; i < std::size(sends); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sdk.SentEvents()[i].type, sends[i].type);
        EXPECT_TRUE(sdk.SentEvents()[i].parameters.Empty()) << "no name, value or parameters";
        EXPECT_EQ(lines[i]["type"], sends[i].type);
        EXPECT_EQ(lines[i]["typeName"], sends[i].typeName);
        EXPECT_EQ(lines[i]["appId"], "ko-android");
        // The written line must hold an empty object; null would dump as "null".
        EXPECT_EQ(lines[i]["parameters"].dump(), "{}");
    }
}

TEST_F(AttributionTest, GenericEventsAndPropertiesAreIgnored) {
    ZEQ::KochavaAnalyticModule module("ko-android", "ko-ios");
    module.Init();
    auto param = std::make_shared<ZEQ::AnalyticParams>();
    param->Set("level", 3);
    module.PushEvent("play_level", 3.0f, param);
    // The name resembles a full ad view, but no Ad View event results: those come from the
    // dedicated methods. The null parameters must be accepted too.
    module.PushEvent("show_full_ad", 1.0f, nullptr);
    module.SetUserProperty("AB_Version", "night");
    module.PushCachedEvents();
    EXPECT_TRUE(sdk.SentEvents().empty());
}

TEST_F(AttributionTest, WithoutAStartedTrackerNothingIsSent) {
    // The platform's id is empty: the SDK refuses to start.
    const struct {
        // The other platform's id is filled in, so the rows also show that the module doesn't fall
        // back to it.
        Engine::RuntimePlatform platform;
        const char* android;
        const char* ios;
    } cases[] = {{Engine::RuntimePlatform::Android, "", "ko-ios"}, {Engine::RuntimePlatform::IPhonePlayer, "ko-android", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.platform));
        sdk.Reset();
        // Each row must see its own log lines alone, as the last check expects none with this
        // prefix.
        m_Log->Clear();
        Engine::Application::SetPlatform(c.platform);
        ZEQ::KochavaAnalyticModule module(c.android, c.ios);
        // Asserted because the checks below mean nothing if the tracker did start.
        ASSERT_FALSE(sdk.IsStarted());
        module.PushEventFullAd();
        module.PushEventRewardAd();
        EXPECT_TRUE(sdk.SentEvents().empty());
        // The log line is held back along with the event, so the log doesn't claim an event that
        // was not sent.
        EXPECT_TRUE(TextsStarting("kochava ").empty());
    }
}

}  // namespace
}  // namespace analyticstest
