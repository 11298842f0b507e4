#pragma once
// The advertisement service of the authoring editor, and the stand-in wherever no real one is
// bound: every request answers at once, loads as configured, shows as watched to the end.

#include "services/ads/IAdsService.h"

namespace ZEQ {

// *Mock: named as the editor's stand-ins are (a service that stays on the machine), not a test double.
class AdsMock final : public IAdsService {
public:
    explicit AdsMock(bool isTestLoaded = false) : m_IsTestLoaded(isTestLoaded) {}

    std::string GetInfo(AdsEnum adsType) override;            // "AdsMock"
    bool IsAcceptGDPR() override { return true; }
    void Load(AdsEnum adsType, AdsCallback loadCallback) override;  // DONE when loaded, else FAIL
    void Show(AdsEnum adsType, AdsCallback showCallback) override;  // DONE_NO_SKIP
    void SetOnClick(AdsEnum, std::function<void()>) override {}
    bool IsLoaded(AdsEnum) override { return m_IsTestLoaded; }
    void Hide(AdsEnum) override {}
    double GetEcpm(AdsEnum) override { return 0.0; }
    float GetBannerHeight() override;  // 50 density-independent pixels

private:
    bool m_IsTestLoaded;
};

}  // namespace ZEQ
