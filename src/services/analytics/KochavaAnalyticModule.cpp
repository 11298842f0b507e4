/*
 * Configures and starts the attribution tracker on construction, then turns the two advertisement
 * notices into SDK events for as long as the tracker reports itself started.
 */
#include "services/analytics/KochavaAnalyticModule.h"

#include "platform/scene/Log.h"
#include "platform/scene/RunSettings.h"

namespace ZEQ {

KochavaAnalyticModule::KochavaAnalyticModule(const std::string& androidID, const std::string& iosID,
                                             Platform::Sdk::AttributionSdk& sdk)
    : m_Sdk(&sdk) {
    const bool android = Engine::Application::Platform() == Engine::RuntimePlatform::Android;
    // The id, log level and attribution request are set before Start, so the tracker begins with
    // them in place.
    m_Sdk->SetAppId(android ? androidID : iosID);
    m_Sdk->SetLogLevel(Platform::Sdk::AttributionLogLevel::Info);
    m_Sdk->SetRetrieveAttribution(true);
    m_Sdk->Start();
}

void KochavaAnalyticModule::PushEventFullAd() {
    // An event that comes while the tracker is stopped is dropped: it is neither logged nor held
    // for later.
    if (!m_Sdk->IsStarted()) return;
    Engine::Log::Message("kochava show full ad");
    m_Sdk->SendEvent(Platform::Sdk::AttributionEventType::AdView);
}

void KochavaAnalyticModule::PushEventRewardAd() {
    if (!m_Sdk->IsStarted()) return;
    Engine::Log::Message("kochava show reward ad");
    m_Sdk->SendEvent(Platform::Sdk::AttributionEventType::Achievement);
}

}  // namespace ZEQ
