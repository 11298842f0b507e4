#pragma once
// "Now" from the time server: a GET of the server address answers the current Unix time in
// seconds as a bare decimal number (the whole body, white space and a sign allowed around it).
//
//   SetCheckType      AllOffline: nothing is sent, every request succeeds on the device clock;
//                     AllOnline: only a parsed answer succeeds; Mix: a failure is reported as a
//                     success too, and the getters keep the device clock
//   RequestTimeNow    one request; refused (its callback dropped) while one is in flight
//   RequestTimeAuto   a request whenever delayTime real seconds have passed since the last one
//                     began; a later call replaces the earlier schedule
//   getters           the server's time while an answer is held, the device clock otherwise;
//                     from the start of every request until its answer, none is held
//
// The routines run on the host (the hub), which also polls the HTTP client once per frame.
// Every request carries the HTTP client's time-out, so "one in flight" can never stick.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "framework/storage/IJsonService.h"
#include "platform/http/Request.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Routine.h"
#include "services/time/ITimeServer.h"
#include "services/time/TimeServerSettings.h"

namespace ZEQ {

class TimeServerModule final : public ITimeServer {
public:
    static constexpr const char* REQUEST_URL = TimeServerSettings::REQUEST_URL;

    TimeServerModule(Engine::Component& coroutiner, std::shared_ptr<IJsonService> json);
    ~TimeServerModule() override;  // stops its routines on the host and cancels the request
    TimeServerModule(const TimeServerModule&) = delete;
    TimeServerModule& operator=(const TimeServerModule&) = delete;

    void SetCheckType(TimeCheckType checkType) override { m_TimeCheckType = checkType; }
    void RequestTimeAuto(float delayTime, std::function<void(bool)> callback) override;
    void RequestTimeNow(std::function<void(bool)> callback) override;
    bool IsHaveTimeNow() override { return m_IsHaveServerResult; }
    Platform::DateTime GetTimeNowToLocal() override;
    Platform::DateTime GetTimeNow() override;
    // Only an http or https address with a host is taken; anything else keeps the current one.
    void SetServerURL(const std::string& url) override;

    const std::string& ServerURL() const { return serverURL; }
    TimeCheckType CheckType() const { return m_TimeCheckType; }
    bool IsRequestInFlight() const;

    // The Unix seconds of a whole body, or nothing: a bare decimal integer with optional white
    // space around it and an optional sign, within the range a date-time can hold.
    static std::optional<std::int64_t> ParseUnixSeconds(std::string_view body);

private:
    Engine::Routine IERequestTime(std::function<void(bool)> callback);
    Engine::Routine IERequestTimeAuto(std::function<void(bool)> callback);
    void Report(const std::function<void(bool)>& callback, bool result) const;

    std::string serverURL = REQUEST_URL;
    Engine::Ref<Engine::Component> m_Coroutiner;
    bool m_IsHaveServerResult = false;
    Platform::DateTime m_NowToLocal;
    Platform::DateTime m_Now;
    std::shared_ptr<IJsonService> m_Json;  // kept for the binding; the answer is not JSON
    std::optional<Engine::RoutineId> m_RequestCorou;
    std::shared_ptr<Platform::Http::Request> m_Request;
    std::optional<Engine::RoutineId> m_AutoCorou;
    // Real time at which the last request began; empty until the first, so a request at time 0
    // still starts the period.
    std::optional<double> m_LastRequestTime;
    float m_TimeDelayRequest = 0.0f;
    TimeCheckType m_TimeCheckType = TimeCheckType::AllOffline;
};

}  // namespace ZEQ
