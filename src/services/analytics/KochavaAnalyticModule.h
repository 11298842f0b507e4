#pragma once
// Attribution: starts the attribution SDK's tracker when made and sends two standard events, one
// of the ad-view type per shown interstitial and one of the achievement type per shown rewarded
// advertisement. Generic events are not the attribution SDK's business and are ignored.

#include <string>

#include "platform/sdk/AttributionSdk.h"
#include "services/analytics/IAnalyticEvent.h"

namespace ZEQ {

class KochavaAnalyticModule final : public IAnalyticEvent {
public:
    // The app id given to the SDK is the Android one on Android and the iOS one otherwise. An empty
    // id leaves the tracker stopped (the SDK refuses to start), and then every send does nothing.
    KochavaAnalyticModule(const std::string& androidID, const std::string& iosID,
                          Platform::Sdk::AttributionSdk& sdk = Platform::Sdk::AttributionSdk::Instance());

    void Init() override {}
    void PushCachedEvents() override {}
    void PushEvent(const std::string& /*eventName*/, float /*value*/, AnalyticParamsPtr /*param*/) override {}
    void SetUserProperty(const std::string& /*name*/, const std::string& /*property*/) override {}

    void PushEventFullAd();
    void PushEventRewardAd();

private:
    Platform::Sdk::AttributionSdk* m_Sdk;
};

}  // namespace ZEQ
