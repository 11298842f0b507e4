#pragma once
// The advertisement service of devices, over the ad mediation SDK. It keeps one interstitial and
// one rewarded ad loaded: it reloads after every close, after a failed display (with
// auto-reload), and, three times per kind per run, right after a failed load. Which ad to show
// and what to do with the result is the facade's business.
//
//   Init(config, consent, autoReload, afterInit)  the running platform's ids, trimmed in place;
//       without an application key nothing starts and every request answers FAIL. On the SDK's
//       initialised event: `consent` goes to the SDK, the ad events are subscribed,
//       afterInit(true) runs.
//
// A result posted to a slot is taken out of the slot first, so a callback that asks again keeps
// its new request. Events of other ad units (another module on the same SDK) are ignored.
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/sdk/AdMediationSdk.h"
#include "services/ads/AdsConfig.h"
#include "services/ads/AdsStateData.h"
#include "services/ads/IAdsService.h"

namespace ZEQ {

class ApplovinModule final : public IAdsService {
public:
    static constexpr std::int32_t MAX_RELOAD_AFTER_FAIL = 3;           // per kind, per run

    ApplovinModule();  // over the process-wide SDK
    explicit ApplovinModule(Platform::Sdk::AdMediationSdk& sdk);
    ApplovinModule(const ApplovinModule&) = delete;
    ApplovinModule& operator=(const ApplovinModule&) = delete;

    void Init(AdsConfig& adsConfig, bool isAcceptConsent, bool isAutoReload,
              std::function<void(bool)> afterInitCallback);

    std::string GetInfo(AdsEnum adsType) override;
    bool IsAcceptGDPR() override { return m_IsAcceptConsent; }
    void Load(AdsEnum adsType, AdsCallback loadCallback) override;
    void Show(AdsEnum adsType, AdsCallback showCallback) override;
    void SetOnClick(AdsEnum, std::function<void()>) override {}  // the module keeps no click actions
    bool IsLoaded(AdsEnum adsType) override;
    void Hide(AdsEnum adsType) override;
    double GetEcpm(AdsEnum) override { return 0.0; }
    float GetBannerHeight() override;  // 50 dp on a phone, 90 on a tablet, in pixels

    void ResetLoadCount();
    static Platform::Sdk::BannerPosition ConvertBannerPos(AdsEnum bannerPos);

    bool IsInit() const { return m_IsInit; }
    const AdsPlatformConfig& Config() const { return m_Config; }
    std::int32_t LoadFullAdCount() const { return m_LoadFullAdCount; }
    std::int32_t LoadRewardCount() const { return m_LoadRewardCount; }
    const AdsStateData& FullAdsState() const { return m_FullAdsState; }
    const AdsStateData& RewardAdsState() const { return m_RewardAdsState; }

private:
    void OnSdkInitialized();
    void InitBanner();
    void InitializeInterstitialAds();
    void InitializeRewardedAds();

    void LoadBannerAds(const AdsCallback& loadCallback, AdsEnum bannerPos);
    void ShowBanner(const AdsCallback& showCallback);
    void LoadFullAds(AdsCallback loadCallback);
    void LoadRewardAds(AdsCallback loadCallback);
    void ShowFullAds(AdsCallback showCallback);
    void ShowRewardAds(AdsCallback showCallback);
    // A load of the module's own (reload); a load a callback already asked for serves instead,
    // and the pending callback stays.
    void ReloadFullAds();
    void ReloadRewardAds();

    void InterstitialAd_OnAdLoaded();
    void InterstitialAd_OnAdFailedToLoad(int errorCode);
    void InterstitialAd_OnAdFailedToDisplay(int errorCode);
    void InterstitialAd_OnAdClosed();
    void RewardedAdsView_OnAdLoaded();
    void RewardedAdsView_OnAdFailedToLoad(int errorCode);
    void RewardedAdsView_OnAdFailedToShow(int errorCode);
    void RewardedAdsView_OnAdClosed();
    void RewardedAdsView_OnUserEarnedReward();

    // Takes the callback out of the slot, clears it, then hands it the result.
    static void PostToSlot(AdsCallback& slot, const AdsEventArgs& result);

    Platform::Sdk::AdMediationSdk* m_Sdk;
    AdsPlatformConfig m_Config;
    bool m_IsAutoReload = false;
    bool m_IsAcceptConsent = false;
    bool m_IsInit = false;
    std::int32_t m_LoadFullAdCount = 0;
    std::int32_t m_LoadRewardCount = 0;
    AdsStateData m_FullAdsState;
    AdsStateData m_RewardAdsState;

    std::function<void(bool)> m_AfterInitCallback;
    // Expires with the module, which silences its SDK handlers.
    std::shared_ptr<int> m_Life = std::make_shared<int>(0);
};

}  // namespace ZEQ
