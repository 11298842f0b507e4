#pragma once
// Starts the social SDK. The SDK's completion may come from any thread, so it is handed to the
// main-thread dispatcher before it touches the module's state; the caller's callback then gets
// whether the SDK is up, also through the dispatcher. A failed start goes back to NotInit, so a
// later Init may try again; Init while starting or started is refused.

#include <functional>
#include <memory>

#include "platform/sdk/SocialAnalyticsSdk.h"
#include "services/analytics/ISetUpSdkService.h"

namespace ZEQ {

class SetUpFacebookModule final : public ISetUpSdkService {
public:
    explicit SetUpFacebookModule(Platform::Sdk::SocialAnalyticsSdk& sdk = Platform::Sdk::SocialAnalyticsSdk::Instance())
        : m_Sdk(&sdk) {}

    void Init(std::function<void(bool)> callback) override;
    SdkState GetState() override { return m_State; }
    bool IsReady() override { return m_Sdk->IsInitialized(); }

private:
    void OnInitComplete(const std::function<void(bool)>& callback);
    void Answer(std::function<void(bool)> callback, bool isReady);

    Platform::Sdk::SocialAnalyticsSdk* m_Sdk;
    SdkState m_State = SdkState::NotInit;
    // A completion that arrives after the module is gone finds this expired and does nothing.
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

}  // namespace ZEQ
