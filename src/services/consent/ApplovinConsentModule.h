#pragma once
// The consent service of devices, over the ad mediation SDK: consent stored earlier settles it
// at once; otherwise the SDK is started with the running platform's key and its consent dialog
// state decides. Above 1 (consent does not apply where the player is, or a newer SDK's state)
// consent is stored and given; 0 (not known) or 1 (it applies) means the player is asked.
//
//   ApplovinConsentModule(config)   `config` is the services configuration's ApplovinConfig
//                                   itself: the trimmed key is written back into it
//   CheckConsent(onConsentState)    see above; an empty key logs "Applovin ID null, cannot init
//                                   SDK for Consent" and answers false. The module stops
//                                   listening once the started notification has come.
//   Listening()                     waiting for the SDK's started notification
//
// The notification arrives inside the SDK's per-frame step (AdMediationSdk::Update), which the
// consent gate runs while it waits. Main thread only.

#include <memory>

#include "platform/sdk/AdMediationSdk.h"
#include "services/ads/AdsConfig.h"
#include "services/consent/IConsentService.h"

namespace ZEQ {

class ApplovinConsentModule final : public IConsentService {
public:
    static constexpr const char* IS_ACCEPT_CONSENT = IConsentService::IS_ACCEPT_CONSENT;

    explicit ApplovinConsentModule(std::shared_ptr<AdsConfig> applovinConfig);  // the process-wide SDK
    ApplovinConsentModule(std::shared_ptr<AdsConfig> applovinConfig, Platform::Sdk::AdMediationSdk& sdk);
    ApplovinConsentModule(const ApplovinConsentModule&) = delete;
    ApplovinConsentModule& operator=(const ApplovinConsentModule&) = delete;

    void CheckConsent(std::function<void(bool)> onConsentState) override;
    bool IsHaveConsent() override { return ConsentStore::Has(); }
    void SetAcceptConsent() override { ConsentStore::Write(); }

    bool Listening() const { return m_Token != 0; }

private:
    void OnSdkInitialized(const Platform::Sdk::SdkConfiguration& configuration);
    void StopListening();

    Platform::Sdk::AdMediationSdk* m_Sdk;
    std::shared_ptr<AdsConfig> m_ApplovinConfig;
    std::function<void(bool)> m_OnConsentState;
    Platform::Sdk::SubscriptionToken m_Token = 0;
    // Expires with the module, which silences its SDK handler: the process-wide SDK may outlive it.
    std::shared_ptr<int> m_Life = std::make_shared<int>(0);
};

}  // namespace ZEQ
