#pragma once
// Social analytics: every event becomes an app event of the social SDK. Until the SDK reports
// itself initialised the events are held in memory, in arrival order, and go out when the hub
// calls PushCachedEvents. An event that arrives once the SDK is up while older ones are still
// held first releases them, so nothing overtakes a held event.

#include <string>
#include <vector>

#include "platform/sdk/SocialAnalyticsSdk.h"
#include "services/analytics/IAnalyticEvent.h"

namespace ZEQ {

struct AnalyticEventData {
    std::string eventName;
    float value = 1.0f;
    AnalyticParamsPtr param;  // the caller's own map, not a copy
};

class FBAnalyticEvent final : public IAnalyticEvent {
public:
    explicit FBAnalyticEvent(Platform::Sdk::SocialAnalyticsSdk& sdk = Platform::Sdk::SocialAnalyticsSdk::Instance())
        : m_Sdk(&sdk) {}

    void Init() override {}
    void PushCachedEvents() override;
    void PushEvent(const std::string& eventName, float value, AnalyticParamsPtr param) override;
    // The social SDK takes no user properties from the game.
    void SetUserProperty(const std::string& /*name*/, const std::string& /*property*/) override {}

    const std::vector<AnalyticEventData>& CachedEvents() const { return m_ListCachedEvents; }

private:
    void Send(const std::string& eventName, float value, const AnalyticParamsPtr& param);

    Platform::Sdk::SocialAnalyticsSdk* m_Sdk;
    std::vector<AnalyticEventData> m_ListCachedEvents;
};

// The SDK's parameters for an event's map, in the map's order; empty for no map.
Platform::Sdk::AppEventParameters ToAppEventParameters(const AnalyticParamsPtr& param);

// A float in its shortest decimal form, as the log lines write event values ("3", "0.1").
std::string FloatText(float value);

}  // namespace ZEQ
