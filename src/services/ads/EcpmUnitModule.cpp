/*
 * Gives one waterfall unit its SDK and passes start-up on to the mediation module.
 */
#include "services/ads/EcpmUnitModule.h"

namespace ZEQ {

// A null sdk is replaced by a default-constructed one. m_Module binds to *m_Sdk, so m_Sdk has to
// be initialised first.
EcpmUnitModule::EcpmUnitModule(std::unique_ptr<Platform::Sdk::AdMediationSdk> sdk, double ecpm)
    : m_Sdk(sdk ? std::move(sdk) : std::make_unique<Platform::Sdk::AdMediationSdk>()), m_Module(*m_Sdk), m_Ecpm(ecpm) {}

void EcpmUnitModule::Init(AdsConfig& adsConfig, bool isAcceptConsent, bool isAutoReload,
                          std::function<void(bool)> afterInitCallback) {
    m_Module.Init(adsConfig, isAcceptConsent, isAutoReload, std::move(afterInitCallback));
}

}  // namespace ZEQ
