#pragma once
// A server-time service that never asks a server, for hubs that must not reach out (the tests'
// module factories; the hub's own factory binds TimeServerModule). Every request answers at once
// with success on the device clock, which is what the module does with the check type of a new
// installation (AllOffline). The automatic request is only kept, so a test can fire its callback;
// the address and check type it was given can be read back.

#include "services/time/ITimeServer.h"

namespace ZEQ {

// *Mock: named as the editor's stand-ins are (a service that stays on the machine), not a test double.
class TimeServerMock final : public ITimeServer {
public:
    void SetCheckType(TimeCheckType checkType) override { m_CheckType = checkType; }
    void RequestTimeAuto(float delayTime, std::function<void(bool)> callback) override;
    void RequestTimeNow(std::function<void(bool)> callback) override;
    bool IsHaveTimeNow() override { return false; }
    Platform::DateTime GetTimeNowToLocal() override { return Platform::DateTime::Now(); }
    Platform::DateTime GetTimeNow() override { return Platform::DateTime::Now(); }
    void SetServerURL(const std::string& url) override;

    const std::string& ServerURL() const { return m_ServerURL; }
    TimeCheckType CheckType() const { return m_CheckType; }
    float AutoDelay() const { return m_AutoDelay; }
    const std::function<void(bool)>& AutoCallback() const { return m_AutoCallback; }

private:
    std::string m_ServerURL;
    TimeCheckType m_CheckType = TimeCheckType::AllOffline;
    float m_AutoDelay = 0.0f;
    std::function<void(bool)> m_AutoCallback;
};

}  // namespace ZEQ
