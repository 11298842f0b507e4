/*
 * Fetches Unix seconds over HTTP and holds the answer as a local and a UTC date-time.
 * RequestTimeNow starts a routine on the host component that sends the request, waits, parses the
 * body and reports through the callback. RequestTimeAuto runs a second routine that calls
 * RequestTimeNow whenever the delay has passed. m_RequestCorou keeps requests from overlapping,
 * and m_IsHaveServerResult tells the getters whether to use the held answer or the device clock.
 */
#include "services/time/TimeServerModule.h"

#include <charconv>
#include <limits>
#include <utility>

#include "platform/http/Client.h"
#include "platform/http/Url.h"
#include "platform/scene/Log.h"
#include "platform/scene/Time.h"

namespace ZEQ {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

TimeServerModule::TimeServerModule(Engine::Component& coroutiner, std::shared_ptr<IJsonService> json)
    : m_Coroutiner(&coroutiner), m_Json(std::move(json)) {}

TimeServerModule::~TimeServerModule() {
    // The routines capture this module; they must not outlive it.
    if (auto* host = m_Coroutiner.Get()) {
        // Routines are stopped before the request is cancelled, so neither can resume into a
        // module being destroyed.
        if (m_RequestCorou) host->StopRoutine(*m_RequestCorou);
        if (m_AutoCorou) host->StopRoutine(*m_AutoCorou);
    }
    if (m_Request) m_Request->Cancel();
}

bool TimeServerModule::IsRequestInFlight() const {
    // A routine stopped with its host (object switched off) would otherwise block for good.
    const auto* host = m_Coroutiner.Get();
    return m_RequestCorou && host && host->IsRoutineRunning(*m_RequestCorou);
}

void TimeServerModule::SetServerURL(const std::string& url) {
    // Checked before assignment, so a refused address leaves the previous one in use.
    if (!Platform::Http::IsFetchableUrl(url)) {
        Engine::Log::Warning("TimeServer: \"" + url + "\" is not an http or https address with a host; \"" +
                             serverURL + "\" is kept");
        return;
    }
    serverURL = url;
    Engine::Log::Message("Set server url: " + url);
}

// Accepts one whole decimal number with optional surrounding white space and one sign: "
// 1700000000\n" gives 1700000000, while "12ab", "+-5" and an empty body give none.
std::optional<std::int64_t> TimeServerModule::ParseUnixSeconds(std::string_view body) {
    while (!body.empty() && IsSpace(body.front())) body.remove_prefix(1);
    while (!body.empty() && IsSpace(body.back())) body.remove_suffix(1);
    bool negative = false;
    // The sign is taken off by hand because from_chars accepts no plus sign, and no minus for an
    // unsigned type.
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    if (body.empty() || body.front() < '0' || body.front() > '9') return std::nullopt;  // no second sign
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), magnitude);
    // An error covers numbers too big for 64 bits; the end check refuses trailing text.
    if (error != std::errc{} || end != body.data() + body.size()) return std::nullopt;
    // Only seconds a date-time can hold: 0001-01-01 .. 9999-12-31 in UTC.
    using Platform::DateTime;
    constexpr std::uint64_t earliest = DateTime::UNIX_EPOCH_TICKS / DateTime::TICKS_PER_SECOND;
    constexpr std::uint64_t latest = (DateTime::MAX_TICKS - DateTime::UNIX_EPOCH_TICKS) / DateTime::TICKS_PER_SECOND;
    // The limit depends on the sign, since the calendar reaches much further after 1970 than
    // before it. Comparing the unsigned magnitude first keeps the cast and the negation below in
    // range.
    if (magnitude > (negative ? earliest : latest)) return std::nullopt;
    const auto value = static_cast<std::int64_t>(magnitude);
    return negative ? -value : value;
}

void TimeServerModule::RequestTimeNow(std::function<void(bool)> callback) {
    if (IsRequestInFlight()) return;  // this call's callback is dropped
    m_RequestCorou.reset();
    // Noted when the request begins, whatever its outcome, so failed and offline requests also
    // restart the automatic delay.
    m_LastRequestTime = Engine::Time::RealtimeSinceStartup();
    // The earlier answer is given up as soon as a new request begins; until that one succeeds the
    // getters use the device clock.
    m_IsHaveServerResult = false;
    if (m_TimeCheckType == TimeCheckType::AllOffline) {
        Report(callback, true);
        return;
    }
    auto* host = m_Coroutiner.Get();
    // The callback is copied rather than moved, because the failure branch below still needs it.
    const Engine::RoutineId id = host ? host->StartRoutine(IERequestTime(callback)) : 0;
    if (id == 0) {
        // No host to run on (gone or switched off): the request cannot be made.
        Engine::Log::Error("Error get time server: the routine host is not active");
        Report(callback, false);
        return;
    }
    m_RequestCorou = id;
}

// Takes the callback by value so that the coroutine owns it; a reference could dangle once the
// routine is suspended.
Engine::Routine TimeServerModule::IERequestTime(std::function<void(bool)> callback) {
    const double sentAt = Engine::Time::SinceStart();
    if (m_Request) m_Request->Cancel();  // left by a routine its host stopped
    m_Request = Platform::Http::Client::Instance().Get(serverURL);
    // The local pointer keeps this request alive across the wait even if m_Request is replaced or
    // reset.
    const std::shared_ptr<Platform::Http::Request> request = m_Request;
    co_await Platform::Http::WaitFor(request);
    Engine::Log::Message("time run:" + std::to_string(Engine::Time::SinceStart() - sentAt));

    bool result = false;
    if (request->IsNetworkError() || request->IsHttpError()) {
        Engine::Log::Error("Error get time server: " + request->Error());
    } else {
        Engine::Log::Message("TimeServer: " + request->Body());
        if (const auto seconds = ParseUnixSeconds(request->Body())) {
            m_NowToLocal = Platform::DateTime::FromUnixSeconds(*seconds).ToLocalTime();
            m_Now = m_NowToLocal.ToUniversalTime();
            Engine::Log::Message("Time Server now:" + m_Now.ToString());
            Engine::Log::Message("Time Server to Local now:" + m_NowToLocal.ToString());
            // Set only after both date-times are stored, so the getters never pair the flag with
            // an older answer.
            m_IsHaveServerResult = true;
            result = true;
        } else {
            Engine::Log::Error("error to long");
        }
    }
    // The request has ended before it is reported, so a callback may ask for the next one.
    m_Request.reset();
    m_RequestCorou.reset();
    Report(callback, result);
}

// Only AllOnline passes a failure on. With Mix, a failed request still reports true, and the
// caller then reads the device clock.
void TimeServerModule::Report(const std::function<void(bool)>& callback, bool result) const {
    if (callback) callback(result || m_TimeCheckType != TimeCheckType::AllOnline);
}

void TimeServerModule::RequestTimeAuto(float delayTime, std::function<void(bool)> callback) {
    // The running loop reads this member every frame, so a new delay applies even to a schedule
    // already started.
    m_TimeDelayRequest = delayTime;
    auto* host = m_Coroutiner.Get();
    if (!host) {
        Engine::Log::Error("TimeServer: the routine host is gone; automatic requests are not started");
        return;
    }
    // One schedule: a second one would double the requests and the callbacks.
    if (m_AutoCorou) host->StopRoutine(*m_AutoCorou);
    m_AutoCorou.reset();
    const Engine::RoutineId id = host->StartRoutine(IERequestTimeAuto(std::move(callback)));
    if (id != 0) m_AutoCorou = id;
}

Engine::Routine TimeServerModule::IERequestTimeAuto(std::function<void(bool)> callback) {
    // Waiting a frame first means the callback never runs inside RequestTimeAuto itself.
    co_await Engine::NextFrame{};
    for (;;) {
        // Asks at once if nothing was requested before. With a delay of 60 and the last request
        // begun at 100 s, the next goes out on the first frame at or after 160 s; a manual request
        // in between moves that back. If one is still in flight when the delay ends,
        // RequestTimeNow returns without effect and the loop tries again each frame.
        if (!m_LastRequestTime ||
            Engine::Time::RealtimeSinceStartup() - *m_LastRequestTime >= static_cast<double>(m_TimeDelayRequest))
            RequestTimeNow(callback);
        co_await Engine::NextFrame{};
    }
}

// Falls back to the device's local time when the latest request failed, has not finished or was
// answered offline.
Platform::DateTime TimeServerModule::GetTimeNowToLocal() {
    return m_IsHaveServerResult ? m_NowToLocal : Platform::DateTime::Now();
}

Platform::DateTime TimeServerModule::GetTimeNow() {
    // UTC either way, so the value means the same instant whether or not an answer is held.
    return m_IsHaveServerResult ? m_Now : Platform::DateTime::UtcNow();
}

}  // namespace ZEQ
