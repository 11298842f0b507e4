#pragma once
// An advertisement service in front of several others. For the kinds switched to it, it loads
// from its list as a waterfall by eCPM (highest first) and shows from whichever loaded service
// promises most; the default service answers everything else.
//
//   SetUseEcpm(kind, on) / IsUseEcpm(kind)   the kinds the waterfall handles (none at first)
//   Load(kind)      waterfall kind: (re)starts that kind's walk; the callback is not called, the
//                   walk's loads pass none either. Other kinds: the default's Load
//   Show(kind)      waterfall kind: the best loaded service, logged "<KIND> Show Best Ecpm: <e>"
//   IsLoaded(kind)  waterfall kind: any list service loaded, else the default's answer
//   SetOnClick, Hide  waterfall kind: every list service in order; then the default, for every kind
//   GetInfo, IsAcceptGDPR, GetEcpm, GetBannerHeight   the default's answers
//
// The walk of a kind, one unit at a time from the top of the list: a unit with no id for the
// kind is passed over at once; the walk ends when the default is loaded with a higher eCPM
// ("<KIND> Already Loaded default ads better ecpm: <e>"), when an earlier unit has loaded (the
// first of them) or this one is ("<KIND> Already Loaded ads ecpm: <e>"); otherwise it loads the
// unit ("<KIND> Load ads ecpm:<e>"), waits LOAD_WAIT_SECONDS of real time and goes on.
//
// Each kind has its own walk: a Load cancels only the walk of its kind, so the interstitial and
// rewarded walks the hub asks for back to back both run. While the list is not ready
// (SetListReady(false): its services are still starting, and a load now would fail for good) a
// walk asked for waits and starts when the list becomes ready.
// Main thread only; the walks run as routines of the runner.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "services/ads/IAdsService.h"

namespace ZEQ {

// The eCPM in its short decimal form, as the log lines write it: "9", "7.5".
std::string EcpmText(double ecpm);

class EcpmAdsModule final : public IAdsService {
public:
    static constexpr float LOAD_WAIT_SECONDS = 2.5f;  // real seconds between units of a walk

    EcpmAdsModule(Engine::Component& runner, std::shared_ptr<IAdsService> defaultAds,
                  std::vector<std::shared_ptr<IAdsService>> listEcpmAds);
    ~EcpmAdsModule() override;
    EcpmAdsModule(const EcpmAdsModule&) = delete;
    EcpmAdsModule& operator=(const EcpmAdsModule&) = delete;

    void SetUseEcpm(AdsEnum adsType, bool isUseEcpm);
    bool IsUseEcpm(AdsEnum adsType) const;

    // Ready from construction. Walks asked for while not ready start, in the order asked, once
    // it is set ready again.
    void SetListReady(bool isReady);
    bool IsListReady() const { return m_IsListReady; }
    bool IsWalking(AdsEnum adsType) const;  // the kind's walk is running or waiting for the list

    std::string GetInfo(AdsEnum adsType) override;
    bool IsAcceptGDPR() override;
    void Load(AdsEnum adsType, AdsCallback loadCallback) override;
    void Show(AdsEnum adsType, AdsCallback showCallback) override;
    void SetOnClick(AdsEnum adsType, std::function<void()> clickCallback) override;
    bool IsLoaded(AdsEnum adsType) override;
    void Hide(AdsEnum adsType) override;
    double GetEcpm(AdsEnum adsType) override;
    float GetBannerHeight() override;

    const std::shared_ptr<IAdsService>& DefaultAds() const { return m_DefaultAds; }
    const std::vector<std::shared_ptr<IAdsService>>& ListEcpmAds() const { return m_ListEcpmAds; }

private:
    void StartWalk(AdsEnum adsType);
    void StopWalk(AdsEnum adsType);
    Engine::Routine LoadWalk(AdsEnum adsType);

    std::vector<std::shared_ptr<IAdsService>> m_ListEcpmAds;  // waterfall order
    std::shared_ptr<IAdsService> m_DefaultAds;
    Engine::Ref<Engine::Component> m_LoadRunner;
    std::map<AdsEnum, Engine::RoutineId> m_LoadCoroutine;  // the running walk of each kind
    std::map<AdsEnum, bool> m_IsUseEcpm;
    bool m_IsListReady = true;
    std::vector<AdsEnum> m_WaitingWalks;  // asked for while the list was not ready
};

}  // namespace ZEQ
