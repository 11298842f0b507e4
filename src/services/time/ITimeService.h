#pragma once
// Splits a number of seconds into days, hours, minutes and seconds and writes them as a clock.

#include <string>

namespace ZEQ {

class ITimeService {
public:
    virtual ~ITimeService() = default;

    virtual void SetTotalSeconds(int seconds) = 0;
    virtual int GetSeconds() = 0;  // within the minute
    virtual int GetMinutes() = 0;  // within the hour
    virtual int GetHours() = 0;    // within the day
    virtual std::string GetTimeString(bool withSpace) = 0;
};

}  // namespace ZEQ
