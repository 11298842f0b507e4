#pragma once
// Local stand-in for the ad mediation SDK, backed by the local ad network (LocalAdNetwork).
// Every callback of the SDK is delivered on the main thread through the main-thread dispatcher
// during Tick, never inside the call that caused it, as the real SDK's answers come later; an
// answer caused during a Tick's deliveries waits for the next Tick. The initialised notification
// alone goes straight to its listeners inside Tick, as an engine callback: the consent gate waits
// for it while nothing drains the dispatcher. Main thread only.
//
// Sections: clock - SDK - banners - interstitial ads - rewarded ads - the ad on screen (what the
// window draws as a full-screen cover; the headless driver's {"cmd":"ad","action":"watch|close|
// fail"} maps to Watch, Close and FailDisplay). Each control of the ad on screen returns false,
// doing nothing, when it does not apply.
//
// What of the real mediation SDK it covers:
//  Implemented
//   [x] SDK key, initialisation with its configuration callback (consent dialog state 0 to 3;
//       the start's latency, or no start at all, as set)
//   [x] user consent: set, read, whether it was set
//   [x] banners: create (hidden), show, hide, the adaptive height for phone and tablet, clicks,
//       loaded / load failed / revenue paid events, retry after a failed load
//   [x] interstitial and rewarded ads: load, ready, show with placement; loaded, load failed
//       (NO_FILL), displayed, display failed, clicked, hidden, revenue paid; rewarded: received
//       reward (label and amount)
//   [x] the mediation debugger call (logged and counted: nothing to show locally)
//   [x] tablet detection from the screen
//   [x] more than one SDK in a process (each eCPM waterfall unit runs a network of its own),
//       sharing one screen: another SDK's ad on screen fails a show like one's own
//  Missing
//   [ ] MRECs, app-open ads, native ads
//   [ ] banner placement on a custom position or width, background colour, auto-refresh control
//   [ ] waterfall / network details in AdInfo beyond what LocalAdNetwork fills in
//   [ ] age-restricted user and do-not-sell flags, privacy settings of the networks
//   [ ] test-device ids, segment targeting, local extra parameters
//   [ ] real ad networks: every ad is served by the local network

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/AdNetworkSettings.h"
#include "platform/sdk/AdTypes.h"
#include "platform/sdk/LocalAdNetwork.h"
#include "platform/sdk/SdkClock.h"
#include "platform/sdk/SdkEvent.h"

namespace Platform::Sdk {

class AdMediationSdk {
public:
    static constexpr double BANNER_RETRY_SECONDS = 10.0;
    static constexpr const char* REWARD_LABEL = "reward";
    static constexpr int REWARD_AMOUNT = 1;
    static constexpr double PRESS_GUARD_SECONDS = 0.5;

    struct BannerView {
        std::string adUnitId;
        BannerPosition position = BannerPosition::BottomCenter;
        bool shown = false;
        bool loaded = false;
    };

    struct ShownAd {
        ScreenAd kind = ScreenAd::None;
        AdInfo ad;
        double secondsOnScreen = 0.0;
        bool closeButtonShown = false;
        double watchSecondsLeft = 0.0;  // rewarded only
    };

    AdMediationSdk();
    AdMediationSdk(const AdNetworkSettings& settings, std::uint32_t seed);
    AdMediationSdk(const AdMediationSdk&) = delete;
    AdMediationSdk& operator=(const AdMediationSdk&) = delete;
    ~AdMediationSdk();

    static AdMediationSdk& Instance();  // the process-wide SDK the game talks to
    // More SDKs may live at once (each eCPM waterfall unit runs a network of its own); they
    // share one screen.
    static std::vector<AdMediationSdk*> All();  // every live SDK: Instance() first, then by creation
    static void UpdateAll();                    // Update on each of them
    static AdMediationSdk* WithAdOnScreen();    // the SDK whose full-screen ad is up, or null

    // ---- clock -------------------------------------------------------------------------------
    // The network's settings and the seed of its own random source. False, keeping the current
    // network, for settings that break a rule (each logged).
    bool Configure(const AdNetworkSettings& settings, std::uint32_t seed);
    const LocalAdNetwork& Network() const { return m_Network; }

    void Tick(double realSeconds);  // advances the SDK's clock and delivers what is due
    // The per-frame step on its clock: Tick by the real time since the last Update, once
    // per frame however many callers ask (the consent gate needs the SDK before the hub is awake).
    void Update();
    void SetClock(std::shared_ptr<const SdkClock> clock);  // what Update reads (SdkClock.h); empty: the engine's real time
    const std::shared_ptr<const SdkClock>& Clock() const { return m_Clock; }
    std::size_t PendingCallbacks() const { return m_Queue.size(); }  // answers not yet delivered

    // ---- SDK ---------------------------------------------------------------------------------
    void SetSdkKey(std::string sdkKey);  // must precede InitializeSdk
    const std::string& SdkKey() const { return m_SdkKey; }
    // OnSdkInitialized() fires at the first Tick once the settings' start latency has passed,
    // carrying their consent dialog state; asked again (also when already initialised) it fires
    // again, once however often it was asked meanwhile. Without a key, or on a network set never
    // to start, nothing starts.
    void InitializeSdk();
    bool IsInitialized() const { return m_Initialized; }
    SdkEvent<SdkConfiguration>& OnSdkInitialized() { return m_OnSdkInitialized; }
    void SetHasUserConsent(bool hasConsent);
    bool HasUserConsent() const { return m_HasUserConsent; }
    bool IsUserConsentSet() const { return m_UserConsentSet; }  // SetHasUserConsent was called
    bool IsTablet() const;                                        // the shorter side is 600 dp or more
    void ShowMediationDebugger();                                 // nothing to show: logged, counted
    int MediationDebuggerRequests() const { return m_DebuggerRequests; }

    // ---- banners (one per ad unit) -------------------------------------------------------------
    // Created hidden; it loads by itself after the load latency (loaded or load failed; a failed
    // banner retries BANNER_RETRY_SECONDS later, or after the load latency when that is longer).
    void CreateBanner(const std::string& adUnitId, BannerPosition position);
    void ShowBanner(const std::string& adUnitId);  // revenue is paid once per load, when first seen
    void HideBanner(const std::string& adUnitId);
    int BannerHeightDp() const;                    // the settings' phone or tablet height
    std::vector<BannerView> Banners() const;       // what exists, in creation order, for drawing
    bool ClickBanner(const std::string& adUnitId);  // a click on a shown, loaded banner
    BannerAdEvents& BannerEvents() { return m_BannerEvents; }

    // ---- interstitial ads (per ad unit: empty, loading, ready) ----------------------------------
    // Load: loaded, or load failed with NO_FILL, after the load latency; ignored while loading;
    // answered loaded again when ready. Show: a ready ad goes on screen, displayed and revenue
    // paid follow; not ready, or another ad on screen (of any SDK): display failed.
    void LoadInterstitial(const std::string& adUnitId) { Load(AdFormat::Interstitial, adUnitId); }
    bool IsInterstitialReady(const std::string& adUnitId) const {
        return IsReady(AdFormat::Interstitial, adUnitId);
    }
    void ShowInterstitial(const std::string& adUnitId, const std::string& placement = "") {
        Show(AdFormat::Interstitial, adUnitId, placement);
    }
    FullscreenAdEvents& InterstitialEvents() { return m_InterstitialEvents; }

    // ---- rewarded ads (as interstitial ads) ------------------------------------------------------
    void LoadRewardedAd(const std::string& adUnitId) { Load(AdFormat::Rewarded, adUnitId); }
    bool IsRewardedAdReady(const std::string& adUnitId) const {
        return IsReady(AdFormat::Rewarded, adUnitId);
    }
    void ShowRewardedAd(const std::string& adUnitId, const std::string& placement = "") {
        Show(AdFormat::Rewarded, adUnitId, placement);
    }
    RewardedAdEvents& RewardedEvents() { return m_RewardedEvents; }

    // ---- the ad on screen ------------------------------------------------------------------------
    ScreenAd AdOnScreen() const;             // none, interstitial or rewarded
    std::optional<ShownAd> AdShown() const;  // what is on screen and for how long
    // An ad is on screen and has been for PRESS_GUARD_SECONDS: a freshly shown ad ignores presses
    // (Close, Click), so the second tap of a double tap on the button that asked for it is lost
    // rather than closing it.
    bool TakesPresses() const;
    bool CloseButtonShown() const;           // the close delay has passed
    // Plays the ad to its end: rewarded gives reward then hidden; interstitial gives hidden. A
    // rewarded ad on screen for the watch time does this by itself.
    bool Watch();
    // Interstitial: hidden, once its close button is shown; rewarded: hidden without a reward,
    // once it takes presses.
    bool Close();
    bool FailDisplay();  // display failed (a displayed event not yet delivered is dropped)
    bool Click();        // clicked, once it takes presses; the ad stays on screen

    void Reset();  // back to a fresh SDK with default settings; test-only, through ResetProcessState

private:
    enum class UnitState { Empty, Loading, Ready };
    struct Unit {
        UnitState state = UnitState::Empty;
        AdInfo ad;
    };
    struct Banner {
        BannerView view;
        AdInfo ad;
        bool revenuePaid = false;
    };
    struct OnScreen {
        AdFormat format = AdFormat::Interstitial;
        AdInfo ad;
        double seconds = 0.0;
        std::uint64_t showId = 0;
    };
    struct Pending {
        double due = 0.0;
        std::uint64_t order = 0;
        std::uint64_t showId = 0;  // the show it belongs to, so a failed display can drop it
        bool direct = false;       // delivered in Tick itself, not through the dispatcher
        std::function<void()> deliver;
    };

    void Queue(double delay, std::function<void()> deliver, std::uint64_t showId = 0, bool direct = false);
    void Load(AdFormat format, const std::string& adUnitId);
    bool IsReady(AdFormat format, const std::string& adUnitId) const;
    void Show(AdFormat format, const std::string& adUnitId, const std::string& placement);
    void EndShow(bool rewarded);
    void LoadBanner(const std::string& adUnitId, double delay);
    Banner* FindBanner(const std::string& adUnitId);
    const Banner* FindBanner(const std::string& adUnitId) const;
    std::map<std::string, Unit>& Units(AdFormat format);
    const std::map<std::string, Unit>& Units(AdFormat format) const;
    FullscreenAdEvents& Events(AdFormat format);

    std::shared_ptr<const SdkClock> m_Clock = SharedEngineClock();
    LocalAdNetwork m_Network;
    double m_Now = 0.0;  // real seconds the SDK has been ticked
    std::int64_t m_LastUpdateFrame = -1;
    std::optional<double> m_LastUpdateRealtime;
    std::vector<Pending> m_Queue;
    std::uint64_t m_LastOrder = 0;
    std::uint64_t m_LastShowId = 0;
    std::uint64_t m_Generation = 0;  // raised by Reset

    std::string m_SdkKey;
    bool m_Initialized = false;
    bool m_InitPending = false;
    bool m_HasUserConsent = false;
    bool m_UserConsentSet = false;
    int m_DebuggerRequests = 0;
    SdkEvent<SdkConfiguration> m_OnSdkInitialized;

    std::vector<Banner> m_Banners;  // creation order
    std::map<std::string, Unit> m_Interstitials;
    std::map<std::string, Unit> m_RewardedAds;
    std::optional<OnScreen> m_Screen;

    BannerAdEvents m_BannerEvents;
    FullscreenAdEvents m_InterstitialEvents;
    RewardedAdEvents m_RewardedEvents;
};

}  // namespace Platform::Sdk
