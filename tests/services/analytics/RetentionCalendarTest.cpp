// The retention day counters over a server clock the test sets: days of use and days since the
// first use, on the local calendar. (A damaged stored time: RetentionTest.cpp.)

#include <gtest/gtest.h>

#include <memory>

#include "framework/storage/IJsonService.h"
#include "framework/storage/PlayerPrefsModule.h"
#include "platform/datetime/DateTime.h"
#include "services/analytics/RetentionModule.h"
#include "services/time/ITimeServer.h"
#include "support/TestSupport.h"

namespace {

using Platform::DateTime;

// A server-time service whose "now" the test sets.
class SetClock final : public ZEQ::ITimeServer {
public:
    void SetCheckType(ZEQ::TimeCheckType) override {}
    void RequestTimeAuto(float, std::function<void(bool)>) override {}
    void RequestTimeNow(std::function<void(bool)>) override {}
    // The time is there at every call, so an update can succeed although the Request overrides
    // never call their callbacks.
    bool IsHaveTimeNow() override { return true; }
    DateTime GetTimeNowToLocal() override { return now; }
    DateTime GetTimeNow() override { return now; }
    void SetServerURL(const std::string&) override {}
    DateTime now;
};

// Precondition: day and hour must form a valid time in March 2024, since the result is
// dereferenced directly.
DateTime Local(int day, int hour) {
    return *DateTime::FromParts(2024, 3, day, hour, 0, 0, Platform::DateTimeKind::Local);
}

class RetentionCalendarTest : public testsupport::EngineTest {
protected:
    std::shared_ptr<ZEQ::IDataService> m_Data = std::make_shared<ZEQ::PlayerPrefsModule>(std::make_shared<ZEQ::JsonDotNetModule>());
    std::shared_ptr<SetClock> m_Clock = std::make_shared<SetClock>();
    // Declared last because it is built from m_Data and m_Clock, and members are constructed in
    // the order of their declaration.
    ZEQ::RetentionModule m_Retention{m_Data, m_Clock};
};

TEST_F(RetentionCalendarTest, DaysOfUseAndDaysSinceTheFirstUseFollowTheLocalCalendar) {
    // The steps run on one module and build on each other, so their order matters. The date count
    // rises when the date differs from that of the last update, backwards as well. The day count
    // is whole days since the first use plus one: 23 hours give 0 + 1 = 1, 25 hours give 1 + 1 =
    // 2. At 49 hours before the first use the sum falls below 1 and the stored 2 stays; at 12
    // hours before, it is 0 + 1 = 1.
    const struct {
        const char* name;
        DateTime now;
        int countDate;
        int countDay;
    } steps[] = {
        {"first use, 10 March 10:00", Local(10, 10), 1, 1},
        {"later the same day", Local(10, 20), 1, 1},
        {"next day, 23 hours after the first use", Local(11, 9), 2, 1},
        {"next day, 25 hours after", Local(11, 11), 2, 2},
        {"clock set back two days and more", Local(8, 9), 3, 2},
        {"12 hours before the first use", Local(9, 22), 4, 1},
    };
    EXPECT_EQ(m_Retention.GetCountDate(), 1);
    EXPECT_EQ(m_Retention.GetCountDay(), 1);
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        m_Clock->now = s.now;
        ASSERT_TRUE(m_Retention.UpdateTimeNow());
        EXPECT_EQ(m_Retention.GetCountDate(), s.countDate);
        EXPECT_EQ(m_Retention.GetCountDay(), s.countDay);
        // The first time stays that of the first step even when the clock goes back before it; the
        // last time follows the clock in both directions.
        EXPECT_EQ(m_Data->GetString("Retention.FirstTime", ""), std::to_string(Local(10, 10).Ticks()));
        EXPECT_EQ(m_Data->GetString("Retention.LastTime", ""), std::to_string(s.now.Ticks()));
        EXPECT_EQ(m_Data->GetInt("Retention.CountDate", 0), s.countDate);
        EXPECT_EQ(m_Data->GetInt("Retention.CountDay", 0), s.countDay);
    }
}

}  // namespace
