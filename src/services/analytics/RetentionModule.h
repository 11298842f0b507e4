#pragma once
// The two day counters every analytics event carries, kept in the plain store:
//   CountDate ("Dx")  calendar days on which the game was used; a change of local date, forward
//                     or back, counts one more
//   CountDay  ("Dy")  whole days since the first recorded time, plus one; a clock before the
//                     first time by a whole day or more keeps the stored value
// Both read 1 until the first update of a run. Times are stored as their tick counts in decimal.
// A stored time that is not a tick count is logged, its text kept once under its key followed by
// ".damaged", and seeded again so the counters go on: a damaged last time as now (the day is not
// counted again), a damaged first time as the stored CountDay days before now (Dy goes on from
// where it stood). A stored counter below 1 is logged and read as 1.

#include <cstdint>
#include <memory>

#include "framework/storage/IDataService.h"
#include "platform/datetime/DateTime.h"
#include "services/time/ITimeServer.h"

namespace ZEQ {

class RetentionModule {
public:
    static constexpr const char* FIRST_TIME_KEY = "Retention.FirstTime";
    static constexpr const char* LAST_TIME_KEY = "Retention.LastTime";
    static constexpr const char* COUNT_DATE_KEY = "Retention.CountDate";
    static constexpr const char* COUNT_DAY_KEY = "Retention.CountDay";

    RetentionModule(std::shared_ptr<IDataService> data, std::shared_ptr<ITimeServer> time, std::int32_t countDate = 1,
                    std::int32_t countDay = 1)
        : m_Data(std::move(data)), m_Time(std::move(time)), m_CountDate(countDate), m_CountDay(countDay) {}

    // Takes "now" from the time service and updates the counters. Damaged entries are seeded
    // again (above), so the update always happens and this returns true.
    bool UpdateTimeNow();
    std::int32_t GetCountDate() const { return m_CountDate; }
    std::int32_t GetCountDay() const { return m_CountDay; }

private:
    std::int32_t ReadCounter(const char* key);
    void ReportDamaged(const char* key, const std::string& text, const std::string& seededText);

    std::shared_ptr<IDataService> m_Data;
    std::shared_ptr<ITimeServer> m_Time;
    Platform::DateTime m_FirstTime;
    Platform::DateTime m_LastTime;
    std::int32_t m_CountDate;
    std::int32_t m_CountDay;
};

}  // namespace ZEQ
