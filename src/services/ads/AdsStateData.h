#pragma once
// The request state an advertisement service keeps per kind, and the one way services hand
// results to callers: SafeInvoke posts the call to the main-thread dispatcher and gives back an
// empty callback to store in the slot, so a slot is called at most once.

#include <functional>
#include <string_view>

#include "services/ads/AdsEventArgs.h"

namespace ZEQ {

struct AdsStateData {
    AdsCallback onLoad;  // the pending load request's callback
    AdsCallback onShow;  // the pending show request's callback
    std::function<void()> onClick;
    bool isLoading = false;
    bool isLoaded = false;
    bool isWaitToShow = false;

    static AdsCallback SafeInvoke(const AdsCallback& callback, const AdsEventArgs& result);
    static std::function<void()> SafeInvoke(const std::function<void()>& action);
    static void DebugLog(std::string_view text);

    void Reset();  // the three flags only; the slots keep their callbacks
};

}  // namespace ZEQ
