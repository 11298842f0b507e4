// The hub's ads facade: interstitial pacing, the rewarded flow with its fallback, the analytics
// milestones, and the facade before its service exists.

#include <gmock/gmock.h>

#include <map>
#include <optional>

#include "framework/Pool.h"
#include "game/records/Game.h"
#include "game/records/InterDelayConfig.h"
#include "game/records/PlayerSecret.h"
#include "platform/sdk/AdMediationSdk.h"
#include "services/ads/ApplovinModule.h"
#include "support/HubFixture.h"
#include "support/ScriptedAds.h"

namespace adstest {
namespace {

using hubtest::JournalAnalytics;
using ZEQ::AdsEnum;
using ZEQ::AdsEventArgs;
using ZEQ::ServicesController;

using testsupport::ScriptedAds;

// Stands in for the hub's default factory and hands out one ads service and one analytics sink,
// both created along with the factory. The hub and the test thus hold the same objects: the test
// scripts answers on them and reads back what the hub did.
class ScriptedFactory final : public ZEQ::ServiceFactory {
    fwtest::Journal* m_Journal;  // first: the analytics module below is made with it

public:
    explicit ScriptedFactory(fwtest::Journal& journal) : m_Journal(&journal) {}
    std::shared_ptr<ZEQ::IAdsService> MakeMediationAdsService(const ZEQ::ServicesConfig&) override { return ads; }
    ZEQ::PlayerAnalytics MakePlayerAnalytics(const std::string&, const std::string&) override {
        return ZEQ::PlayerAnalytics{{analytics}, nullptr};
    }
    std::shared_ptr<ScriptedAds> ads = std::make_shared<ScriptedAds>();
    std::shared_ptr<JournalAnalytics> analytics = std::make_shared<JournalAnalytics>(*m_Journal);
};

// Builds a hub on scripted services and controls the clock. A test usually makes a hub, moves real
// time, sets which ads are loaded and how they answer, and then compares the callbacks, the shows,
// the event names and the hub's last ad time.
class AdsFacadeTest : public hubtest::HubTest {
protected:
    // The config and the factory must be in place before InitServices, which builds the services
    // from them. Each hub gets a new factory, so shows and events start empty and the helpers
    // below refer to the latest hub.
    ServicesController* NewHub(bool isNoAds = false) {
        auto config = hubtest::AdsOnConfig();
        config->IsNoAds = isNoAds;
        auto* hub = Make("Services")->AddComponent<ServicesController>();
        hub->config = config;
        m_Scripted = std::make_shared<ScriptedFactory>(m_Events);
        hub->SetServiceFactory(m_Scripted);
        hub->InitServices();
        return hub;
    }
    // Usable after NewHub has run; before that there is no factory to dereference.
    ScriptedAds& Ads() { return *m_Scripted->ads; }
    std::vector<std::string> EventNames() const {
        std::vector<std::string> names;
        for (const auto& event : m_Scripted->analytics->events) names.push_back(event.name);
        return names;
    }
    // Moves real time to `seconds` since start-up.
    static void RealTimeTo(double seconds) {
        // The target is absolute, so the step is whatever is missing. Time cannot go back within a
        // run: a test that needs an earlier second has to start a new run first.
        const double step = seconds - Engine::Time::RealtimeSinceStartup();
        ASSERT_GE(step, 0.0);
        if (step > 0.0) world().Step(step);
    }
    // One successful interstitial at the current time.
    static void SucceedInterstitial(ServicesController& hub, ScriptedAds& ads) {
        // The answer stays scripted for later interstitials too. The show itself uses the unpaced
        // call, so no gap can refuse it.
        ads.answers[AdsEnum::INTERSTITIAL] = AdsEventArgs::DONE;
        hub.ShowFullAds({});
    }

    fwtest::Journal m_Events;
    std::shared_ptr<ScriptedFactory> m_Scripted;
};

// The last ad time starts at -1, which has to mean "none yet" and not a moment. Taken as a moment,
// a request at second 5 would see a gap of 6 and fail the 60 asked for here.
TEST_F(AdsFacadeTest, TheFirstPacedRequestOfARunPassesAtOnce) {
    ServicesController* hub = NewHub();
    Ads().answers[AdsEnum::INTERSTITIAL] = AdsEventArgs::DONE;
    int closes = 0;
    EXPECT_TRUE(hub->ShowFullAdsWithTime(60.0f, [&] { ++closes; }));
    EXPECT_EQ(Ads().shows, std::vector<AdsEnum>{AdsEnum::INTERSTITIAL});
    EXPECT_EQ(closes, 1);
}

TEST_F(AdsFacadeTest, APacedRequestWaitsTheFullGapAfterTheLastSuccessAndEqualityPasses) {
    struct Case {
        float gap;
        double lastAt;
        double askAt;
        bool accepted;
    };
    // An ad at 100 with a gap of 30 refuses 129.9 and accepts 130.0; one at 20 with a gap of 45
    // accepts from 65.
    for (const Case c : {Case{30.0f, 100.0, 129.9, false}, Case{30.0f, 100.0, 130.0, true},
                         Case{45.0f, 20.0, 64.5, false}, Case{45.0f, 20.0, 65.0, true},
                         Case{120.0f, 10.0, 129.0, false}, Case{120.0f, 10.0, 131.0, true}}) {
        SCOPED_TRACE(std::to_string(c.gap) + " at " + std::to_string(c.askAt));
        // A new run lets the clock start again; the second case needs second 100 after the first
        // has already reached 129.9.
        NextRun();
        ServicesController* hub = NewHub();
        // With the ad ready, a refusal can come from the gap alone.
        Ads().loaded[AdsEnum::INTERSTITIAL] = true;
        RealTimeTo(c.lastAt);
        SucceedInterstitial(*hub, Ads());
        ASSERT_FLOAT_EQ(hub->LastFullAdsTime(), static_cast<float>(c.lastAt));
        RealTimeTo(c.askAt);
        // The interstitial that set the last time is already recorded, and would otherwise be
        // counted with the paced request.
        Ads().shows.clear();
        int closes = 0;
        int canShows = 0;
        // Asked before the show, because an accepted show restarts the gap and would turn the
        // answer to false.
        EXPECT_EQ(hub->IsCanShowFullAdsWithTime(c.gap), c.accepted) << "the interstitial is ready";
        EXPECT_EQ(hub->ShowFullAdsWithTime(c.gap, [&] { ++closes; }, [&] { ++canShows; }), c.accepted);
        EXPECT_EQ(Ads().shows.size(), c.accepted ? 1u : 0u);
        EXPECT_EQ(closes, 1) << "the close callback runs whether or not the request passes";
        EXPECT_EQ(canShows, c.accepted ? 1 : 0);
    }
}

TEST_F(AdsFacadeTest, OnlySuccessfulFullScreenAdsMoveTheLastTime) {
    struct Case {
        AdsEnum kind;
        AdsEventArgs answer;
        bool movesTime;
    };
    // A skipped rewarded ad still moves the time, since it was shown; what counts is success and
    // not whether a reward was earned.
    for (const Case& c : {Case{AdsEnum::INTERSTITIAL, AdsEventArgs::DONE, true},
                          Case{AdsEnum::INTERSTITIAL, AdsEventArgs::FAIL, false},
                          Case{AdsEnum::REWARD, AdsEventArgs::DONE_NO_SKIP, true},
                          Case{AdsEnum::REWARD, AdsEventArgs::DONE_SKIP, true},
                          Case{AdsEnum::REWARD, AdsEventArgs::FAIL_NOT_LOADED, false}}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.kind)) + (c.answer.isSuccess ? " ok" : " fail"));
        NextRun();
        ServicesController* hub = NewHub();
        RealTimeTo(50.0);
        Ads().loaded[c.kind] = true;
        Ads().answers[c.kind] = c.answer;
        if (c.kind == AdsEnum::INTERSTITIAL) {
            hub->ShowFullAds({});
        } else {
            hub->ShowRewardAds({});
        }
        EXPECT_FLOAT_EQ(hub->LastFullAdsTime(), c.movesTime ? 50.0f : -1.0f);
        // Ten seconds after the ad at 50, a gap of 30 refuses the request if the time moved. If it
        // is still -1, the request passes.
        RealTimeTo(60.0);
        // Needed for the failing interstitial case, whose FAIL answer would otherwise still be in
        // place.
        Ads().answers[AdsEnum::INTERSTITIAL] = AdsEventArgs::DONE;
        EXPECT_EQ(hub->ShowFullAdsWithTime(30.0f, {}), !c.movesTime)
            << "a failed ad must not delay the next paced request";
    }
}

TEST_F(AdsFacadeTest, TheGameGapFollowsTodaysCountThroughThePacingTable) {
    // Thresholds 45: 2, 60: 4, 90: off, 120: 8.
    auto game = ZEQ::Pool::Get<ZEQ::Game>();
    game->isHaveAutoIncreaseDelayInter = true;
    game->interDelayConfig = std::make_shared<InterDelayConfig>();
    game->interDelayConfig->inter30CountRequire = 1;
    game->interDelayConfig->inter45CountRequire = 2;
    game->interDelayConfig->inter60CountRequire = 4;
    // Zero switches the step off. Read as a real threshold it would be met by any count, and even
    // a count of 0 would get 90 seconds.
    game->interDelayConfig->inter90CountRequire = 0;
    game->interDelayConfig->inter120CountRequire = 8;
    struct Case {
        std::int32_t count;
        bool today;
        float gap;
    };
    // The highest enabled threshold that has been reached decides: 3 stays at 45, 7 at 60, and 8
    // jumps straight to 120. Below all of them the gap is 30, so a count of 0 gets 30 too.
    for (const Case c : {Case{0, true, 30}, Case{1, true, 30}, Case{2, true, 45}, Case{3, true, 45},
                         Case{4, true, 60}, Case{7, true, 60}, Case{8, true, 120}, Case{20, true, 120},
                         Case{8, false, 30}}) {
        SCOPED_TRACE(std::to_string(c.count) + (c.today ? " today" : " another day"));
        auto secret = std::make_shared<PlayerSecret>();
        // Dating comes before the count is set, because the check on a record not dated today puts
        // the count back to 0.
        if (c.today) secret->CheckResetNumberInterShow();  // dated today
        secret->numberInterShow = c.count;
        // The game reads the record from the pool, so each case has to replace it there before
        // asking.
        ZEQ::Pool::Set(secret);
        EXPECT_FLOAT_EQ(game->DelayInterstitial(), c.gap);
        if (!c.today) {
            // The 8 from another day is cleared while the gap is being worked out, which is why
            // that case yields 30 and not 120.
            EXPECT_EQ(secret->numberInterShow, 0) << "a new date starts the count again";
        }
    }

    // The facade applies the gap it is given.
    auto secret = std::make_shared<PlayerSecret>();
    secret->CheckResetNumberInterShow();
    secret->numberInterShow = 4;
    ZEQ::Pool::Set(secret);
    ServicesController* hub = NewHub();
    RealTimeTo(10.0);
    SucceedInterstitial(*hub, Ads());
    // A count of 4 gives a gap of 60 after the ad at 10: second 69 is one short, and second 70 is
    // exactly enough.
    RealTimeTo(69.0);
    EXPECT_FALSE(hub->ShowFullAdsWithTime(game->DelayInterstitial(), {}));
    RealTimeTo(70.0);
    EXPECT_TRUE(hub->ShowFullAdsWithTime(game->DelayInterstitial(), {}));
}

TEST_F(AdsFacadeTest, WithoutThePacingTableTheGameGapIsItsSetting) {
    auto game = ZEQ::Pool::Get<ZEQ::Game>();
    for (const float delay : {60.0f, 25.0f, 90.5f}) {
        game->delayInterstitial = delay;
        // Set explicitly because the game comes from the pool, and the pacing test switches the
        // same flag on.
        game->isHaveAutoIncreaseDelayInter = false;
        EXPECT_FLOAT_EQ(game->DelayInterstitial(), delay);
    }
}

TEST_F(AdsFacadeTest, TheInterstitialResultRunsItsCallbacksInOrder) {
    struct Case {
        AdsEventArgs answer;
        std::vector<std::string> calls;
        std::vector<std::string> events;
    };
    // Close comes last in both outcomes, after the callback that tells them apart. The analytics
    // event goes out on success alone.
    for (const Case& c : {Case{AdsEventArgs::DONE, {"canShow", "close"}, {"show_full_ad"}},
                          Case{AdsEventArgs::FAIL, {"cantShow", "close"}, {}}}) {
        SCOPED_TRACE(c.answer.isSuccess);
        NextRun();
        ServicesController* hub = NewHub();
        Ads().answers[AdsEnum::INTERSTITIAL] = c.answer;
        std::vector<std::string> calls;
        hub->ShowFullAds([&] { calls.push_back("close"); }, [&] { calls.push_back("canShow"); },
                         [&] { calls.push_back("cantShow"); });
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(EventNames(), c.events);
    }
}

TEST_F(AdsFacadeTest, NoAdsClosesAtOnceAndGivesTheRewardAtOnce) {
    ServicesController* hub = NewHub(true);
    Ads().loaded[AdsEnum::REWARD] = true;
    Ads().loaded[AdsEnum::INTERSTITIAL] = true;
    std::vector<std::string> calls;
    // A gap of zero and loaded ads leave the no-ads setting as the one reason for refusal.
    EXPECT_FALSE(hub->ShowFullAdsWithTime(0.0f, [&] { calls.push_back("close"); }, [&] { calls.push_back("can"); }));
    hub->ShowFullAds([&] { calls.push_back("close"); }, [&] { calls.push_back("can"); },
                     [&] { calls.push_back("cant"); });
    hub->ShowRewardAds([&] { calls.push_back("reward"); }, [&] { calls.push_back("skip"); });
    // Both interstitial calls run just their close callback; neither "can" nor "cant" is reported.
    // The reward is granted without an ad, so no show and no event are recorded.
    EXPECT_EQ(calls, (std::vector<std::string>{"close", "close", "reward"}));
    EXPECT_TRUE(Ads().shows.empty());
    EXPECT_TRUE(EventNames().empty());
}

TEST_F(AdsFacadeTest, TheRewardedFlowAndItsFallback) {
    struct Case {
        const char* name;
        bool rewardReady;
        // Without a value the scripted service does not answer and keeps the callback instead.
        std::optional<AdsEventArgs> rewardAnswer;
        bool fallback;
        std::optional<AdsEventArgs> interAnswer;
        std::vector<AdsEnum> shows;
        const char* outcome;  // "reward" or "skip"
        std::vector<std::string> events;
        bool movesTime;
    };
    // A rewarded ad pays out on DONE_NO_SKIP alone, so plain DONE ends in "skip". The fallback
    // depends on the rewarded ad not being ready: in "failed" it was ready, so the loaded
    // interstitial is not tried. A fallback pays out on DONE and is reported as "show_full_ad", by
    // what was shown.
    const Case cases[] = {
        {"watched", true, AdsEventArgs::DONE_NO_SKIP, true, std::nullopt, {AdsEnum::REWARD}, "reward",
         {"show_reward_ad"}, true},
        {"done counts as skipped", true, AdsEventArgs::DONE, true, std::nullopt, {AdsEnum::REWARD}, "skip",
         {"show_reward_ad"}, true},
        {"skipped", true, AdsEventArgs::DONE_SKIP, false, std::nullopt, {AdsEnum::REWARD}, "skip",
         {"show_reward_ad"}, true},
        {"failed", true, AdsEventArgs::FAIL_NOT_LOADED, true, AdsEventArgs::DONE, {AdsEnum::REWARD}, "skip", {},
         false},
        {"fallback shown", false, std::nullopt, true, AdsEventArgs::DONE, {AdsEnum::INTERSTITIAL}, "reward",
         {"show_full_ad"}, true},
        {"fallback failed", false, std::nullopt, true, AdsEventArgs::FAIL, {AdsEnum::INTERSTITIAL}, "skip", {},
         false},
        {"no fallback", false, std::nullopt, false, AdsEventArgs::DONE, {}, "skip", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NextRun();
        ServicesController* hub = NewHub();
        // Changed on the hub's own data once the hub is set up, since NewHub takes no parameter
        // for it.
        hub->GetServiceData()->isInterFallbackForReward = c.fallback;
        auto secret = std::make_shared<PlayerSecret>();
        ZEQ::Pool::Set(secret);
        RealTimeTo(5.0);
        Ads().loaded[AdsEnum::REWARD] = c.rewardReady;
        // An interstitial is ready exactly when its case scripts an answer. "no fallback" scripts
        // one so that the setting, and not a missing ad, is what prevents the show.
        Ads().loaded[AdsEnum::INTERSTITIAL] = c.interAnswer.has_value();
        Ads().answers[AdsEnum::REWARD] = c.rewardAnswer;
        Ads().answers[AdsEnum::INTERSTITIAL] = c.interAnswer;
        std::vector<std::string> calls;
        hub->ShowRewardAds([&] { calls.push_back("reward"); }, [&] { calls.push_back("skip"); });
        EXPECT_EQ(calls, std::vector<std::string>{c.outcome});
        EXPECT_EQ(Ads().shows, c.shows);
        EXPECT_EQ(EventNames(), c.events);
        EXPECT_FLOAT_EQ(hub->LastFullAdsTime(), c.movesTime ? 5.0f : -1.0f);
        EXPECT_EQ(secret->numberInterShow, 0) << "a fallback interstitial is not a paced request";
        EXPECT_TRUE(Logged(Engine::LogSeverity::Message, "Show reward ads"));
    }
}

TEST_F(AdsFacadeTest, ARewardedAdClosedBeforeItsRewardRunsNeitherCallback) {
    ServicesController* hub = NewHub();
    // Loaded but given no answer, so the show starts and its result stays open.
    Ads().loaded[AdsEnum::REWARD] = true;
    std::vector<std::string> calls;
    hub->ShowRewardAds([&] { calls.push_back("reward"); }, [&] { calls.push_back("skip"); });
    // Stops the test if nothing is held, because calling an empty std::function throws.
    ASSERT_TRUE(Ads().held) << "the service keeps the callback while the ad is on screen";
    EXPECT_TRUE(calls.empty());
    Ads().held(AdsEventArgs::DONE_NO_SKIP);
    EXPECT_EQ(calls, std::vector<std::string>{"reward"}) << "a result that comes later still counts";
}

TEST_F(AdsFacadeTest, MilestonesGoOutOnceAtTheirExactCount) {
    struct Case {
        AdsEnum kind;
        const char* base;
        const char* milestone;
        int milestoneAt;
    };
    // The two kinds count separately, each under its own base event and with its own milestone.
    for (const Case& c : {Case{AdsEnum::INTERSTITIAL, "show_full_ad", "inter_50", 50},
                          Case{AdsEnum::REWARD, "show_reward_ad", "reward_15", 15}}) {
        SCOPED_TRACE(c.milestone);
        NextRun(false);
        ServicesController* hub = NewHub();
        // Earlier runs of the installation sent all but two.
        for (int i = 0; i < c.milestoneAt - 2; ++i) hub->EventCount()->IncreaseCount(c.base);
        Ads().loaded[c.kind] = true;
        Ads().answers[c.kind] = c.kind == AdsEnum::REWARD ? AdsEventArgs::DONE_NO_SKIP : AdsEventArgs::DONE;
        for (int i = 0; i < 4; ++i) {
            if (c.kind == AdsEnum::INTERSTITIAL) {
                // The unpaced call is used because four shows at the same moment would fail a gap.
                hub->ShowFullAds({});
            } else {
                hub->ShowRewardAds({});
            }
        }
        EXPECT_EQ(EventNames(), (std::vector<std::string>{c.base, c.base, c.milestone, c.base, c.base}));
        // For interstitials 48 + 4 = 52; sending the milestone does not add to the base count.
        EXPECT_EQ(hub->EventCount()->GetCount(c.base), c.milestoneAt + 2);
    }
}

TEST_F(AdsFacadeTest, BeforeItsServiceExistsTheFacadeAnswersFail) {
    auto* hub = Make("Services")->AddComponent<ServicesController>();
    hub->config = hubtest::AdsOnConfig();
    hub->DataNormal();  // the binding step only
    ASSERT_EQ(hub->Ads(), nullptr);
    // With the fallback on, the rewarded request has two routes to an ad, and both have to fail
    // before it ends in "skip".
    hub->GetServiceData()->isInterFallbackForReward = true;
    std::vector<std::string> calls;
    hub->ShowFullAds([&] { calls.push_back("close"); }, [&] { calls.push_back("can"); },
                     [&] { calls.push_back("cant"); });
    hub->ShowRewardAds([&] { calls.push_back("reward"); }, [&] { calls.push_back("skip"); });
    // The caller gets a definite end even without a service: a refusal and a close for the
    // interstitial, a skip for the reward. The fallback attempt inside the rewarded request adds
    // no calls of its own.
    EXPECT_EQ(calls, (std::vector<std::string>{"cant", "close", "skip"}));
    EXPECT_FALSE(hub->IsCanShowFullAds());
    EXPECT_FALSE(hub->IsRewardLoaded());
    EXPECT_FLOAT_EQ(hub->LastFullAdsTime(), -1.0f);
}

TEST_F(AdsFacadeTest, ACallbackThatAsksAgainGetsItsOwnAnswer) {
    ServicesController* hub = NewHub();
    RealTimeTo(100.0);
    Ads().answers[AdsEnum::INTERSTITIAL] = AdsEventArgs::DONE;
    std::vector<std::string> calls;
    // The close callback of a shown interstitial asks at once again: the gap refuses it.
    hub->ShowFullAdsWithTime(30.0f, [&] {
        calls.push_back("close1");
        const bool again = hub->ShowFullAdsWithTime(30.0f, [&] { calls.push_back("close2"); });
        calls.push_back(again ? "accepted" : "refused");
    });
    // "close2" comes before "refused" because a refused request runs its close callback before it
    // returns.
    EXPECT_EQ(calls, (std::vector<std::string>{"close1", "close2", "refused"}));
    EXPECT_EQ(Ads().shows.size(), 1u);
}

TEST_F(AdsFacadeTest, ThePlayerBuildRunsTheMediationModuleFromTheHubsFrames) {
    Platform::Sdk::AdNetworkSettings settings;
    settings.fillRate = 1.0;
    settings.loadLatencySeconds = 0.5;
    // The SDK is configured before InitServices, so the module created there already works with
    // this fill rate and latency.
    ASSERT_TRUE(Platform::Sdk::AdMediationSdk::Instance().Configure(settings, 3));
    auto* hub = Make("Services")->AddComponent<ServicesController>();
    hub->config = hubtest::AdsOnConfig();
    hub->InitServices();  // the default factory
    ASSERT_NE(dynamic_cast<ZEQ::ApplovinModule*>(hub->Ads().get()), nullptr);
    EXPECT_TRUE(Logged(Engine::LogSeverity::Message, "Ads:ApplovinModule"));
    // Loads take half a second and no time has passed, so nothing can be ready yet.
    EXPECT_FALSE(hub->IsCanShowFullAds());

    // The hub's per-frame step drives the SDK; asking twice in a frame steps it once.
    world().Step(0.25);
    hub->BehaviourUpdate(0.25f);
    // Repeats the same 0.25 without the clock moving. Counting both would put the SDK half a
    // second ahead while the clock stands at a quarter.
    hub->BehaviourUpdate(0.25f);
    ASSERT_EQ(Platform::Sdk::AdMediationSdk::Instance().Banners().size(), 1u) << "the start-up loads went out";
    EXPECT_FALSE(hub->IsRewardLoaded());
    // Moves past the 0.5 second latency; the frame that follows lets the module see the finished
    // loads.
    world().Step(0.5);
    hub->BehaviourUpdate(0.5f);
    EXPECT_TRUE(hub->IsCanShowFullAds());
    EXPECT_TRUE(hub->IsRewardLoaded());
    // A load that was repeated or sent twice would have raised the number of draws above three.
    EXPECT_EQ(Platform::Sdk::AdMediationSdk::Instance().Network().FillDraws(), 3u)
        << "banner, interstitial and rewarded: one load each";
}

}  // namespace
}  // namespace adstest
