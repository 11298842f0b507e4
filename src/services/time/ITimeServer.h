#pragma once
// "Now" from a time server when one is reachable. The check type decides whether the server is
// asked at all and whether a failed request still counts as success; callbacks get true on
// success. Without a server answer the getters give the device's local time.

#include <functional>
#include <string>

#include "platform/datetime/DateTime.h"
#include "services/records/TimeCheckType.h"

namespace ZEQ {

class ITimeServer {
public:
    virtual ~ITimeServer() = default;

    virtual void SetCheckType(TimeCheckType checkType) = 0;
    // Requests now and then again whenever delayTime seconds of real time have passed since the
    // last request began.
    virtual void RequestTimeAuto(float delayTime, std::function<void(bool)> callback) = 0;
    virtual void RequestTimeNow(std::function<void(bool)> callback) = 0;
    virtual bool IsHaveTimeNow() = 0;
    virtual Platform::DateTime GetTimeNowToLocal() = 0;
    virtual Platform::DateTime GetTimeNow() = 0;
    virtual void SetServerURL(const std::string& url) = 0;
};

}  // namespace ZEQ
