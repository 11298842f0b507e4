#pragma once
// The seconds formatter the hub binds. Every part is written with at least two digits and the
// leading parts that are zero are left out: 3725 s is "01:02:05", 65 s "01:05", 5 s "05".

#include <cstdint>
#include <string>

#include "services/time/ITimeService.h"

namespace ZEQ {

class TimeModule final : public ITimeService {
public:
    void SetTotalSeconds(int seconds) override;
    int GetSeconds() override { return m_Seconds; }
    int GetMinutes() override { return m_Minutes; }
    int GetHours() override { return m_Hours; }
    std::string GetTimeString(bool withSpace) override;
    // Days only when there are any, then always hours, minutes and seconds: 65 s is "00:01:05".
    std::string GetTimeStringMin3(bool withSpace) const;

    std::int64_t TotalSeconds() const { return m_TotalSeconds; }
    int Days() const { return m_Days; }

private:
    static constexpr const char* SPLIT = ":";
    static constexpr const char* SPLIT_WITH_SPACE = " : ";

    std::int64_t m_TotalSeconds = 0;
    int m_Days = 0;
    int m_Hours = 0;
    int m_Minutes = 0;
    int m_Seconds = 0;
};

}  // namespace ZEQ
