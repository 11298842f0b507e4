/*
 * Answers time requests without any network traffic. RequestTimeNow calls back before it returns,
 * whereas RequestTimeAuto just stores its delay and callback, replacing those of an earlier call,
 * and starts no timer.
 */
#include "services/time/TimeServerMock.h"

#include "platform/scene/Log.h"

namespace ZEQ {

void TimeServerMock::RequestTimeAuto(float delayTime, std::function<void(bool)> callback) {
    m_AutoDelay = delayTime;
    m_AutoCallback = std::move(callback);
    Engine::Log::Message("TimeServerMock: no time server is bound; automatic requests are not sent");
}

void TimeServerMock::RequestTimeNow(std::function<void(bool)> callback) {
    if (callback) callback(true);
}

void TimeServerMock::SetServerURL(const std::string& url) {
    m_ServerURL = url;
    Engine::Log::Message("Set server url: " + url);
}

}  // namespace ZEQ
