// The mediation module over the local stand-in SDK: start-up and consent, loads and shows with
// every fill, the reload budget, banners, and callbacks that ask again inside their callback.

#include <gmock/gmock.h>

#include <optional>

#include "platform/prefs/PreferenceStore.h"
#include "platform/scene/RunSettings.h"
#include "platform/sdk/AdMediationSdk.h"
#include "services/ads/ApplovinModule.h"
#include "services/consent/IConsentService.h"
#include "platform/scene/ProcessState.h"
#include "support/TestSupport.h"

namespace adstest {
namespace {

using Platform::Sdk::AdMediationSdk;
using Platform::Sdk::BannerPosition;
using Platform::Sdk::ScreenAd;
using ZEQ::AdsEnum;
using ZEQ::AdsEventArgs;
using ZEQ::ApplovinModule;

// Every result a callback got, in order.
struct Results {
    std::vector<AdsEventArgs> got;
    // The callback holds a pointer to this object, so a Results must stay in place, neither moved
    // nor destroyed, until the last answer it may get.
    ZEQ::AdsCallback Callback() {
        return [this](const AdsEventArgs& result) { got.push_back(result); };
    }
};

// The message is compared too, which tells apart failures with equal flags, such as a plain
// failure and one for a missing id.
bool Same(const AdsEventArgs& a, const AdsEventArgs& b) {
    return a.isSuccess == b.isSuccess && a.isSkip == b.isSkip && a.message == b.message;
}

class ApplovinModuleTest : public testsupport::EngineTest {
protected:
    static constexpr double LATENCY = 1.0;

    static AdMediationSdk& Sdk() { return AdMediationSdk::Instance(); }

    // A failed ASSERT leaves only this helper, not the test that called it. The close delay of
    // zero lets an interstitial end without extra ticks.
    static void ConfigureSdk(double fillRate) {
        Platform::Sdk::AdNetworkSettings settings;
        settings.fillRate = fillRate;
        settings.loadLatencySeconds = LATENCY;
        settings.interstitialCloseDelaySeconds = 0.0;
        ASSERT_TRUE(Sdk().Configure(settings, 7));
    }

    // Both platforms get the same ids, so the tests do not depend on the platform they run as.
    static ZEQ::AdsConfig Ids(const std::string& key = "sdk-key") {
        ZEQ::AdsConfig config;
        for (ZEQ::AdsPlatformConfig* ids : {&config.android, &config.ios})
            *ids = {key, "inter-id", "banner-id", "reward-id"};
        return config;
    }

    // A module started over the stand-in, with its SDK up.
    std::unique_ptr<ApplovinModule> Started(double fillRate, bool isAutoReload = true) {
        // The SDK is configured before Init, because Init already makes the start-up request. The
        // tick of zero seconds then delivers the SDK's answer, so the module is ready when it is
        // returned and no load time has passed.
        ConfigureSdk(fillRate);
        auto module = std::make_unique<ApplovinModule>();
        m_Config = Ids();
        module->Init(m_Config, true, isAutoReload, [this](bool ok) { m_AfterInit.push_back(ok); });
        Sdk().Tick(0.0);
        return module;
    }

    // With the default step one tick completes a load that is out. A reload begun during that tick
    // needs another one, so n ticks carry a chain of at most n loads.
    static void Ticks(int n, double seconds = LATENCY) {
        for (int i = 0; i < n; ++i) Sdk().Tick(seconds);
    }

    // This is the fixed part of the log line; the callers append the number of the attempt.
    static const char* ReloadLog(AdsEnum kind) {
        return kind == AdsEnum::INTERSTITIAL ? "Reload full ad after failed to load:" : "Reload reward after failed to load:";
    }

    ZEQ::AdsConfig m_Config;
    // One entry is added per call of the start-up callback, so comparing with a list of one value
    // also proves that it ran just once.
    std::vector<bool> m_AfterInit;
};

TEST_F(ApplovinModuleTest, BeforeItsSdkIsUpEveryRequestFails) {
    ConfigureSdk(1.0);
    ApplovinModule module;
    m_Config = Ids();
    // No tick follows yet, so the SDK has been asked to start but has not answered. The requests
    // in the loop fall into that gap and must be failed at once, not queued.
    module.Init(m_Config, true, true, [this](bool ok) { m_AfterInit.push_back(ok); });
    EXPECT_EQ(Sdk().SdkKey(), "sdk-key");
    for (const AdsEnum kind : {AdsEnum::BANNER_TOP, AdsEnum::BANNER_BOTTOM, AdsEnum::INTERSTITIAL, AdsEnum::REWARD}) {
        SCOPED_TRACE(static_cast<int>(kind));
        Results load, show;
        module.Load(kind, load.Callback());
        module.Show(kind, show.Callback());
        ASSERT_EQ(load.got.size(), 1u);
        ASSERT_EQ(show.got.size(), 1u);
        EXPECT_TRUE(Same(load.got[0], AdsEventArgs::FAIL));
        EXPECT_TRUE(Same(show.got[0], AdsEventArgs::FAIL));
        EXPECT_FALSE(module.IsLoaded(kind));
    }
    EXPECT_TRUE(m_AfterInit.empty()) << "the SDK answers later, never inside its start-up call";

    Sdk().Tick(0.0);
    EXPECT_EQ(m_AfterInit, std::vector<bool>{true});
    EXPECT_TRUE(module.IsInit());
    // Banners count as loaded as soon as the SDK is up, with no request made; an interstitial
    // needs a load of its own.
    EXPECT_TRUE(module.IsLoaded(AdsEnum::BANNER_TOP));
    EXPECT_TRUE(module.IsLoaded(AdsEnum::BANNER_BOTTOM));
    EXPECT_FALSE(module.IsLoaded(AdsEnum::INTERSTITIAL));

    Sdk().InitializeSdk();  // another start-up request (the consent gate's) answers again
    Sdk().Tick(0.0);
    EXPECT_EQ(m_AfterInit, std::vector<bool>{true}) << "the module starts once";
}

TEST_F(ApplovinModuleTest, WithoutAnApplicationKeyNothingStarts) {
    for (const char* key : {"", "   "}) {
        SCOPED_TRACE(std::string("key '") + key + "'");
        SetUp();  // a fresh process for this case
        ConfigureSdk(1.0);
        ApplovinModule module;
        m_Config = Ids(key);
        // The fixture's list is not emptied by calling SetUp again, so it is cleared by hand for
        // each key.
        m_AfterInit.clear();
        module.Init(m_Config, true, true, [this](bool ok) { m_AfterInit.push_back(ok); });
        // With a key the SDK answers on the first tick, even one of zero seconds, so silence over
        // three full ticks means that it was never asked to start.
        Ticks(3);
        EXPECT_FALSE(Sdk().IsInitialized());
        EXPECT_FALSE(module.IsInit());
        EXPECT_TRUE(m_AfterInit.empty());
        Results load;
        module.Load(AdsEnum::INTERSTITIAL, load.Callback());
        ASSERT_EQ(load.got.size(), 1u);
        EXPECT_TRUE(Same(load.got[0], AdsEventArgs::FAIL));
    }
}

TEST_F(ApplovinModuleTest, TheSdkGetsTheConsentTheModuleWasStartedWithNotTheStoreOfTheMoment) {
    struct Case {
        bool stored;  // the key is in the store when the SDK reports its start
        bool startedWith;
    };
    // The store and the argument vary independently. The two mixed cases are the ones that show
    // which of them the module used.
    for (const Case c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
        SCOPED_TRACE(std::string(c.stored ? "stored" : "not stored") + (c.startedWith ? ", given" : ", not given"));
        SetUp();  // a fresh process for this case
        ConfigureSdk(1.0);
        ApplovinModule module;
        m_Config = Ids();
        module.Init(m_Config, c.startedWith, true, {});
        // The key is written after Init and before the tick that reports the start, the moment at
        // which the module passes consent on. A module reading the store there would give the
        // wrong answer in the mixed cases.
        if (c.stored) Platform::Preferences::Store().SetInt(ZEQ::IConsentService::IS_ACCEPT_CONSENT, 1);
        Sdk().Tick(0.0);
        EXPECT_TRUE(Sdk().IsUserConsentSet());
        EXPECT_EQ(Sdk().HasUserConsent(), c.startedWith);
        EXPECT_EQ(module.IsAcceptGDPR(), c.startedWith) << "the answer agrees with what the SDK was told";
    }
}

TEST_F(ApplovinModuleTest, IdsAreTrimmedInPlaceAndNamePerKind) {
    ConfigureSdk(1.0);
    ZEQ::AdsConfig config;
    const Engine::RuntimePlatform platform = Engine::Application::Platform();
    // The ids are in the order application, interstitial, banner, reward, with spaces, a tab and a
    // newline on either side.
    config.ForPlatform(platform) = {" sdk-key\t", "  inter-id ", "\nbanner-id", "reward-id  "};
    ApplovinModule module;
    module.Init(config, true, true, {});
    // This refers to the caller's own config, so the checks show that Init changed the object it
    // was given and not a copy.
    const ZEQ::AdsPlatformConfig& used = config.ForPlatform(platform);
    EXPECT_EQ(used.appID, "sdk-key");
    EXPECT_EQ(used.interstitialID, "inter-id");
    EXPECT_EQ(used.bannerID, "banner-id");
    EXPECT_EQ(used.rewardID, "reward-id");
    EXPECT_EQ(Sdk().SdkKey(), "sdk-key");
    // Both banner kinds, 0 and 1, share one id. The value 4 is none of the four kinds that these
    // tests load and falls back to the module's general name.
    const std::pair<int, const char*> infos[] = {
        {0, "banner-id"}, {1, "banner-id"}, {2, "inter-id"}, {3, "reward-id"}, {4, "ApplovinAds"}};
    for (const auto& [kind, info] : infos) EXPECT_EQ(module.GetInfo(static_cast<AdsEnum>(kind)), info) << kind;
}

TEST_F(ApplovinModuleTest, LoadAndShowThroughTheStandInForEachFill) {
    struct Case {
        AdsEnum kind;
        double fill;
    };
    for (const Case c : {Case{AdsEnum::INTERSTITIAL, 1.0}, Case{AdsEnum::REWARD, 1.0}, Case{AdsEnum::INTERSTITIAL, 0.0},
                         Case{AdsEnum::REWARD, 0.0}}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.kind)) + " fill " + std::to_string(c.fill));
        SetUp();  // a fresh process for this case
        auto module = Started(c.fill);
        Results load, show;
        module->Load(c.kind, load.Callback());
        EXPECT_TRUE(load.got.empty()) << "the load answers after its latency";
        Ticks(1);
        ASSERT_EQ(load.got.size(), 1u);
        EXPECT_EQ(load.got[0].isSuccess, c.fill > 0.5);
        EXPECT_EQ(module->IsLoaded(c.kind), c.fill > 0.5);

        module->Show(c.kind, show.Callback());
        if (c.fill < 0.5) {
            ASSERT_EQ(show.got.size(), 1u) << "nothing loaded: answered at once";
            // With nothing loaded the two kinds answer differently: a rewarded ad says that it is
            // not loaded, an interstitial gives the plain failure.
            const AdsEventArgs& expected =
                c.kind == AdsEnum::REWARD ? AdsEventArgs::FAIL_NOT_LOADED : AdsEventArgs::FAIL;
            EXPECT_TRUE(Same(show.got[0], expected));
            EXPECT_EQ(Sdk().AdOnScreen(), ScreenAd::None);
            continue;
        }
        EXPECT_EQ(Sdk().AdOnScreen(), c.kind == AdsEnum::REWARD ? ScreenAd::Rewarded : ScreenAd::Interstitial);
        ASSERT_TRUE(Sdk().Watch());
        // The end of the ad is reported on the next tick. Zero seconds deliver it without giving
        // the replacement load time to finish, so the ad must still be missing just below; the
        // full tick after that completes the load.
        Ticks(1, 0.0);
        ASSERT_EQ(show.got.size(), 1u);
        EXPECT_TRUE(show.got[0].isSuccess);
        // A successful interstitial is marked as skipped, so a caller that grants rewards has to
        // look at isSkip as well as isSuccess.
        EXPECT_EQ(show.got[0].isSkip, c.kind != AdsEnum::REWARD) << "only a watched rewarded ad grants";
        EXPECT_FALSE(module->IsLoaded(c.kind));
        Ticks(1);
        EXPECT_TRUE(module->IsLoaded(c.kind)) << "a closed ad is replaced";
    }
}

TEST_F(ApplovinModuleTest, FailedLoadsAreRetriedThreeTimesPerKindPerRun) {
    for (const AdsEnum kind : {AdsEnum::INTERSTITIAL, AdsEnum::REWARD}) {
        SCOPED_TRACE(static_cast<int>(kind));
        SetUp();  // a fresh process for this case
        m_Log->Clear();
        auto module = Started(0.0);
        Results load;
        module->Load(kind, load.Callback());
        // With no fill every load fails after one tick. Four ticks are enough for the load and its
        // three reloads, and the rest give a fifth attempt the chance to show itself.
        Ticks(10);
        // Each load that the SDK decides takes one fill draw, so the number of draws is the number
        // of loads that reached it.
        EXPECT_EQ(Sdk().Network().FillDraws(), 4u) << "one load and three reloads";
        EXPECT_EQ(load.got.size(), 1u) << "the reloads have no callback";
        for (int n = 1; n <= 3; ++n)
            EXPECT_TRUE(Logged(Engine::LogSeverity::Message, ReloadLog(kind) + std::to_string(n))) << n;
        EXPECT_FALSE(Logged(Engine::LogSeverity::Message, ReloadLog(kind) + std::string("4")));

        // Later failures of the run are not retried: the budget is spent.
        module->Load(kind, load.Callback());
        Ticks(10);
        // The second request adds its own draw and no reload: 4 + 1 = 5.
        EXPECT_EQ(Sdk().Network().FillDraws(), 5u);
        ASSERT_EQ(load.got.size(), 2u);
        EXPECT_FALSE(load.got[1].isSuccess);
        // The counter stays at 3 after the further failure and is not reset by a new request from
        // the caller.
        EXPECT_EQ(kind == AdsEnum::INTERSTITIAL ? module->LoadFullAdCount() : module->LoadRewardCount(), 3);
        EXPECT_EQ(kind == AdsEnum::INTERSTITIAL ? module->LoadRewardCount() : module->LoadFullAdCount(), 0)
            << "each kind has its own budget";
    }
}

TEST_F(ApplovinModuleTest, AFailedDisplayIsReloadedWithAutoReload) {
    struct Case {
        AdsEnum kind;
        bool autoReload;
    };
    for (const Case c : {Case{AdsEnum::INTERSTITIAL, true}, Case{AdsEnum::REWARD, true},
                         Case{AdsEnum::INTERSTITIAL, false}, Case{AdsEnum::REWARD, false}}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.kind)) + (c.autoReload ? " reload" : " no reload"));
        SetUp();  // a fresh process for this case
        auto module = Started(1.0, c.autoReload);
        module->Load(c.kind, {});
        Ticks(1);
        ASSERT_TRUE(module->IsLoaded(c.kind));
        Results show;
        module->Show(c.kind, show.Callback());
        // The ad was loaded but cannot be put on screen, so the failure comes from the display and
        // not from the load; fill is full, so a reload will succeed.
        ASSERT_TRUE(Sdk().FailDisplay());
        Ticks(1, 0.0);
        ASSERT_EQ(show.got.size(), 1u);
        EXPECT_TRUE(Same(show.got[0], AdsEventArgs::FAIL));
        EXPECT_FALSE(module->IsLoaded(c.kind));
        // A reload needs one tick. The second gives one that should not happen time to appear in
        // the cases without auto-reload.
        Ticks(2);
        EXPECT_EQ(module->IsLoaded(c.kind), c.autoReload);
    }
}

TEST_F(ApplovinModuleTest, ALoadAskedWhileReadyAnswersDoneAtOnce) {
    for (const AdsEnum kind : {AdsEnum::INTERSTITIAL, AdsEnum::REWARD}) {
        SCOPED_TRACE(static_cast<int>(kind));
        SetUp();  // a fresh process for this case
        auto module = Started(1.0);
        module->Load(kind, {});
        Ticks(1);
        ASSERT_TRUE(module->IsLoaded(kind));
        // The draws so far are noted so that a second load sent to the SDK would show as a higher
        // number.
        const auto draws = Sdk().Network().FillDraws();
        Results load;
        module->Load(kind, load.Callback());
        ASSERT_EQ(load.got.size(), 1u);
        EXPECT_TRUE(Same(load.got[0], AdsEventArgs::DONE));
        const ZEQ::AdsStateData& state = kind == AdsEnum::INTERSTITIAL ? module->FullAdsState() : module->RewardAdsState();
        EXPECT_FALSE(state.onLoad) << "the slot is cleared";
        EXPECT_EQ(Sdk().Network().FillDraws(), draws) << "no new SDK load";
        // Time passes to show that the callback is not answered a second time by a load that was
        // started anyway.
        Ticks(3);
        EXPECT_EQ(load.got.size(), 1u);
    }
}

TEST_F(ApplovinModuleTest, OnlyTheLatestPendingLoadCallbackIsAnswered) {
    auto module = Started(1.0);
    Results first, second;
    module->Load(AdsEnum::INTERSTITIAL, first.Callback());
    // The second request arrives while the first is still out: it replaces the waiting callback
    // and joins the same SDK load, so there is one draw and the first caller hears nothing.
    module->Load(AdsEnum::INTERSTITIAL, second.Callback());
    Ticks(1);
    EXPECT_TRUE(first.got.empty());
    ASSERT_EQ(second.got.size(), 1u);
    EXPECT_TRUE(second.got[0].isSuccess);
    EXPECT_EQ(Sdk().Network().FillDraws(), 1u);
}

TEST_F(ApplovinModuleTest, ALoadCallbackThatAsksAgainKeepsItsNewRequest) {
    for (const AdsEnum kind : {AdsEnum::INTERSTITIAL, AdsEnum::REWARD}) {
        SCOPED_TRACE(static_cast<int>(kind));
        SetUp();  // a fresh process for this case
        auto module = Started(0.0);
        Results again;
        int firstCalls = 0;
        // The callback asks for another load while it is itself being run. The module therefore
        // has to empty its callback slot before the call; emptying it afterwards would wipe the
        // new request, and it would never be answered.
        module->Load(kind, [&](const AdsEventArgs&) {
            ++firstCalls;
            module->Load(kind, again.Callback());
        });
        Ticks(1);
        EXPECT_EQ(firstCalls, 1);
        EXPECT_TRUE(again.got.empty()) << "its load is out";
        // The request made inside the callback needs a latency of its own, so its answer belongs
        // to this tick and not to the one before.
        Ticks(1);
        ASSERT_EQ(again.got.size(), 1u) << "the request made inside the callback is answered";
        EXPECT_FALSE(again.got[0].isSuccess);
        EXPECT_EQ(firstCalls, 1);
    }
}

TEST_F(ApplovinModuleTest, AShowCallbackThatAsksAgainIsAnsweredAndTheAdStillReloads) {
    auto module = Started(1.0);
    module->Load(AdsEnum::INTERSTITIAL, {});
    Ticks(1);
    Results again;
    std::vector<bool> first;
    // The inner show runs while the first ad is being closed. That ad is used up and its
    // replacement has not arrived, so the inner request must fail at once and must not disturb the
    // reload.
    module->Show(AdsEnum::INTERSTITIAL, [&](const AdsEventArgs& result) {
        first.push_back(result.isSuccess);
        module->Show(AdsEnum::INTERSTITIAL, again.Callback());
    });
    ASSERT_TRUE(Sdk().Watch());
    Ticks(1, 0.0);
    EXPECT_EQ(first, std::vector<bool>{true});
    ASSERT_EQ(again.got.size(), 1u) << "nothing ready any more: told at once";
    EXPECT_TRUE(Same(again.got[0], AdsEventArgs::FAIL));
    // The reload started by the close finishes after one latency, although a show was refused in
    // between.
    Ticks(1);
    EXPECT_TRUE(module->IsLoaded(AdsEnum::INTERSTITIAL));
}

TEST_F(ApplovinModuleTest, ARewardedAdClosedBeforeItsRewardAnswersNothingAndReloads) {
    auto module = Started(1.0);
    module->Load(AdsEnum::REWARD, {});
    Ticks(1);
    Results show;
    module->Show(AdsEnum::REWARD, show.Callback());
    Ticks(1, Platform::Sdk::AdMediationSdk::PRESS_GUARD_SECONDS);  // a fresh ad takes no press
    ASSERT_TRUE(Sdk().Close());
    Ticks(1, 0.0);
    // A rewarded ad closed early gives no answer at all, neither a failure nor a skip, so a caller
    // must not wait for one.
    EXPECT_TRUE(show.got.empty());
    EXPECT_FALSE(module->IsLoaded(AdsEnum::REWARD));
    // The replacement does not depend on the reward: closing alone starts the load, which arrives
    // a tick later.
    Ticks(1);
    EXPECT_TRUE(module->IsLoaded(AdsEnum::REWARD));
}

TEST_F(ApplovinModuleTest, BannersAreCreatedShownAndHiddenAtTheirEdge) {
    struct Case {
        AdsEnum kind;
        BannerPosition position;
    };
    for (const Case c : {Case{AdsEnum::BANNER_TOP, BannerPosition::TopCenter},
                         Case{AdsEnum::BANNER_BOTTOM, BannerPosition::BottomCenter}}) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        SetUp();  // a fresh process for this case
        EXPECT_EQ(ApplovinModule::ConvertBannerPos(c.kind), c.position);
        auto module = Started(1.0);
        Results load, show;
        module->Load(c.kind, load.Callback());
        // A banner request is answered inside the call. It creates the banner hidden at its edge,
        // and Show then makes it visible.
        ASSERT_EQ(load.got.size(), 1u) << "the banner's own load is not awaited";
        EXPECT_TRUE(Same(load.got[0], AdsEventArgs::DONE));
        auto banners = Sdk().Banners();
        ASSERT_EQ(banners.size(), 1u);
        EXPECT_EQ(banners[0].adUnitId, "banner-id");
        EXPECT_EQ(banners[0].position, c.position);
        EXPECT_FALSE(banners[0].shown);
        module->Show(c.kind, show.Callback());
        ASSERT_EQ(show.got.size(), 1u);
        EXPECT_TRUE(show.got[0].isSuccess);
        EXPECT_TRUE(Sdk().Banners()[0].shown);
        module->Hide(c.kind);
        EXPECT_FALSE(Sdk().Banners()[0].shown);
    }
}

TEST_F(ApplovinModuleTest, AnEmptyUnitIdAnswersNoIdWithoutAnSdkCall) {
    ConfigureSdk(1.0);
    m_Config = Ids();
    // The application key is good, so the SDK starts, while the unit ids are blank. Those made of
    // spaces count as empty once Init has trimmed them.
    m_Config.ForPlatform(Engine::Application::Platform()) = {"sdk-key", " ", "", "  "};
    ApplovinModule module;
    module.Init(m_Config, true, true, {});
    Sdk().Tick(0.0);
    for (const AdsEnum kind : {AdsEnum::BANNER_BOTTOM, AdsEnum::INTERSTITIAL, AdsEnum::REWARD}) {
        SCOPED_TRACE(static_cast<int>(kind));
        Results load;
        module.Load(kind, load.Callback());
        ASSERT_EQ(load.got.size(), 1u);
        EXPECT_TRUE(Same(load.got[0], AdsEventArgs::FAIL_NO_ID));
    }
    // No banner and no draw in the SDK shows that the missing id was caught in the module before
    // any request went out.
    EXPECT_TRUE(Sdk().Banners().empty());
    EXPECT_EQ(Sdk().Network().FillDraws(), 0u);
}

TEST_F(ApplovinModuleTest, TheBannerHeightFollowsDensityAndTabletSize) {
    struct Case {
        int width;
        int height;
        float dpi;
        float pixels;
    };
    // Heights fit 50 units for phones and 90 for tablets, times dpi / 160. 1080 pixels at 320 dpi
    // are 540 units wide and give 50 * 2 = 100; 1600 are 800 units wide and give 90 * 2 = 180. At
    // 160 dpi a unit is one pixel, hence 50 and 90.
    for (const Case c : {Case{1080, 1920, 320.0f, 100.0f}, Case{1600, 2560, 320.0f, 180.0f},
                         Case{480, 800, 160.0f, 50.0f}, Case{1536, 2048, 160.0f, 90.0f}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + "@" + std::to_string(c.dpi));
        Engine::Screen::Set(c.width, c.height, c.dpi);
        // The module is not started here: the height comes from the screen alone and can be asked
        // for before Init.
        ApplovinModule module;
        EXPECT_FLOAT_EQ(module.GetBannerHeight(), c.pixels);
    }
}

TEST_F(ApplovinModuleTest, EventsAfterTheModuleIsGoneReachNothing) {
    auto module = Started(0.0);
    module->Load(AdsEnum::INTERSTITIAL, {});
    module->Load(AdsEnum::REWARD, {});
    // Both loads are still out when the module goes. The SDK lives on and will report them, so the
    // module has to take its handlers off when it is destroyed; otherwise they would run on a dead
    // object.
    module.reset();
    m_Log->Clear();
    Ticks(3);
    EXPECT_FALSE(Logged(Engine::LogSeverity::Message, "OnAdFailedToLoad")) << "no handler of the old module ran";
    // The two draws are the loads asked for above. Auto-reload is on and nothing fills, so a
    // handler that was still attached would have pushed the count higher.
    EXPECT_EQ(Sdk().Network().FillDraws(), 2u) << "and none reloaded";
}

TEST_F(ApplovinModuleTest, TheApplicationKeyIsNeverLogged) {
    ConfigureSdk(0.0);
    ApplovinModule module;
    ZEQ::AdsConfig config = Ids("very-secret-key-123");
    module.Init(config, true, true, {});
    Ticks(1, 0.0);
    module.Load(AdsEnum::INTERSTITIAL, {});
    // With no fill the load fails and is retried, so the lines of the failure and reload paths are
    // in the log too; six ticks cover the load and its three reloads.
    Ticks(6);
    // Without this the search below could pass merely because the module had never started with
    // the key.
    ASSERT_TRUE(module.IsInit());
    for (const auto& line : m_Log->Lines()) EXPECT_EQ(line.text.find("very-secret-key-123"), std::string::npos);
}

}  // namespace
}  // namespace adstest
