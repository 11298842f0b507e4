/*
 * Drives a simulated ad mediation SDK through time by hand: requests queue their answers, and a
 * Tick or Update delivers the callbacks that have come due. A recorder turns the interstitial,
 * rewarded and banner callbacks into lines of text, so a test makes calls, advances time and
 * compares the lines taken with the expected ones in order. Loading needs a set-up first:
 * configure the network, set a key, ask for initialisation and step once. Fill rates of 0 and 1
 * make load results certain, and seeded draws make the rates between them repeatable. The screen
 * is shared by the SDK objects of the process, so one object's ad can block another's.
 */
#include <algorithm>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/dispatch/MainThreadDispatcher.h"
#include "platform/scene/ProcessState.h"
#include "platform/scene/Random.h"
#include "platform/scene/RunSettings.h"
#include "support/SdkTestSupport.h"
#include "platform/sdk/AdMediationSdk.h"
#include "support/TestSupport.h"

namespace {

using namespace Platform::Sdk;
using Engine::LogSeverity;

constexpr const char* INTER = "inter-unit";
constexpr const char* REWARD = "reward-unit";
constexpr const char* BANNER = "banner-unit";

// The three delays differ, so a test can tell which one has run out. An ecpm of 5.0 is the revenue
// of a thousand displays, so one display pays 5.0 / 1000 = 0.005.
AdNetworkSettings Settings(double fillRate) {
    AdNetworkSettings s;
    s.fillRate = fillRate;
    s.loadLatencySeconds = 1.5;
    s.rewardWatchSeconds = 4.0;
    s.interstitialCloseDelaySeconds = 2.0;
    s.consentDialogState = 1;
    s.ecpm = 5.0;
    return s;
}

// Every callback of the SDK as one text, in arrival order, with the thread it arrived on.
class Recorder {
public:
    explicit Recorder(AdMediationSdk& sdk) {
        // The handlers outlive this constructor, so they copy the kind text through [=]; a
        // captured reference would dangle once the temporary string of the call is gone. The
        // recorder itself is held by pointer.
        auto fullscreen = [this](FullscreenAdEvents& e, const std::string& kind) {
            e.OnAdLoaded.Subscribe(
                [=, this](const std::string& u, const AdInfo&) { Add(kind + " loaded " + u); });
            e.OnAdLoadFailed.Subscribe([=, this](const std::string& u, const AdError& err) {
                Add(kind + " load failed " + u + " " + std::to_string(err.code));
            });
            e.OnAdDisplayed.Subscribe(
                [=, this](const std::string& u, const AdInfo&) { Add(kind + " displayed " + u); });
            e.OnAdDisplayFailed.Subscribe([=, this](const std::string& u, const AdError& err, const AdInfo&) {
                Add(kind + " display failed " + u + " " + std::to_string(err.code));
            });
            e.OnAdClicked.Subscribe(
                [=, this](const std::string& u, const AdInfo&) { Add(kind + " clicked " + u); });
            e.OnAdHidden.Subscribe(
                [=, this](const std::string& u, const AdInfo&) { Add(kind + " hidden " + u); });
            e.OnAdRevenuePaid.Subscribe([=, this](const std::string& u, const AdInfo& ad) {
                // std::to_string prints a double with six decimals, so a revenue of 0.005 is
                // recorded as "0.005000", the form the expectations use.
                Add(kind + " revenue " + u + " " + std::to_string(ad.revenue));
            });
        };
        fullscreen(sdk.InterstitialEvents(), "inter");
        fullscreen(sdk.RewardedEvents(), "reward");
        sdk.RewardedEvents().OnAdReceivedReward.Subscribe(
            [this](const std::string& u, const AdReward& r, const AdInfo&) {
                // The text ends in label and amount, for example "reward rewarded reward-unit
                // reward 1", where the second "reward" is the label.
                Add("reward rewarded " + u + " " + r.label + " " + std::to_string(r.amount));
            });
        auto& b = sdk.BannerEvents();
        b.OnAdLoaded.Subscribe([this](const std::string& u, const AdInfo&) { Add("banner loaded " + u); });
        b.OnAdLoadFailed.Subscribe([this](const std::string& u, const AdError& err) {
            Add("banner load failed " + u + " " + std::to_string(err.code));
        });
        b.OnAdClicked.Subscribe([this](const std::string& u, const AdInfo&) { Add("banner clicked " + u); });
        // Banner revenue is recorded without its amount, unlike that of the fullscreen formats.
        b.OnAdRevenuePaid.Subscribe(
            [this](const std::string& u, const AdInfo&) { Add("banner revenue " + u); });
    }

    // The handlers hold this recorder.
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Hands over the lines and leaves the list empty, so an expectation sees just what arrived
    // since the previous Take. Calls whose result is dropped clear away set-up events.
    std::vector<std::string> Take() { return std::exchange(m_Events, {}); }
    bool OffMainThread() const { return m_OffMain; }

private:
    void Add(std::string text) {
        // Once set, the flag stays set and Take does not clear it, so a single callback on a wrong
        // thread is still visible at the end of a test.
        if (std::this_thread::get_id() != m_Main) m_OffMain = true;
        m_Events.push_back(std::move(text));
    }

    // The thread that builds the recorder counts as the main one, so a recorder has to be created
    // on the test's own thread.
    std::thread::id m_Main = std::this_thread::get_id();
    std::vector<std::string> m_Events;
    bool m_OffMain = false;
};

using Events = std::vector<std::string>;

// Initialises the SDK over a network with this fill rate.
void StartSdk(AdMediationSdk& sdk, Recorder& rec, double fillRate) {
    // The ASSERT macros need a function returning void, and a failure leaves this helper only; the
    // calling test goes on.
    ASSERT_TRUE(sdk.Configure(Settings(fillRate), 1));
    sdk.SetSdkKey("sdk-key");
    sdk.InitializeSdk();
    // A step of zero seconds is enough: the initialisation report waits for the next Tick, not for
    // time to pass, unless the settings give a start latency.
    sdk.Tick(0.0);
    ASSERT_TRUE(sdk.IsInitialized());
    rec.Take();
}

class AdMediationSdkTest : public testsupport::EngineTest {
protected:
    // Tests that need other settings do not use this; they configure the SDK and go through the
    // same start steps themselves.
    void Start(double fillRate) { StartSdk(sdk, rec, fillRate); }
    // Loads one ad of the format and lets the latency pass.
    void Ready(AdFormat format) {
        if (format == AdFormat::Rewarded) {
            sdk.LoadRewardedAd(REWARD);
        } else {
            sdk.LoadInterstitial(INTER);
        }
        // Equals the load latency in Settings, so the answer is due in this very step. The ad is
        // ready afterwards only if the fill rate allowed it; nothing is checked here.
        sdk.Tick(1.5);
        rec.Take();
    }

    // Must stay declared before rec: members are built in declaration order, and the recorder
    // subscribes to this SDK in its constructor.
    AdMediationSdk sdk;
    Recorder rec{sdk};
};

TEST_F(AdMediationSdkTest, TheInitialisedEventComesLaterAndAgainForEveryLaterRequest) {
    ASSERT_TRUE(sdk.Configure(Settings(1.0), 1));
    sdk.SetSdkKey("sdk-key");
    std::vector<ConsentDialogState> first, second;
    sdk.InitializeSdk();
    // Subscribing after asking, as the modules do.
    sdk.OnSdkInitialized().Subscribe(
        [&](const SdkConfiguration& c) { first.push_back(c.consentDialogState); });
    EXPECT_TRUE(first.empty()) << "not inside the call";
    EXPECT_FALSE(sdk.IsInitialized());
    // Delivers the pending report. The listener was added after the request and still gets it,
    // which works because the report does not go out inside InitializeSdk.
    sdk.Tick(0.0);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0], ConsentDialogState::Applies);
    EXPECT_TRUE(sdk.IsInitialized());

    // Asked again when already initialised: answered again; two requests in one frame, once.
    sdk.InitializeSdk();
    sdk.InitializeSdk();
    sdk.OnSdkInitialized().Subscribe(
        [&](const SdkConfiguration& c) { second.push_back(c.consentDialogState); });
    // The two requests above share one report: first goes from 1 to 2, and the late listener
    // second gets 1. The further Tick would expose a second report left in the queue.
    sdk.Tick(0.0);
    sdk.Tick(0.0);
    EXPECT_EQ(first.size(), 2u);
    EXPECT_EQ(second.size(), 1u);
}

TEST_F(AdMediationSdkTest, TheConsentDialogStateIsTheSettingsOneAndAListenerMayLeaveInsideItsCallback) {
    for (const int state : {0, 1, 2}) {
        AdMediationSdk local;
        auto settings = Settings(1.0);
        settings.consentDialogState = state;
        ASSERT_TRUE(local.Configure(settings, 1));
        local.SetSdkKey("sdk-key");
        local.InitializeSdk();
        int calls = 0;
        ConsentDialogState seen{};
        // The handler captures the token by reference because its value is known only after
        // Subscribe returns. That is in time, since the handler first runs in the Tick below.
        SubscriptionToken token = 0;
        token = local.OnSdkInitialized().Subscribe([&](const SdkConfiguration& c) {
            ++calls;
            seen = c.consentDialogState;
            local.OnSdkInitialized().Unsubscribe(token);
        });
        local.Tick(0.0);
        // The SDK reports again for this request, so the count would reach 2 if the listener had
        // not really left during its first call.
        local.InitializeSdk();
        local.Tick(0.0);
        EXPECT_EQ(calls, 1) << "state " << state;
        EXPECT_EQ(static_cast<int>(seen), state);
    }
}

TEST_F(AdMediationSdkTest, WithoutAnSdkKeyNothingStartsAndLoadsFail) {
    int calls = 0;
    sdk.OnSdkInitialized().Subscribe([&](const SdkConfiguration&) { ++calls; });
    // With no key the request is refused with a logged error, and a full second of time does not
    // bring a late start.
    sdk.InitializeSdk();
    sdk.Tick(1.0);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(sdk.IsInitialized());
    EXPECT_TRUE(Logged(LogSeverity::Error, "without an SDK key"));

    sdk.LoadInterstitial(INTER);
    EXPECT_TRUE(rec.Take().empty()) << "answers come at the next Tick";
    // The refusal is still delivered by a Tick and not from inside the load call, so callers get
    // failures in the same way as successes. No time has to pass for it.
    sdk.Tick(0.0);
    EXPECT_EQ(rec.Take(), (Events{"inter load failed inter-unit -5001"}));
}

TEST_F(AdMediationSdkTest, ALoadIsAnsweredAfterTheLatencyByTheFillRate) {
    struct Case {
        double fillRate;
        std::string answer;
        bool ready;
    };
    // At the two ends of the range the draw cannot change the outcome: 0.0 gives no fill and 1.0
    // gives a fill.
    const Case cases[] = {
        {0.0, "inter load failed inter-unit 204", false},
        {1.0, "inter loaded inter-unit", true},
    };
    for (const auto& c : cases) {
        AdMediationSdk local;
        Recorder events(local);
        StartSdk(local, events, c.fillRate);
        local.LoadInterstitial(INTER);
        local.Tick(0.0);
        local.Tick(1.0);
        EXPECT_TRUE(events.Take().empty()) << "fill " << c.fillRate << ": before the latency";
        EXPECT_FALSE(local.IsInterstitialReady(INTER));
        // 0.0 + 1.0 + 0.5 is exactly 1.5, the latency, and reaching it exactly counts as due.
        // These values have no rounding error in binary.
        local.Tick(0.5);
        EXPECT_EQ(events.Take(), (Events{c.answer})) << "fill " << c.fillRate;
        EXPECT_EQ(local.IsInterstitialReady(INTER), c.ready);
        EXPECT_FALSE(local.IsRewardedAdReady(INTER)) << "formats are kept apart";
    }
}

TEST_F(AdMediationSdkTest, ALoadUnderWayAnswersOnceAndAReadyAdAnswersAgainWithoutANewDraw) {
    Start(1.0);
    sdk.LoadRewardedAd(REWARD);
    sdk.Tick(1.0);
    // This second request joins the running load. The answer comes at 1.0 + 0.5 = 1.5 s after the
    // first one; a restarted latency would put it at 2.5 s, and a separate load would add a second
    // line.
    sdk.LoadRewardedAd(REWARD);
    sdk.Tick(0.5);
    EXPECT_EQ(rec.Take(), (Events{"reward loaded reward-unit"}));
    // An ad that is already loaded must be reported again without rolling for a fill, so the
    // number of draws may not change.
    const auto draws = sdk.Network().FillDraws();
    sdk.LoadRewardedAd(REWARD);
    sdk.Tick(0.0);
    EXPECT_EQ(rec.Take(), (Events{"reward loaded reward-unit"}));
    EXPECT_EQ(sdk.Network().FillDraws(), draws);
}

TEST_F(AdMediationSdkTest, ShowingWithoutAReadyAdFailsTheDisplay) {
    Start(0.0);
    for (const auto format : {AdFormat::Interstitial, AdFormat::Rewarded}) {
        const bool rewarded = format == AdFormat::Rewarded;
        if (rewarded) {
            sdk.LoadRewardedAd(REWARD);
            sdk.Tick(1.5);  // no fill
            sdk.ShowRewardedAd(REWARD);
        } else {
            sdk.ShowInterstitial(INTER);  // never loaded
        }
        EXPECT_EQ(sdk.AdOnScreen(), ScreenAd::None);
        sdk.Tick(0.0);
        const auto events = rec.Take();
        ASSERT_FALSE(events.empty());
        // Only the last line is compared because the rewarded pass also records its failed load,
        // "reward load failed reward-unit 204", before the failed display.
        EXPECT_EQ(events.back(),
                  rewarded ? "reward display failed reward-unit -24" : "inter display failed inter-unit -24");
    }
}

TEST_F(AdMediationSdkTest, AnInterstitialClosesOnceItsCloseButtonIsShownAndIsUsedUp) {
    Start(1.0);
    Ready(AdFormat::Interstitial);
    sdk.ShowInterstitial(INTER, "level_end");
    EXPECT_EQ(sdk.AdOnScreen(), ScreenAd::Interstitial);
    // The ad is used up when it is shown, not when it closes, so another show needs a new load.
    EXPECT_FALSE(sdk.IsInterstitialReady(INTER));
    sdk.Tick(1.0);
    EXPECT_EQ(rec.Take(), (Events{"inter displayed inter-unit", "inter revenue inter-unit 0.005000"}));
    EXPECT_FALSE(sdk.CloseButtonShown());
    EXPECT_FALSE(sdk.Close()) << "too early";
    EXPECT_EQ(sdk.AdOnScreen(), ScreenAd::Interstitial);
    ASSERT_TRUE(sdk.AdShown().has_value());
    EXPECT_EQ(sdk.AdShown()->ad.placement, "level_end");

    // The second step brings the time on screen to 1.0 + 1.0 = 2.0 s, the close delay of the
    // settings.
    sdk.Tick(1.0);
    EXPECT_TRUE(sdk.CloseButtonShown());
    EXPECT_TRUE(sdk.Close());
    EXPECT_EQ(sdk.AdOnScreen(), ScreenAd::None);
    // Close frees the screen at once, while the hidden event waits for the next Tick. Code that
    // reacts to the event therefore runs after the screen is already free.
    EXPECT_TRUE(rec.Take().empty());
    sdk.Tick(0.0);
    EXPECT_EQ(rec.Take(), (Events{"inter hidden inter-unit"}));
    EXPECT_FALSE(sdk.Close()) << "nothing left on screen";
    EXPECT_FALSE(sdk.IsInterstitialReady(INTER));
}

TEST_F(AdMediationSdkTest, FrameStepsThatAddUpToTheCloseDelayShowTheCloseButton) {
    // The close delay of this fixture's network is two seconds: 120 steps of 1/60 s, whose
    // floating-point sum falls a hair short of 2.
    Start(1.0);
    Ready(AdFormat::Interstitial);
    sdk.ShowInterstitial(INTER, "level_end");
    // 119 steps are about 1.983 s, clearly too early. The 120th has to count as the full two
    // seconds despite the rounding, so an exact comparison would show the button one frame late.
    for (int i = 0; i < 119; ++i) sdk.Tick(1.0 / 60.0);
    EXPECT_FALSE(sdk.CloseButtonShown());
    sdk.Tick(1.0 / 60.0);
    EXPECT_TRUE(sdk.CloseButtonShown());
}

TEST_F(AdMediationSdkTest, AFreshAdIgnoresPressesForItsFirstHalfSecond) {
    // An interstitial that could close at once, and a rewarded ad, which can always be left.
    AdNetworkSettings settings = Settings(1.0);
    // With no close delay, the half-second guard is the only thing that keeps the interstitial's
    // button away.
    settings.interstitialCloseDelaySeconds = 0.0;
    ASSERT_TRUE(sdk.Configure(settings, 1));
    sdk.SetSdkKey("sdk-key");
    sdk.InitializeSdk();
    sdk.Tick(0.0);
    for (const AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded}) {
        SCOPED_TRACE(format == AdFormat::Rewarded ? "rewarded" : "interstitial");
        Ready(format);
        if (format == AdFormat::Rewarded) {
            sdk.ShowRewardedAd(REWARD);
        } else {
            sdk.ShowInterstitial(INTER);
        }
        // 29 frames: a hair under half a second; the 30th reaches it.
        for (int frame = 0; frame <= 30; ++frame) {
            const bool takes = frame == 30;
            EXPECT_EQ(sdk.TakesPresses(), takes) << frame;
            EXPECT_EQ(sdk.CloseButtonShown(), takes) << frame;
            if (!takes) {
                EXPECT_FALSE(sdk.Click()) << frame;
                EXPECT_FALSE(sdk.Close()) << frame;
                // Stops the test if a refused press closed the ad after all, since the remaining
                // frames would then test an empty screen.
                ASSERT_NE(sdk.AdOnScreen(), ScreenAd::None) << frame;
                sdk.Tick(1.0 / 60.0);
            }
        }
        EXPECT_TRUE(sdk.Click());
        EXPECT_TRUE(sdk.Close());
        EXPECT_EQ(sdk.AdOnScreen(), ScreenAd::None);
        sdk.Tick(0.0);
        const Events events = rec.Take();
        const std::string kind = format == AdFormat::Rewarded ? "reward" : "inter";
        const std::string unit = format == AdFormat::Rewarded ? REWARD : INTER;
        // Counts single lines because the list also holds the displayed, revenue and hidden events
        // of the same show.
        EXPECT_EQ(std::count(events.begin(), events.end(), kind + " clicked " + unit), 1);
        EXPECT_EQ(std::count(events.begin(), events.end(), "reward rewarded reward-unit reward 1"), 0)
            << "closed, not watched";
    }
}

TEST_F(AdMediationSdkTest, ARewardedAdRewardsWhenWatchedAndNotWhenClosedEarly) {
    enum class Way { WatchCall, WatchTime, CloseEarly };
    struct Case {
        Way way;
        Events after;
    };
    const Case cases[] = {
        {Way::WatchCall, {"reward rewarded reward-unit reward 1", "reward hidden reward-unit"}},
        {Way::WatchTime, {"reward rewarded reward-unit reward 1", "reward hidden reward-unit"}},
        {Way::CloseEarly, {"reward hidden reward-unit"}},
    };
    Start(1.0);
    for (const auto& c : cases) {
        // Needed in each round, because the ad shown in the round before is used up.
        Ready(AdFormat::Rewarded);
        sdk.ShowRewardedAd(REWARD);
        // Three of the four watch seconds pass, so one is left for the three ways to differ in.
        sdk.Tick(3.0);
        EXPECT_EQ(rec.Take(),
                  (Events{"reward displayed reward-unit", "reward revenue reward-unit 0.005000"}));
        EXPECT_EQ(sdk.AdOnScreen(), ScreenAd::Rewarded) << "one second of the four left";
        EXPECT_DOUBLE_EQ(sdk.AdShown()->watchSecondsLeft, 1.0);
        // WatchCall and CloseEarly end the show here and leave their events to the Tick below.
        // WatchTime does nothing here; that same Tick runs out its last second. The reward comes
        // before the hidden event in both watched cases.
        switch (c.way) {
            case Way::WatchCall:
                EXPECT_TRUE(sdk.Watch());
                break;
            case Way::WatchTime:
                break;
            case Way::CloseEarly:
                EXPECT_TRUE(sdk.Close());
                break;
        }
        sdk.Tick(1.0);
        EXPECT_EQ(rec.Take(), c.after) << "way " << static_cast<int>(c.way);
        EXPECT_EQ(sdk.AdOnScreen(), ScreenAd::None);
    }
}

TEST_F(AdMediationSdkTest, AFailedDisplayEndsTheShowWithoutAHiddenEvent) {
    Start(1.0);
    // Failing before the displayed event went out drops it; failing later follows it.
    for (const bool afterDisplayed : {false, true}) {
        Ready(AdFormat::Interstitial);
        sdk.ShowInterstitial(INTER);
        // This Tick sends out the displayed and revenue events before the failure. Without it they
        // are still queued when the display fails, and they are dropped.
        if (afterDisplayed) sdk.Tick(0.0);
        EXPECT_TRUE(sdk.FailDisplay());
        EXPECT_EQ(sdk.AdOnScreen(), ScreenAd::None);
        // Runs well past the two-second close delay, so a hidden event left behind by the failed
        // show would be recorded here.
        sdk.Tick(5.0);
        Events expected;
        if (afterDisplayed) expected = {"inter displayed inter-unit", "inter revenue inter-unit 0.005000"};
        expected.push_back("inter display failed inter-unit -4205");
        EXPECT_EQ(rec.Take(), expected);
    }
    // With nothing on screen these calls report false instead of queuing an event.
    EXPECT_FALSE(sdk.FailDisplay());
    EXPECT_FALSE(sdk.Watch());
    EXPECT_FALSE(sdk.Click());
}

TEST_F(AdMediationSdkTest, OnlyOneAdIsOnScreenAtATime) {
    Start(1.0);
    Ready(AdFormat::Interstitial);
    Ready(AdFormat::Rewarded);
    sdk.ShowInterstitial(INTER);
    // Refused because the interstitial holds the screen. Code -23 stands for this case, while -24
    // is given when no ad is ready. The refused ad is not used up, as the last check shows.
    sdk.ShowRewardedAd(REWARD);
    sdk.Tick(AdMediationSdk::PRESS_GUARD_SECONDS);  // a fresh ad takes no press
    EXPECT_TRUE(sdk.Click());
    sdk.Tick(0.0);
    EXPECT_EQ(rec.Take(), (Events{"inter displayed inter-unit", "inter revenue inter-unit 0.005000",
                                  "reward display failed reward-unit -23", "inter clicked inter-unit"}));
    EXPECT_EQ(sdk.AdOnScreen(), ScreenAd::Interstitial);
    EXPECT_TRUE(sdk.IsRewardedAdReady(REWARD)) << "the refused ad is still there";
}

TEST_F(AdMediationSdkTest, AUnitLoadsWithItsOwnFillRateAndLatency) {
    AdNetworkSettings settings = Settings(1.0);
    // A unit entry replaces just the value it sets, and the rest comes from the network: "dry"
    // keeps the latency of 1.5 s, and "quick" keeps the fill rate of 1.0.
    settings.units["dry"].fillRate = 0.0;
    settings.units["quick"].loadLatencySeconds = 0.5;
    ASSERT_TRUE(sdk.Configure(settings, 1));
    sdk.SetSdkKey("sdk-key");
    sdk.InitializeSdk();
    sdk.Tick(0.0);
    rec.Take();
    for (const char* unit : {"dry", "quick", INTER}) sdk.LoadInterstitial(unit);
    sdk.Tick(0.5);
    EXPECT_EQ(rec.Take(), (Events{"inter loaded quick"}));
    // Brings the total to 0.5 + 1.0 = 1.5 s. Both remaining loads come due in this step and are
    // answered in the order they were requested.
    sdk.Tick(1.0);
    EXPECT_EQ(rec.Take(), (Events{"inter load failed dry 204", "inter loaded inter-unit"}));
}

TEST_F(AdMediationSdkTest, SdksOfOneProcessShareTheScreenAndAreSteppedTogether) {
    Start(1.0);
    Ready(AdFormat::Interstitial);
    // Settings and seed go in through the constructor, so this SDK needs no Configure call before
    // it starts.
    AdMediationSdk other(Settings(1.0), 2);
    Recorder otherRec{other};
    other.SetSdkKey("other-key");
    other.InitializeSdk();
    other.Tick(0.0);
    other.LoadInterstitial("other-unit");
    other.Tick(1.5);
    ASSERT_TRUE(other.IsInterstitialReady("other-unit"));
    otherRec.Take();

    const auto all = AdMediationSdk::All();
    ASSERT_EQ(all.size(), 3u) << "the process-wide one, this test's and the other";
    // The process-wide SDK comes first in the list, ahead of the ones the test creates.
    EXPECT_EQ(all[0], &AdMediationSdk::Instance());
    EXPECT_EQ(AdMediationSdk::WithAdOnScreen(), nullptr);

    other.ShowInterstitial("other-unit");
    EXPECT_EQ(AdMediationSdk::WithAdOnScreen(), &other);
    sdk.ShowInterstitial(INTER);  // one screen: refused while the other SDK's ad is up
    sdk.Tick(0.0);
    EXPECT_EQ(rec.Take(), (Events{"inter display failed inter-unit -23"}));
    EXPECT_TRUE(sdk.IsInterstitialReady(INTER));
    // Watching an interstitial to its end frees the shared screen, so no SDK is reported as
    // holding it any more.
    EXPECT_TRUE(other.Watch());
    EXPECT_EQ(AdMediationSdk::WithAdOnScreen(), nullptr);

    // Every SDK takes its step from the frame's real time.
    other.LoadInterstitial("other-unit");
    Frames(1);
    AdMediationSdk::UpdateAll();
    Frames(90);
    AdMediationSdk::UpdateAll();
    other.Tick(0.0);
    const Events got = otherRec.Take();
    // Searches instead of comparing the whole list, because the show and end of the earlier ad are
    // recorded here too.
    EXPECT_NE(std::find(got.begin(), got.end(), "inter loaded other-unit"), got.end());
}

TEST_F(AdMediationSdkTest, TheSameSeedGivesTheSameFillsAndTheSharedRandomSourceIsUntouched) {
    const auto fills = [](std::uint32_t seed) {
        AdMediationSdk local(Settings(0.5), seed);
        std::string outcomes;
        // Each load adds one character, F for a fill and a dash for none, so 64 rounds give a
        // string of 64 that can be compared between seeds.
        local.InterstitialEvents().OnAdLoaded.Subscribe(
            [&](const std::string&, const AdInfo&) { outcomes += 'F'; });
        local.InterstitialEvents().OnAdLoadFailed.Subscribe(
            [&](const std::string&, const AdError&) { outcomes += '-'; });
        local.SetSdkKey("sdk-key");
        local.InitializeSdk();
        local.Tick(0.0);
        for (int i = 0; i < 64; ++i) {
            local.LoadInterstitial(INTER);
            local.Tick(1.5);
            // A filled ad has to be shown and finished before the next round. If it stayed ready,
            // later loads would be answered from it without a new draw, and the string would be
            // all F from there on.
            if (local.IsInterstitialReady(INTER)) {
                local.ShowInterstitial(INTER);
                local.Watch();
                local.Tick(0.0);
            }
        }
        return outcomes;
    };
    Engine::Random::InitState(99);
    const auto before = Engine::Random::GetState();
    const auto a = fills(42);
    // The draws come from the SDK's own seeded source, so a run must leave the engine's shared
    // random state exactly as it was.
    EXPECT_EQ(Engine::Random::GetState(), before);
    EXPECT_EQ(a.size(), 64u);
    EXPECT_EQ(a, fills(42));
    EXPECT_NE(a, fills(43));
    // Both outcomes have to occur at a fill rate of 0.5; otherwise equal strings for equal seeds
    // would prove little.
    EXPECT_NE(a.find('F'), std::string::npos);
    EXPECT_NE(a.find('-'), std::string::npos);
}

TEST_F(AdMediationSdkTest, ABannerLoadsByItselfShowsWhenAskedAndPaysOncePerLoad) {
    sdk.Configure(Settings(1.0), 1);
    sdk.CreateBanner(BANNER, BannerPosition::BottomCenter);
    EXPECT_TRUE(sdk.Banners().empty()) << "not before the SDK is initialised";
    Start(1.0);

    sdk.CreateBanner(BANNER, BannerPosition::TopCenter);
    // One banner, at the top, shows that the earlier request at the bottom was dropped and not
    // kept until the SDK had started.
    ASSERT_EQ(sdk.Banners().size(), 1u);
    EXPECT_FALSE(sdk.Banners()[0].shown);
    EXPECT_EQ(sdk.Banners()[0].position, BannerPosition::TopCenter);
    // No load call is made: creating the banner started its load, which takes the usual 1.5 s. It
    // loads while still hidden, and no revenue is recorded until it is shown.
    sdk.Tick(1.5);
    EXPECT_EQ(rec.Take(), (Events{"banner loaded banner-unit"}));
    EXPECT_TRUE(sdk.Banners()[0].loaded);
    EXPECT_FALSE(sdk.ClickBanner(BANNER)) << "a hidden banner cannot be clicked";

    sdk.ShowBanner(BANNER);
    sdk.HideBanner(BANNER);
    // Showing the banner a second time must not pay again, as it is still the same load; the
    // expected list below holds one revenue line.
    sdk.ShowBanner(BANNER);
    EXPECT_TRUE(sdk.ClickBanner(BANNER));
    sdk.Tick(0.0);
    EXPECT_EQ(rec.Take(), (Events{"banner revenue banner-unit", "banner clicked banner-unit"}));
    EXPECT_TRUE(sdk.Banners()[0].shown);
    sdk.HideBanner(BANNER);
    EXPECT_FALSE(sdk.Banners()[0].shown);
}

TEST_F(AdMediationSdkTest, ABannerWithoutFillTriesAgainLater) {
    Start(0.0);
    sdk.CreateBanner(BANNER, BannerPosition::BottomCenter);
    sdk.Tick(1.5);
    EXPECT_EQ(rec.Take(), (Events{"banner load failed banner-unit 204"}));
    // Ends one second short of the retry. The next step completes BANNER_RETRY_SECONDS since the
    // first failure, and the second answer arrives right then, with no further 1.5 s of latency on
    // top.
    sdk.Tick(AdMediationSdk::BANNER_RETRY_SECONDS - 1.0);
    EXPECT_TRUE(rec.Take().empty());
    sdk.Tick(1.0);
    EXPECT_EQ(rec.Take(), (Events{"banner load failed banner-unit 204"}));
}

TEST_F(AdMediationSdkTest, TabletAndBannerHeightFollowTheScreen) {
    struct Case {
        int width, height;
        float dpi;
        bool tablet;
        int heightDp;
    };
    // Width in dp is pixels * 160 / dpi: 1080 * 160 / 420 is about 411, a phone, and 1200 * 160 /
    // 320 is exactly 600, which already counts as a tablet. The banner is 50 dp high on a phone
    // and 90 on a tablet.
    const Case cases[] = {
        {1080, 1920, 420.0f, false, 50},  // phone preset: 411 dp wide
        {1536, 2048, 264.0f, true, 90},   // tablet preset: 930 dp wide
        {2048, 1536, 264.0f, true, 90},   // landscape
        {1200, 1920, 320.0f, true, 90},   // exactly 600 dp
    };
    for (const auto& c : cases) {
        Engine::Screen::Set(c.width, c.height, c.dpi);
        EXPECT_EQ(sdk.IsTablet(), c.tablet) << c.width << "x" << c.height;
        EXPECT_EQ(sdk.BannerHeightDp(), c.heightDp) << c.width << "x" << c.height;
    }
}

TEST_F(AdMediationSdkTest, WhatADeliveryCausesWaitsForTheNextTickAndAThrowingHandlerStopsNothing) {
    auto settings = Settings(1.0);
    // With no latency, a load made in a handler is due at once, so only the delivery rule can hold
    // its answer back until the next Tick.
    settings.loadLatencySeconds = 0.0;
    sdk.Configure(settings, 1);
    sdk.SetSdkKey("sdk-key");
    sdk.InitializeSdk();
    sdk.Tick(0.0);
    rec.Take();

    // Reload from inside the hidden handler, as the mediation module does.
    sdk.InterstitialEvents().OnAdHidden.Subscribe(
        [&](const std::string& unit, const AdInfo&) { sdk.LoadInterstitial(unit); });
    sdk.InterstitialEvents().OnAdDisplayed.Subscribe(
        [](const std::string&, const AdInfo&) { throw std::runtime_error("handler broke"); });
    sdk.LoadInterstitial(INTER);
    sdk.Tick(0.0);
    sdk.ShowInterstitial(INTER);
    sdk.Watch();
    // The displayed, revenue and hidden events of the show go out together here, in that order.
    // The handler that throws on the first must not cost the other two; the exception ends up in
    // the log.
    sdk.Tick(0.0);
    EXPECT_EQ(rec.Take(), (Events{"inter loaded inter-unit", "inter displayed inter-unit",
                                  "inter revenue inter-unit 0.005000", "inter hidden inter-unit"}));
    EXPECT_TRUE(Logged(LogSeverity::Exception, "handler broke"));
    // The reload from the hidden handler is answered here and not in the Tick that ran the
    // handler.
    sdk.Tick(0.0);
    EXPECT_EQ(rec.Take(), (Events{"inter loaded inter-unit"}));
}

TEST_F(AdMediationSdkTest, UpdateStepsByTheRealTimeOfTheFrameOncePerFrameWhoeverCallsIt) {
    auto settings = Settings(1.0);
    settings.loadLatencySeconds = 1.5;
    sdk.Configure(settings, 1);
    sdk.SetSdkKey("sdk-key");
    sdk.InitializeSdk();
    // Two callers a frame, as the consent gate and the hub may both be.
    const auto frame = [&] {
        Frames(1, 0.25);
        sdk.Update();
        // The second call in a frame must add no time. If it did, a frame would count 0.5 s and
        // the load would be answered in the third frame instead of the sixth.
        sdk.Update();
    };
    frame();
    ASSERT_TRUE(sdk.IsInitialized());
    sdk.InterstitialEvents().OnAdLoaded.Subscribe([&](const std::string& unit, const AdInfo&) {
        sdk.ShowInterstitial(unit);  // caused during delivery: waits for the next frame
    });
    sdk.LoadInterstitial(INTER);
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_TRUE(rec.Take().empty()) << "1.25 s of the 1.5 s latency";
    frame();
    // The show made inside the loaded handler is not delivered by the second Update of this frame
    // either; its events appear one frame later.
    EXPECT_EQ(rec.Take(), (Events{"inter loaded inter-unit"}));
    frame();
    EXPECT_EQ(rec.Take(), (Events{"inter displayed inter-unit", "inter revenue inter-unit 0.005000"}));
}

TEST_F(AdMediationSdkTest, UpdateStepsByTheClockItIsGiven) {
    auto settings = Settings(1.0);
    settings.loadLatencySeconds = 1.5;
    sdk.Configure(settings, 1);
    // The test keeps its own pointer to the clock it hands over, so moving now here moves the time
    // the SDK reads.
    auto clock = std::make_shared<sdktest::StepClock>();
    sdk.SetClock(clock);
    sdk.SetSdkKey("sdk-key");
    sdk.InitializeSdk();
    const auto frame = [&](double clockStep) {
        Frames(1, 1.0);  // the world's real time runs on; the SDK must not follow it
        clock->now += clockStep;
        sdk.Update();
    };
    frame(0.0);
    ASSERT_TRUE(sdk.IsInitialized());
    sdk.LoadInterstitial(INTER);
    // Three world seconds pass while the given clock stands still, so the load must not advance.
    // An SDK following the world's time would answer in the second of these frames.
    for (int i = 0; i < 3; ++i) frame(0.0);
    frame(1.0);
    EXPECT_TRUE(rec.Take().empty()) << "1 s of the 1.5 s latency on the clock, 4 s of the world's";
    frame(0.5);
    EXPECT_EQ(rec.Take(), (Events{"inter loaded inter-unit"}));
}

TEST_F(AdMediationSdkTest, CallbacksReachTheMainThreadThroughTheDispatcher) {
    Start(1.0);
    sdk.LoadInterstitial(INTER);
    // A Tick off the main thread must not run handlers there.
    std::thread([&] { sdk.Tick(1.5); }).join();
    EXPECT_TRUE(rec.Take().empty());
    // The Tick on the other thread only queued the callback; draining the dispatcher on this
    // thread runs it. One load gives one queued call. The thread was joined before, so the
    // recorder is not touched by two threads at once.
    EXPECT_EQ(Platform::MainThreadDispatcher::Instance().Drain(), 1u);
    EXPECT_EQ(rec.Take(), (Events{"inter loaded inter-unit"}));
    EXPECT_FALSE(rec.OffMainThread());
}

TEST_F(AdMediationSdkTest, ConsentDebuggerAndTheProcessResetOfTheSharedSdk) {
    auto& shared = AdMediationSdk::Instance();
    // Whether consent was set is kept apart from its value, so "not asked yet" differs from "asked
    // and refused".
    EXPECT_FALSE(shared.IsUserConsentSet());
    shared.SetHasUserConsent(true);
    EXPECT_TRUE(shared.HasUserConsent());
    EXPECT_TRUE(shared.IsUserConsentSet());
    shared.ShowMediationDebugger();
    EXPECT_EQ(shared.MediationDebuggerRequests(), 1);
    EXPECT_TRUE(Logged(LogSeverity::Message, "mediation debugger requested"));
    shared.SetSdkKey("sdk-key");
    shared.InitializeSdk();
    shared.Tick(0.0);
    ASSERT_TRUE(shared.IsInitialized());

    // Resets the shared SDK in place: the reference taken at the top stays valid, and the key,
    // consent, start state and request count go back to their first values. Without this they
    // would carry over into later tests.
    Engine::ResetProcessState();
    EXPECT_FALSE(shared.IsInitialized());
    EXPECT_FALSE(shared.HasUserConsent());
    EXPECT_FALSE(shared.IsUserConsentSet());
    EXPECT_EQ(shared.MediationDebuggerRequests(), 0);
    EXPECT_TRUE(shared.SdkKey().empty());
    EXPECT_EQ(shared.Network().Settings(), AdNetworkSettings{});
}

}  // namespace

namespace {

// Uses no fixture, so each case clears the process state and the dispatcher itself before it
// creates its SDK.
TEST(AdMediationSdkStartUp, TheStartIsReportedAfterItsLatencyInsideTheTickOrNeverAsSet) {
    struct Case {
        double latency;
        bool neverStarts;
        int reportsAfterOneSecond;
        int reportsAfterThreeSeconds;
    };
    // The steps are 1.0 and then 2.0 s, so the second check is at 3.0 s. A latency of 2.0 gives 0
    // reports and then 1; a latency of 0.0 gives 1 and stays at 1, as a start is reported once per
    // request.
    for (const Case c : {Case{0.0, false, 1, 1}, Case{2.0, false, 0, 1}, Case{0.0, true, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.latency) + (c.neverStarts ? " never" : ""));
        Engine::ResetProcessState();
        Platform::MainThreadDispatcher::Instance().Reset();
        AdMediationSdk sdk;
        auto settings = Settings(1.0);
        settings.sdkStartLatencySeconds = c.latency;
        settings.sdkNeverStarts = c.neverStarts;
        ASSERT_TRUE(sdk.Configure(settings, 1));
        sdk.SetSdkKey("sdk-key");
        int reports = 0;
        sdk.OnSdkInitialized().Subscribe([&](const SdkConfiguration&) { ++reports; });
        sdk.InitializeSdk();
        // Ticked off the main thread, as nothing drains the dispatcher while the consent gate
        // waits: the start report still arrives in the Tick itself.
        std::thread([&] { sdk.Tick(1.0); }).join();
        EXPECT_EQ(reports, c.reportsAfterOneSecond);
        std::thread([&] { sdk.Tick(2.0); }).join();
        EXPECT_EQ(reports, c.reportsAfterThreeSeconds);
        EXPECT_EQ(sdk.IsInitialized(), !c.neverStarts);
        // Nothing may be left in the dispatcher: unlike the ad callbacks, the start report does
        // not go through it, even when the Tick runs on another thread.
        EXPECT_EQ(Platform::MainThreadDispatcher::Instance().Pending(), 0u);
    }
}

}  // namespace
