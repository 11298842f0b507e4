#pragma once
// One unit of the eCPM waterfall: a mediation module over an ad network of the unit's own (its
// own SDK, with its own events, fill draws and latency), answering the unit's eCPM for every
// kind. The SDK outlives the module, whose handlers it holds.
//
//   Init(config, consent, autoReload, afterInit)   the mediation module's start-up: the unit's
//       key and ids, trimmed in place; `consent` goes to the unit's SDK when it is up (the hub
//       gives every unit the stored consent it gives the default)

#include <functional>
#include <memory>

#include "platform/sdk/AdMediationSdk.h"
#include "services/ads/ApplovinModule.h"
#include "services/ads/IAdsService.h"

namespace ZEQ {

class EcpmUnitModule final : public IAdsService {
public:
    EcpmUnitModule(std::unique_ptr<Platform::Sdk::AdMediationSdk> sdk, double ecpm);

    void Init(AdsConfig& adsConfig, bool isAcceptConsent, bool isAutoReload,
              std::function<void(bool)> afterInitCallback);

    std::string GetInfo(AdsEnum adsType) override { return m_Module.GetInfo(adsType); }
    bool IsAcceptGDPR() override { return m_Module.IsAcceptGDPR(); }
    void Load(AdsEnum adsType, AdsCallback loadCallback) override { m_Module.Load(adsType, std::move(loadCallback)); }
    void Show(AdsEnum adsType, AdsCallback showCallback) override { m_Module.Show(adsType, std::move(showCallback)); }
    void SetOnClick(AdsEnum adsType, std::function<void()> clickCallback) override {
        m_Module.SetOnClick(adsType, std::move(clickCallback));
    }
    bool IsLoaded(AdsEnum adsType) override { return m_Module.IsLoaded(adsType); }
    void Hide(AdsEnum adsType) override { m_Module.Hide(adsType); }
    double GetEcpm(AdsEnum) override { return m_Ecpm; }
    float GetBannerHeight() override { return m_Module.GetBannerHeight(); }

    Platform::Sdk::AdMediationSdk& Sdk() { return *m_Sdk; }
    ApplovinModule& Module() { return m_Module; }

private:
    std::unique_ptr<Platform::Sdk::AdMediationSdk> m_Sdk;  // first: destroyed after the module
    ApplovinModule m_Module;
    double m_Ecpm;
};

}  // namespace ZEQ
