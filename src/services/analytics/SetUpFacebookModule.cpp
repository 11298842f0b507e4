/*
 * Takes the SDK from NotInit through Initializing to Initialized. Init settles at once when the
 * SDK is already up; otherwise it starts the SDK, and OnInitComplete asks the SDK itself how that
 * went, since the completion carries no result. Both paths end in Answer.
 */
#include "services/analytics/SetUpFacebookModule.h"

#include "platform/dispatch/MainThreadDispatcher.h"
#include "platform/scene/Log.h"

namespace ZEQ {

void SetUpFacebookModule::Init(std::function<void(bool)> callback) {
    // A refused call returns without invoking its callback.
    if (m_State == SdkState::Initialized) {
        Engine::Log::Error("Call Init Facebook but initialized");
        return;
    }
    if (m_State == SdkState::Initializing) {
        Engine::Log::Error("Call Init Facebook while initializing");
        return;
    }
    if (m_Sdk->IsInitialized()) {
        m_State = SdkState::Initialized;
        m_Sdk->ActivateApp();
        Engine::Log::Message("Facebook init done");
        Answer(std::move(callback), true);
        return;
    }
    m_State = SdkState::Initializing;
    std::weak_ptr<bool> alive = m_Alive;
    m_Sdk->Init([this, alive, callback = std::move(callback)] {
        Platform::MainThreadDispatcher::Instance().Post([this, alive, callback] {
            // Tested inside the posted call, because the module may be destroyed between the post
            // and its run.
            if (!alive.expired()) OnInitComplete(callback);
        });
    });
}

void SetUpFacebookModule::OnInitComplete(const std::function<void(bool)>& callback) {
    const bool isReady = m_Sdk->IsInitialized();
    if (isReady) {
        m_State = SdkState::Initialized;
        m_Sdk->ActivateApp();
        Engine::Log::Message("Facebook init done");
    } else {
        m_State = SdkState::NotInit;
        Engine::Log::Error("Facebook init fail");
    }
    Answer(callback, isReady);
}

void SetUpFacebookModule::Answer(std::function<void(bool)> callback, bool isReady) {
    if (!callback) return;
    Platform::MainThreadDispatcher::Instance().Post([callback = std::move(callback), isReady] { callback(isReady); });
}

}  // namespace ZEQ
