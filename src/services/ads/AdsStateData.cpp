/*
 * Posts results and actions to the main-thread dispatcher, passes debug text to the log and clears
 * the request flags.
 */
#include "services/ads/AdsStateData.h"

#include "platform/dispatch/MainThreadDispatcher.h"
#include "platform/scene/Log.h"

namespace ZEQ {

AdsCallback AdsStateData::SafeInvoke(const AdsCallback& callback, const AdsEventArgs& result) {
    // Captured by value, because the caller's slot and arguments may be gone when the posted call
    // runs.
    if (callback) Platform::MainThreadDispatcher::Instance().Post([callback, result] { callback(result); });
    return {};
}

std::function<void()> AdsStateData::SafeInvoke(const std::function<void()>& action) {
    if (action) Platform::MainThreadDispatcher::Instance().Post(action);
    return {};
}

void AdsStateData::DebugLog(std::string_view text) { Engine::Log::Message(text); }

void AdsStateData::Reset() {
    isLoading = false;
    isLoaded = false;
    isWaitToShow = false;
}

}  // namespace ZEQ
