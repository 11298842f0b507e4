#pragma once
// Local stand-in for the ad mediation SDK, backed by the local ad network (LocalAdNetwork).
// Every callback of the SDK is delivered on the main thread through the main-thread dispatcher
// during Tick, never inside the call that caused it, as the real SDK's answers come later; an
// answer caused during a Tick's deliveries waits for the next Tick.
//
//   Instance()                      the process-wide SDK the game talks to
//   Configure(settings, seed)       the network's settings and the seed of its own random source
//   Tick(realSeconds)               advances the SDK's clock and delivers what is due
//   Update()                        the per-frame step on the engine clock: Tick by the real time
//                                   since the last Update, once per frame however many callers
//                                   ask (the consent gate needs the SDK before the hub is awake)
//
// SDK
//   SetSdkKey(key)                  must precede InitializeSdk
//   InitializeSdk()                 OnSdkInitialized() fires at the next Tick, carrying the
//                                   consent dialog state of the settings; asked again (also when
//                                   already initialised) it fires again, once per Tick however
//                                   often it was asked. Without a key nothing starts.
//   SetHasUserConsent / HasUserConsent / IsUserConsentSet
//   IsTablet()                      the screen's shorter side is 600 dp or more
//   ShowMediationDebugger()         nothing to show for a local network: logged and counted
//
// Banners (one per ad unit)
//   CreateBanner(unit, position)    created hidden; it loads by itself after the load latency
//                                   (loaded or load failed; a failed banner retries later)
//   ShowBanner / HideBanner(unit)   visibility; revenue is paid once per load when first seen
//   BannerHeightDp()                the settings' phone or tablet height
//   Banners()                       what exists, for drawing
//
// Interstitial and rewarded ads (per ad unit: empty, loading, ready)
//   LoadX(unit)                     loaded, or load failed with NO_FILL, after the load latency;
//                                   ignored while loading; answered loaded again when ready
//   IsXReady(unit)
//   ShowX(unit, placement)          a ready ad goes on screen: displayed and revenue paid follow.
//                                   Not ready, or another ad on screen: display failed.
//
// The ad on screen (the window draws it as a full-screen cover; the headless driver's
// {"cmd":"ad","action":"watch|close|fail"} maps to Watch, Close and FailDisplay)
//   AdOnScreen()                    none, interstitial or rewarded
//   TakesPresses()                  an ad is on screen and has been for PRESS_GUARD_SECONDS: a
//                                   freshly shown ad ignores presses (Close, Click), so the
//                                   second tap of a double tap on the button that asked for it
//                                   is lost rather than closing it
//   Close()                         interstitial: hidden, once its close button is shown (after
//                                   the close delay); rewarded: hidden without a reward, once it
//                                   takes presses
//   Watch()                         plays the ad to its end: rewarded gives reward then hidden;
//                                   interstitial gives hidden. A rewarded ad on screen for the
//                                   watch time does this by itself.
//   FailDisplay()                   display failed (a displayed event not yet delivered is dropped)
//   Click()                         clicked, once it takes presses; the ad stays on screen
// Each control returns false, doing nothing, when it does not apply.
// Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/AdNetworkSettings.h"
#include "platform/sdk/AdTypes.h"
#include "platform/sdk/LocalAdNetwork.h"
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

    static AdMediationSdk& Instance();

    AdMediationSdk() = default;
    AdMediationSdk(const AdNetworkSettings& settings, std::uint32_t seed);
    AdMediationSdk(const AdMediationSdk&) = delete;
    AdMediationSdk& operator=(const AdMediationSdk&) = delete;

    // False, keeping the current network, for settings that break a rule (each logged).
    bool Configure(const AdNetworkSettings& settings, std::uint32_t seed);
    const LocalAdNetwork& Network() const { return m_Network; }

    void Tick(double realSeconds);
    void Update();
    std::size_t PendingCallbacks() const { return m_Queue.size(); }

    // SDK
    void SetSdkKey(std::string sdkKey);
    const std::string& SdkKey() const { return m_SdkKey; }
    void InitializeSdk();
    bool IsInitialized() const { return m_Initialized; }
    SdkEvent<SdkConfiguration>& OnSdkInitialized() { return m_OnSdkInitialized; }
    void SetHasUserConsent(bool hasConsent);
    bool HasUserConsent() const { return m_HasUserConsent; }
    bool IsUserConsentSet() const { return m_UserConsentSet; }
    bool IsTablet() const;
    void ShowMediationDebugger();
    int MediationDebuggerRequests() const { return m_DebuggerRequests; }

    // Banners
    void CreateBanner(const std::string& adUnitId, BannerPosition position);
    void ShowBanner(const std::string& adUnitId);
    void HideBanner(const std::string& adUnitId);
    int BannerHeightDp() const;
    std::vector<BannerView> Banners() const;
    bool ClickBanner(const std::string& adUnitId);
    BannerAdEvents& BannerEvents() { return m_BannerEvents; }

    // Interstitial ads
    void LoadInterstitial(const std::string& adUnitId) { Load(AdFormat::Interstitial, adUnitId); }
    bool IsInterstitialReady(const std::string& adUnitId) const {
        return IsReady(AdFormat::Interstitial, adUnitId);
    }
    void ShowInterstitial(const std::string& adUnitId, const std::string& placement = "") {
        Show(AdFormat::Interstitial, adUnitId, placement);
    }
    FullscreenAdEvents& InterstitialEvents() { return m_InterstitialEvents; }

    // Rewarded ads
    void LoadRewardedAd(const std::string& adUnitId) { Load(AdFormat::Rewarded, adUnitId); }
    bool IsRewardedAdReady(const std::string& adUnitId) const {
        return IsReady(AdFormat::Rewarded, adUnitId);
    }
    void ShowRewardedAd(const std::string& adUnitId, const std::string& placement = "") {
        Show(AdFormat::Rewarded, adUnitId, placement);
    }
    RewardedAdEvents& RewardedEvents() { return m_RewardedEvents; }

    // The ad on screen
    ScreenAd AdOnScreen() const;
    std::optional<ShownAd> AdShown() const;
    bool TakesPresses() const;
    bool CloseButtonShown() const;
    bool Watch();
    bool Close();
    bool FailDisplay();
    bool Click();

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
        std::function<void()> deliver;
    };

    void Queue(double delay, std::function<void()> deliver, std::uint64_t showId = 0);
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
