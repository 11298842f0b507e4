/*
 * Turns Load and Show requests into calls on the mediation SDK, and the SDK's later events into
 * results for the callers. Each full-screen kind has its own AdsStateData: a request leaves its
 * callback in a slot, and the event handler for that unit settles the flags, empties the slot and
 * may start a reload. Init has to come first, because requests are refused until OnSdkInitialized
 * has set m_IsInit and subscribed the handlers. Banners keep no such state, so a banner request is
 * answered within the same call.
 */
#include "services/ads/ApplovinModule.h"

#include <string>

#include "platform/scene/Log.h"
#include "platform/scene/RunSettings.h"

namespace ZEQ {

namespace {

using Platform::Sdk::AdError;
using Platform::Sdk::AdInfo;
using Platform::Sdk::AdReward;
using Platform::Sdk::BannerPosition;

constexpr const char* WHITE_SPACE = " \t\r\n\f\v";

// Trims both ends in place; text of nothing but white space becomes empty, which the later checks
// treat as a missing id. For " \tab " first is 2 and last is 3, so 3 - 2 + 1 = 2 characters
// remain: "ab".
void Trim(std::string& text) {
    const auto first = text.find_first_not_of(WHITE_SPACE);
    if (first == std::string::npos) {
        text.clear();
        return;
    }
    const auto last = text.find_last_not_of(WHITE_SPACE);
    text = text.substr(first, last - first + 1);
}

// A handler that does nothing once the module is gone. The handlers are not unsubscribed: the
// process-wide SDK may be destroyed first at exit, and a module lives for the whole run.
template <class Event, class Handler>
void Subscribe(Event& event, const std::weak_ptr<int>& life, Handler handler) {
    // The wrapper holds only a weak pointer, so a subscription does not keep m_Life alive. The
    // generic argument list lets one wrapper serve events with one, two or three arguments.
    event.Subscribe([life, handler = std::move(handler)](const auto&... args) {
        if (!life.expired()) handler(args...);
    });
}

}  // namespace

ApplovinModule::ApplovinModule() : ApplovinModule(Platform::Sdk::AdMediationSdk::Instance()) {}

// Keeps the address only: the SDK is not owned and must outlive every use the module makes of it.
ApplovinModule::ApplovinModule(Platform::Sdk::AdMediationSdk& sdk) : m_Sdk(&sdk) {}

void ApplovinModule::PostToSlot(AdsCallback& slot, const AdsEventArgs& result) {
    AdsCallback callback = std::move(slot);
    // A moved-from std::function holds an unspecified value; this assignment is what guarantees an
    // empty slot.
    slot = nullptr;
    AdsStateData::SafeInvoke(callback, result);
}

// ---- start-up ------------------------------------------------------------------------------

void ApplovinModule::Init(AdsConfig& adsConfig, bool isAcceptConsent, bool isAutoReload,
                          std::function<void(bool)> afterInitCallback) {
    // A reference, so the trimming below also changes the caller's configuration.
    AdsPlatformConfig& config = adsConfig.ForPlatform(Engine::Application::Platform());
    Trim(config.appID);
    Trim(config.bannerID);
    Trim(config.interstitialID);
    Trim(config.rewardID);
    m_IsAutoReload = isAutoReload;
    // Copied after the trimming: the event filters compare unit ids exactly, and a stray space
    // would make the module's own events look foreign.
    m_Config = config;
    m_IsAcceptConsent = isAcceptConsent;
    m_AfterInitCallback = std::move(afterInitCallback);
    // A key of white space alone ends here too. m_IsInit stays false and afterInitCallback is not
    // run.
    if (config.appID.empty()) {
        Engine::Log::Warning("ApplovinModule: no application key for this platform; advertisements stay off");
        return;
    }
    m_Sdk->SetSdkKey(config.appID);
    m_Sdk->InitializeSdk();
    // Asked first: the SDK answers at a later step, never inside InitializeSdk.
    Subscribe(m_Sdk->OnSdkInitialized(), m_Life,
                                      [this](const Platform::Sdk::SdkConfiguration&) { OnSdkInitialized(); });
}

void ApplovinModule::OnSdkInitialized() {
    // The SDK answers every later start-up request again; the module starts once.
    if (m_IsInit) return;
    // Set before the callback below, so a Load or Show made from inside it is already accepted.
    m_IsInit = true;
    // The consent the module was started with (the hub's binding reads the stored one).
    m_Sdk->SetHasUserConsent(m_IsAcceptConsent);
    // Subscribed before m_AfterInitCallback runs, so the events of a load requested there find
    // their handlers.
    InitBanner();
    InitializeInterstitialAds();
    InitializeRewardedAds();
    if (m_AfterInitCallback) m_AfterInitCallback(true);
}

// Banner events are only logged. No request state hangs on them, and IsLoaded answers for banners
// from m_IsInit alone.
void ApplovinModule::InitBanner() {
    auto& events = m_Sdk->BannerEvents();
    // Reads m_Config when an event arrives, through a captured this. That is valid because
    // Subscribe checks m_Life before it runs the handler.
    const auto mine = [this](const std::string& unit) { return unit == m_Config.bannerID; };
    Subscribe(events.OnAdClicked, m_Life, [mine](const std::string& unit, const AdInfo&) {
        if (mine(unit)) AdsStateData::DebugLog("BannerAd_OnAdClicked");
    });
    Subscribe(events.OnAdLoaded, m_Life, [mine](const std::string& unit, const AdInfo&) {
        if (mine(unit)) AdsStateData::DebugLog("BannerAd_OnAdLoaded");
    });
    Subscribe(events.OnAdLoadFailed, m_Life, [mine](const std::string& unit, const AdError& error) {
        if (mine(unit)) AdsStateData::DebugLog("BannerAd_OnAdFailedToLoad:" + std::to_string(error.code));
    });
    Subscribe(events.OnAdCollapsed, m_Life, [mine](const std::string& unit, const AdInfo&) {
        if (mine(unit)) AdsStateData::DebugLog("BannerAd_OnAdCollapsed");
    });
    Subscribe(events.OnAdExpanded, m_Life, [mine](const std::string& unit, const AdInfo&) {
        if (mine(unit)) AdsStateData::DebugLog("BannerAd_OnAdExpanded");
    });
}

// Routes the four events that move the interstitial's state: loaded and load failed settle a load,
// hidden and display failed settle a show.
void ApplovinModule::InitializeInterstitialAds() {
    auto& events = m_Sdk->InterstitialEvents();
    const auto mine = [this](const std::string& unit) { return unit == m_Config.interstitialID; };
    Subscribe(events.OnAdLoaded, m_Life, [this, mine](const std::string& unit, const AdInfo&) {
        if (mine(unit)) InterstitialAd_OnAdLoaded();
    });
    Subscribe(events.OnAdLoadFailed, m_Life, [this, mine](const std::string& unit, const AdError& e) {
        if (mine(unit)) InterstitialAd_OnAdFailedToLoad(e.code);
    });
    Subscribe(events.OnAdDisplayFailed, m_Life, [this, mine](const std::string& unit, const AdError& e, const AdInfo&) {
            if (mine(unit)) InterstitialAd_OnAdFailedToDisplay(e.code);
        });
    Subscribe(events.OnAdHidden, m_Life, [this, mine](const std::string& unit, const AdInfo&) {
        if (mine(unit)) InterstitialAd_OnAdClosed();
    });
}

// Like the interstitial, with one event more: the reward arrives separately from the closing, and
// it is the reward that answers the show request.
void ApplovinModule::InitializeRewardedAds() {
    auto& events = m_Sdk->RewardedEvents();
    const auto mine = [this](const std::string& unit) { return unit == m_Config.rewardID; };
    Subscribe(events.OnAdLoaded, m_Life, [this, mine](const std::string& unit, const AdInfo&) {
        if (mine(unit)) RewardedAdsView_OnAdLoaded();
    });
    Subscribe(events.OnAdLoadFailed, m_Life, [this, mine](const std::string& unit, const AdError& e) {
        if (mine(unit)) RewardedAdsView_OnAdFailedToLoad(e.code);
    });
    Subscribe(events.OnAdDisplayFailed, m_Life, [this, mine](const std::string& unit, const AdError& e, const AdInfo&) {
            if (mine(unit)) RewardedAdsView_OnAdFailedToShow(e.code);
        });
    Subscribe(events.OnAdHidden, m_Life, [this, mine](const std::string& unit, const AdInfo&) {
        if (mine(unit)) RewardedAdsView_OnAdClosed();
    });
    Subscribe(
        events.OnAdReceivedReward, m_Life, [this, mine](const std::string& unit, const AdReward&, const AdInfo&) {
            if (mine(unit)) RewardedAdsView_OnUserEarnedReward();
        });
}

// ---- IAdsService -----------------------------------------------------------------------------

std::string ApplovinModule::GetInfo(AdsEnum adsType) {
    // For the known kinds this is the configured unit id, which may be empty; the fixed name is
    // left for values above REWARD.
    if (IsBanner(adsType)) return m_Config.bannerID;
    if (adsType == AdsEnum::INTERSTITIAL) return m_Config.interstitialID;
    if (adsType == AdsEnum::REWARD) return m_Config.rewardID;
    return "ApplovinAds";
}

void ApplovinModule::Load(AdsEnum adsType, AdsCallback loadCallback) {
    if (!m_IsInit) {
        // Requests made before the start are not queued: the caller gets FAIL and has to ask again
        // after afterInitCallback.
        AdsStateData::SafeInvoke(loadCallback, AdsEventArgs::FAIL);
        return;
    }
    if (IsBanner(adsType)) {
        // The kind is passed on because it decides the banner's position; the full-screen loads
        // need no such argument.
        LoadBannerAds(loadCallback, adsType);
    } else if (adsType == AdsEnum::INTERSTITIAL) {
        LoadFullAds(std::move(loadCallback));
    } else if (adsType == AdsEnum::REWARD) {
        LoadRewardAds(std::move(loadCallback));
    }
}

void ApplovinModule::Show(AdsEnum adsType, AdsCallback showCallback) {
    // The same gate as in Load, so no show call reaches the SDK before its initialised event.
    if (!m_IsInit) {
        AdsStateData::SafeInvoke(showCallback, AdsEventArgs::FAIL);
        return;
    }
    if (IsBanner(adsType)) {
        ShowBanner(showCallback);
    } else if (adsType == AdsEnum::INTERSTITIAL) {
        ShowFullAds(std::move(showCallback));
    } else if (adsType == AdsEnum::REWARD) {
        ShowRewardAds(std::move(showCallback));
    }
}

bool ApplovinModule::IsLoaded(AdsEnum adsType) {
    if (!m_IsInit) return false;
    // No load state is kept for banners, so they count as loaded once the module has started.
    if (IsBanner(adsType)) return true;
    if (adsType == AdsEnum::INTERSTITIAL) return m_FullAdsState.isLoaded;
    if (adsType == AdsEnum::REWARD) return m_RewardAdsState.isLoaded;
    return false;
}

void ApplovinModule::Hide(AdsEnum adsType) {
    // Has no effect for full-screen kinds; their end is reported by the hidden event instead.
    if (m_IsInit && IsBanner(adsType) && !m_Config.bannerID.empty()) m_Sdk->HideBanner(m_Config.bannerID);
}

float ApplovinModule::GetBannerHeight() {
    // At 320 dpi a phone gets 320 / 160 * 50 = 100 pixels and a tablet 320 / 160 * 90 = 180.
    const float heightDp = m_Sdk->IsTablet() ? 90.0f : 50.0f;
    return Engine::Screen::Dpi() / 160.0f * heightDp;
}

// Gives both kinds their full retry budget again. No load starts here; the new budget takes effect
// at the next failed load.
void ApplovinModule::ResetLoadCount() {
    m_LoadFullAdCount = 0;
    m_LoadRewardCount = 0;
}

Platform::Sdk::BannerPosition ApplovinModule::ConvertBannerPos(AdsEnum bannerPos) {
    // Every kind except BANNER_TOP maps to the bottom.
    return bannerPos == AdsEnum::BANNER_TOP ? BannerPosition::TopCenter : BannerPosition::BottomCenter;
}

// ---- banner ----------------------------------------------------------------------------------

void ApplovinModule::LoadBannerAds(const AdsCallback& loadCallback, AdsEnum bannerPos) {
    if (m_Config.bannerID.empty()) {
        AdsStateData::SafeInvoke(loadCallback, AdsEventArgs::FAIL_NO_ID);
        return;
    }
    // The position is fixed here. ShowBanner passes only the unit id, so the kind given to Load
    // decides the placement, not the kind given to Show.
    m_Sdk->CreateBanner(m_Config.bannerID, ConvertBannerPos(bannerPos));
    // The banner loads by itself; it is not awaited.
    AdsStateData::SafeInvoke(loadCallback, AdsEventArgs::DONE);
}

void ApplovinModule::ShowBanner(const AdsCallback& showCallback) {
    if (m_Config.bannerID.empty()) {
        AdsStateData::SafeInvoke(showCallback, AdsEventArgs::FAIL_NO_ID);
        return;
    }
    m_Sdk->ShowBanner(m_Config.bannerID);
    // Answers that the show was requested, without waiting for any banner event.
    AdsStateData::SafeInvoke(showCallback, AdsEventArgs::DONE);
}

// ---- interstitial ----------------------------------------------------------------------------

void ApplovinModule::LoadFullAds(AdsCallback loadCallback) {
    AdsStateData& s = m_FullAdsState;
    if (m_Config.interstitialID.empty()) {
        AdsStateData::SafeInvoke(loadCallback, AdsEventArgs::FAIL_NO_ID);
        return;
    }
    // Stored before the isLoading check, so the latest caller receives the result of a load
    // already under way. If A asks and B asks before the answer, one SDK load runs and B alone is
    // called.
    s.onLoad = std::move(loadCallback);  // an earlier pending callback is dropped
    if (s.isLoading) return;            // the pending load answers
    if (s.isLoaded) {
        // The ad in hand is enough: the caller is answered without another SDK request.
        PostToSlot(s.onLoad, AdsEventArgs::DONE);
        return;
    }
    s.isWaitToShow = false;
    // Raised before the SDK call, so a result delivered during that call would still have the last
    // word on the flag.
    s.isLoading = true;
    s.isLoaded = false;
    m_Sdk->LoadInterstitial(m_Config.interstitialID);
}

void ApplovinModule::ReloadFullAds() {
    AdsStateData& s = m_FullAdsState;
    // Leaves onLoad untouched, unlike LoadFullAds. A Load that arrives while this reload runs puts
    // its callback in the slot and is answered by the reload's result.
    if (s.isLoading || s.isLoaded || m_Config.interstitialID.empty()) return;
    s.isWaitToShow = false;
    s.isLoading = true;
    m_Sdk->LoadInterstitial(m_Config.interstitialID);
}

void ApplovinModule::ShowFullAds(AdsCallback showCallback) {
    AdsStateData& s = m_FullAdsState;
    s.isWaitToShow = true;
    // Without a loaded ad the caller is refused at once and onShow is not touched. The show
    // request does not start a load either.
    if (!s.isLoaded) {
        AdsStateData::SafeInvoke(showCallback, AdsEventArgs::FAIL);
        return;
    }
    // In the slot before the SDK call, so the hidden or display-failed event finds it. isLoaded
    // stays true until one of those two events arrives.
    s.onShow = std::move(showCallback);
    m_Sdk->ShowInterstitial(m_Config.interstitialID);
}

void ApplovinModule::InterstitialAd_OnAdLoaded() {
    AdsStateData::DebugLog("InterstitialAd_OnAdLoaded");
    // Both flags are settled before the result goes out, so a callback that calls IsLoaded or Show
    // finds the ad ready.
    m_FullAdsState.isLoading = false;
    m_FullAdsState.isLoaded = true;
    PostToSlot(m_FullAdsState.onLoad, AdsEventArgs::DONE);
}

void ApplovinModule::InterstitialAd_OnAdFailedToLoad(int errorCode) {
    AdsStateData::DebugLog("InterstitialAd_OnAdFailedToLoad : " + std::to_string(errorCode));
    m_FullAdsState.isLoading = false;
    m_FullAdsState.isLoaded = false;
    // The caller hears of this failure before any retry. The retry's own result goes to whichever
    // callback is in the slot by then.
    PostToSlot(m_FullAdsState.onLoad, AdsEventArgs::FAIL);
    // A load the callback asked for already serves as the retry, and costs no budget.
    if (m_FullAdsState.isLoading || m_LoadFullAdCount >= MAX_RELOAD_AFTER_FAIL) return;
    // The first three failures raise the count to 1, 2 and 3 and each start a reload; the fourth
    // finds 3 and stops. A successful load does not refill the budget, only ResetLoadCount does.
    ++m_LoadFullAdCount;
    Engine::Log::Message("Reload full ad after failed to load:" + std::to_string(m_LoadFullAdCount));
    ReloadFullAds();
}

void ApplovinModule::InterstitialAd_OnAdClosed() {
    AdsStateData::DebugLog("InterstitialAd_OnAdClosed");
    m_FullAdsState.isLoading = false;
    // Cleared before the reload below, because ReloadFullAds returns while isLoaded is true.
    m_FullAdsState.isLoaded = false;
    // DONE reports success but carries isSkip as well, so closing an interstitial never reads as a
    // reward.
    PostToSlot(m_FullAdsState.onShow, AdsEventArgs::DONE);
    if (m_IsAutoReload) ReloadFullAds();
}

void ApplovinModule::InterstitialAd_OnAdFailedToDisplay(int errorCode) {
    AdsStateData::DebugLog("InterstitialAd_OnAdFailedToDisplay : " + std::to_string(errorCode));
    // Empty before the result goes out, so a callback that asks to show again is told at once.
    m_FullAdsState.isLoading = false;
    m_FullAdsState.isLoaded = false;
    PostToSlot(m_FullAdsState.onShow, AdsEventArgs::FAIL);
    // This reload does not count against the budget of three, which covers failed loads alone; if
    // it fails to load in turn, that failure does count.
    if (m_IsAutoReload) ReloadFullAds();
}

// ---- rewarded --------------------------------------------------------------------------------

void ApplovinModule::LoadRewardAds(AdsCallback loadCallback) {
    AdsStateData& s = m_RewardAdsState;
    if (m_Config.rewardID.empty()) {
        AdsStateData::SafeInvoke(loadCallback, AdsEventArgs::FAIL_NO_ID);
        return;
    }
    // The newest callback replaces a waiting one, and goes in before the check below so that the
    // running load answers it.
    s.onLoad = std::move(loadCallback);
    if (s.isLoading) return;
    // Answered like the interstitial: a callback kept without an answer would never be called.
    if (s.isLoaded) {
        PostToSlot(s.onLoad, AdsEventArgs::DONE);
        return;
    }
    s.isLoading = true;
    s.isLoaded = false;
    m_Sdk->LoadRewardedAd(m_Config.rewardID);
}

void ApplovinModule::ReloadRewardAds() {
    AdsStateData& s = m_RewardAdsState;
    // Stops a second SDK request while one is pending or an ad is in hand, and keeps an empty unit
    // id from reaching the SDK.
    if (s.isLoading || s.isLoaded || m_Config.rewardID.empty()) return;
    s.isLoading = true;
    m_Sdk->LoadRewardedAd(m_Config.rewardID);
}

void ApplovinModule::ShowRewardAds(AdsCallback showCallback) {
    AdsStateData& s = m_RewardAdsState;
    // Answers FAIL_NOT_LOADED where the interstitial answers FAIL; both have isSuccess false, so
    // only the message differs.
    if (!s.isLoaded) {
        AdsStateData::SafeInvoke(showCallback, AdsEventArgs::FAIL_NOT_LOADED);
        return;
    }
    // Held until the reward or a failed display answers it; the closing event does not.
    s.onShow = std::move(showCallback);
    m_Sdk->ShowRewardedAd(m_Config.rewardID);
}

void ApplovinModule::RewardedAdsView_OnAdLoaded() {
    AdsStateData::DebugLog("RewardedAdsView_OnAdLoaded");
    // The flags change before the callback is posted, so a caller that shows the ad on DONE passes
    // the isLoaded check.
    m_RewardAdsState.isLoaded = true;
    m_RewardAdsState.isLoading = false;
    PostToSlot(m_RewardAdsState.onLoad, AdsEventArgs::DONE);
}

void ApplovinModule::RewardedAdsView_OnAdFailedToLoad(int errorCode) {
    AdsStateData::DebugLog("RewardedAdsView_OnAdFailedToLoad : " + std::to_string(errorCode));
    m_RewardAdsState.isLoading = false;
    m_RewardAdsState.isLoaded = false;
    PostToSlot(m_RewardAdsState.onLoad, AdsEventArgs::FAIL);
    // Rewarded loads have their own count, so failures of the interstitial use up none of these
    // three retries.
    if (m_RewardAdsState.isLoading || m_LoadRewardCount >= MAX_RELOAD_AFTER_FAIL) return;
    ++m_LoadRewardCount;
    Engine::Log::Message("Reload reward after failed to load:" + std::to_string(m_LoadRewardCount));
    ReloadRewardAds();
}

void ApplovinModule::RewardedAdsView_OnUserEarnedReward() {
    // The one place that hands out DONE_NO_SKIP. The flags stay as they are, since the ad is spent
    // only when it closes. Because closing leaves the slot alone, a reward event that comes after
    // the hidden event still reaches the waiting callback.
    PostToSlot(m_RewardAdsState.onShow, AdsEventArgs::DONE_NO_SKIP);
}

void ApplovinModule::RewardedAdsView_OnAdClosed() {
    AdsStateData::DebugLog("RewardedAdsView_OnAdClosed");
    m_RewardAdsState.isLoading = false;
    // The shown ad is used up; with the flag still set, ReloadRewardAds would return without
    // loading the next one.
    m_RewardAdsState.isLoaded = false;
    // Closed before the reward: the caller is not told. The slot is left alone, since it may hold
    // a request the reward's callback made.
    if (m_IsAutoReload) ReloadRewardAds();
}

void ApplovinModule::RewardedAdsView_OnAdFailedToShow(int errorCode) {
    m_RewardAdsState.isLoading = false;
    // Cleared before FAIL is posted, so a callback that calls Load starts a new request instead of
    // being told DONE for the ad that failed.
    m_RewardAdsState.isLoaded = false;
    AdsStateData::DebugLog("RewardedAdsView_OnAdFailedToShow : " + std::to_string(errorCode));
    PostToSlot(m_RewardAdsState.onShow, AdsEventArgs::FAIL);
    // Reloaded as the interstitial is, so one failed display does not leave rewards off for the run.
    if (m_IsAutoReload) ReloadRewardAds();
}

}  // namespace ZEQ
