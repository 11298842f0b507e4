#pragma once
// An advertisement service: the mediation module on devices, AdsMock in the authoring editor, or
// a waterfall in front of several services. Every service hands its results to callbacks through
// the main-thread dispatcher: a result produced on the main thread arrives inside the call that
// produced it, one produced on another thread at the dispatcher's next per-frame step.

#include <functional>
#include <string>

#include "services/ads/AdsEnum.h"
#include "services/ads/AdsEventArgs.h"

namespace ZEQ {

class IAdsService {
public:
    virtual ~IAdsService() = default;

    virtual std::string GetInfo(AdsEnum adsType) = 0;  // the unit id (or a description) of the kind
    virtual bool IsAcceptGDPR() = 0;                    // runs with the user's consent
    virtual void Load(AdsEnum adsType, AdsCallback loadCallback) = 0;
    virtual void Show(AdsEnum adsType, AdsCallback showCallback) = 0;
    virtual void SetOnClick(AdsEnum adsType, std::function<void()> clickCallback) = 0;
    virtual bool IsLoaded(AdsEnum adsType) = 0;  // ready to show
    virtual void Hide(AdsEnum adsType) = 0;      // banners
    virtual double GetEcpm(AdsEnum adsType) = 0;
    virtual float GetBannerHeight() = 0;  // screen pixels
};

}  // namespace ZEQ
