/*
 * Settles consent from the stored flag or from one started notification of the SDK. CheckConsent
 * drops any earlier subscription, sets the key, subscribes and then starts the SDK;
 * OnSdkInitialized unsubscribes, stores consent where the dialog state allows it and answers the
 * kept callback. A nonzero m_Token marks a check under way.
 */
#include "services/consent/ApplovinConsentModule.h"

#include "platform/scene/Log.h"
#include "platform/scene/RunSettings.h"

namespace ZEQ {

namespace {

constexpr const char* WHITE_SPACE = " \t\r\n\f\v";

// Text of nothing but white space gives an empty string, which CheckConsent treats as no key. For
// " ab " first is 1 and last is 2, so two characters are taken from index 1.
std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(WHITE_SPACE);
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(WHITE_SPACE);
    return text.substr(first, last - first + 1);
}

}  // namespace

ApplovinConsentModule::ApplovinConsentModule(std::shared_ptr<AdsConfig> applovinConfig)
    : ApplovinConsentModule(std::move(applovinConfig), Platform::Sdk::AdMediationSdk::Instance()) {}

ApplovinConsentModule::ApplovinConsentModule(std::shared_ptr<AdsConfig> applovinConfig,
                                             Platform::Sdk::AdMediationSdk& sdk)
    : m_Sdk(&sdk), m_ApplovinConfig(std::move(applovinConfig)) {}

void ApplovinConsentModule::CheckConsent(std::function<void(bool)> onConsentState) {
    if (IsHaveConsent()) {
        if (onConsentState) onConsentState(true);
        return;
    }
    std::string key;
    if (m_ApplovinConfig) {
        AdsPlatformConfig& entry = m_ApplovinConfig->ForPlatform(Engine::Application::Platform());
        entry.appID = Trimmed(entry.appID);
        key = entry.appID;
    }
    StopListening();  // a check asked again replaces the one under way
    // The replaced check's callback is overwritten here and gets no answer.
    m_OnConsentState = std::move(onConsentState);
    if (key.empty()) {
        Engine::Log::Error("Applovin ID null, cannot init SDK for Consent");
        if (m_OnConsentState) m_OnConsentState(false);
        return;
    }
    m_Sdk->SetSdkKey(key);
    const std::weak_ptr<int> life = m_Life;
    // Subscribed before InitializeSdk, so a notification raised during that call is still heard.
    m_Token = m_Sdk->OnSdkInitialized().Subscribe([this, life](const Platform::Sdk::SdkConfiguration& c) {
        if (!life.expired()) OnSdkInitialized(c);
    });
    m_Sdk->InitializeSdk();
}

void ApplovinConsentModule::OnSdkInitialized(const Platform::Sdk::SdkConfiguration& configuration) {
    // Done before the callback, so a check started there keeps its own new token.
    StopListening();
    const bool doesNotApply = static_cast<int>(configuration.consentDialogState) > 1;
    if (doesNotApply) SetAcceptConsent();
    // Taken out first: the callback may start a new check.
    auto callback = std::move(m_OnConsentState);
    m_OnConsentState = nullptr;
    if (callback) callback(doesNotApply);
}

void ApplovinConsentModule::StopListening() {
    if (m_Token == 0) return;
    m_Sdk->OnSdkInitialized().Unsubscribe(m_Token);
    m_Token = 0;
}

}  // namespace ZEQ
