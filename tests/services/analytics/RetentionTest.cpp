// The retention day counters over a server clock the test sets: days of use and days since the
// first use on the local calendar, across days, with the clock moved back, and with damaged stored
// entries, which are logged, kept aside and seeded again.

#include "AnalyticsTestSupport.h"
#include "framework/storage/PlayerPrefsModule.h"
#include "platform/prefs/PreferenceStore.h"
#include "services/analytics/RetentionModule.h"

namespace analyticstest {
namespace {

using Engine::LogSeverity;
using Platform::DateTime;

// A server-time service whose "now" the test sets.
class SetClock final : public ZEQ::ITimeServer {
public:
    void SetCheckType(ZEQ::TimeCheckType) override {}
    void RequestTimeAuto(float, std::function<void(bool)>) override {}
    void RequestTimeNow(std::function<void(bool)>) override {}
    // Time is always available here, so UpdateTimeNow can return true without a request ever being
    // answered.
    bool IsHaveTimeNow() override { return true; }
    DateTime GetTimeNowToLocal() override { return now; }
    DateTime GetTimeNow() override { return now; }
    void SetServerURL(const std::string&) override {}
    DateTime now;
};

// The minute is there for the steps close to midnight. The parts must form a valid time in March
// 2024, because the result is dereferenced directly.
DateTime Local(int day, int hour, int minute = 0) {
    return *DateTime::FromParts(2024, 3, day, hour, minute, 0, Platform::DateTimeKind::Local);
}

class RetentionTest : public AnalyticsModuleTest {
protected:
    // The clock is set before the update, since the module asks it for the time while updating.
    bool UpdateAt(DateTime now) {
        m_Clock->now = now;
        return m_Retention.UpdateTimeNow();
    }
    // A missing key reads as "?", which keeps an absent entry apart from one that was stored
    // empty.
    std::string Stored(const char* key) { return m_Data->GetString(key, "?"); }

    std::shared_ptr<ZEQ::IDataService> m_Data =
        std::make_shared<ZEQ::PlayerPrefsModule>(std::make_shared<ZEQ::JsonDotNetModule>());
    std::shared_ptr<SetClock> m_Clock = std::make_shared<SetClock>();
    // Must stay below m_Data and m_Clock: it is constructed from both, and members are initialised
    // in declaration order.
    ZEQ::RetentionModule m_Retention{m_Data, m_Clock};
};

TEST_F(RetentionTest, CountersFollowCalendarDaysAndTheClockMovedBack) {
    // Each step starts from the counters and the last time left by the one before, so none can be
    // moved alone. From 10 March 10:00 to 16 March 09:00 are 5 days 23 hours: 5 + 1 = 6. To 15
    // March 09:00 are 4 days 23 hours: 4 + 1 = 5, so the day count may fall. 12 hours before the
    // first use gives 0 + 1 = 1, a new result, as 5 stood there before. Days without an update add
    // nothing to the date count: 11 to 16 March raises it by one.
    const struct {
        const char* name;
        DateTime now;
        int countDate;
        int countDay;
    } steps[] = {
        {"first use, 10 March 10:00", Local(10, 10), 1, 1},
        {"later the same day", Local(10, 23, 59), 1, 1},
        {"just after midnight, 14 hours after the first use", Local(11, 0, 1), 2, 1},
        {"same next day, 24 hours after", Local(11, 10), 2, 2},
        {"five days later", Local(16, 9), 3, 6},
        {"clock back one calendar day, 4 days 23 hours after the first use", Local(15, 9), 4, 5},
        {"clock back before the first use by 12 hours", Local(9, 22), 5, 1},
        {"clock back before the first use by two days", Local(8, 9), 6, 1},
        {"clock forward again, same date as the last update", Local(8, 20), 6, 1},
        {"back to a later day", Local(20, 10), 7, 11},
    };
    EXPECT_EQ(m_Retention.GetCountDate(), 1) << "1 until the first update";
    EXPECT_EQ(m_Retention.GetCountDay(), 1);
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        ASSERT_TRUE(UpdateAt(s.now));
        EXPECT_EQ(m_Retention.GetCountDate(), s.countDate);
        EXPECT_EQ(m_Retention.GetCountDay(), s.countDay);
        // If the step on 8 March 09:00 replaced the first time, the last step would give 12 + 1 =
        // 13 instead of 11.
        EXPECT_EQ(Stored("Retention.FirstTime"), std::to_string(Local(10, 10).Ticks())) << "never moves";
        EXPECT_EQ(Stored("Retention.LastTime"), std::to_string(s.now.Ticks()));
        EXPECT_EQ(m_Data->GetInt("Retention.CountDate", 0), s.countDate);
        EXPECT_EQ(m_Data->GetInt("Retention.CountDay", 0), s.countDay);
    }
}

// The day boundary is the calendar's, not 24 hours: 23 hours later on the next date is a new day
// of use but not yet a new day since the first use.
TEST_F(RetentionTest, DaysOfUseAndDaysSinceTheFirstUseFollowTheLocalCalendar) {
    // Here the clock goes back by more than two days while the day count is 2. The expected 2
    // shows that the stored value is kept, which a count already at 1 could not tell apart from a
    // reset to 1.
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
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        ASSERT_TRUE(UpdateAt(s.now));
        EXPECT_EQ(m_Retention.GetCountDate(), s.countDate);
        EXPECT_EQ(m_Retention.GetCountDay(), s.countDay);
        EXPECT_EQ(Stored("Retention.FirstTime"), std::to_string(Local(10, 10).Ticks()));
        EXPECT_EQ(Stored("Retention.LastTime"), std::to_string(s.now.Ticks()));
        EXPECT_EQ(m_Data->GetInt("Retention.CountDate", 0), s.countDate);
        EXPECT_EQ(m_Data->GetInt("Retention.CountDay", 0), s.countDay);
    }
}

TEST_F(RetentionTest, TheCountersOfAnEarlierRunAreTakenAtTheFirstUpdate) {
    ASSERT_TRUE(UpdateAt(Local(10, 10)));
    ASSERT_TRUE(UpdateAt(Local(13, 10)));
    // A second module over the same store and clock plays the next start of the program; what it
    // knows of the first run can come only through the store.
    ZEQ::RetentionModule nextRun(m_Data, m_Clock);
    EXPECT_EQ(nextRun.GetCountDate(), 1) << "until its first update";
    m_Clock->now = Local(13, 12);
    ASSERT_TRUE(nextRun.UpdateTimeNow());
    // The last update was on 13 March too, so the date count stays 2. Since the first use 3 days
    // and 2 hours have passed: 3 + 1 = 4.
    EXPECT_EQ(nextRun.GetCountDate(), 2);
    EXPECT_EQ(nextRun.GetCountDay(), 4);
}

TEST_F(RetentionTest, ADamagedTimeIsLoggedKeptAsideAndSeededAgain) {
    // The whole text has to be a plain number. "12x" and "1.5" begin with digits, so reading only
    // the leading part would let them through; both signs are refused; and 99999999999999999999
    // does not fit into 64 bits.
    const char* damagedTexts[] = {"12x", "", "1.5", "twelve", "-5", "+5", "99999999999999999999", "3155378976000000000"};
    const struct {
        const char* key;
        int countDate;  // at the update that finds the damage, 13 March 10:00
        int countDay;
        int countDayNextDay;  // the update after, 14 March 10:00
    } cases[] = {
        // The last date is unknown: today is not counted again; the first time is intact.
        {"Retention.LastTime", 2, 4, 5},
        // The last date is intact; Dy goes on from the stored value.
        {"Retention.FirstTime", 3, 3, 4},
    };
    for (const auto& c : cases) {
        for (const char* text : damagedTexts) {
            SCOPED_TRACE(std::string(c.key) + " = \"" + text + "\"");
            Platform::Preferences::Store().DeleteAll();  // a fresh installation per case
            m_Log->Clear();
            // A new module per case begins with counters of 1 and nothing remembered from the case
            // before.
            ZEQ::RetentionModule retention(m_Data, m_Clock);
            // The undamaged starting point: 10 March gives 1 and 1, then 12 March, 48 hours later,
            // gives date count 2 and day count 2 + 1 = 3.
            m_Clock->now = Local(10, 10);
            ASSERT_TRUE(retention.UpdateTimeNow());
            m_Clock->now = Local(12, 10);
            ASSERT_TRUE(retention.UpdateTimeNow());
            ASSERT_EQ(retention.GetCountDate(), 2);
            ASSERT_EQ(retention.GetCountDay(), 3);

            // The entry is changed in the store behind a running module. The results below depend
            // on the module reading it again at the update, not on a value it holds in memory.
            m_Data->SetString(c.key, text);
            m_Clock->now = Local(13, 10);
            EXPECT_TRUE(retention.UpdateTimeNow());
            // With the last time damaged the date count stays 2, while the day count is 3 + 1 = 4
            // from the intact first time. With the first time damaged the date count goes to 3,
            // while the day count stays at the stored 3.
            EXPECT_EQ(retention.GetCountDate(), c.countDate);
            EXPECT_EQ(retention.GetCountDay(), c.countDay);
            EXPECT_EQ(m_Data->GetInt("Retention.CountDate", 0), c.countDate);
            EXPECT_EQ(m_Data->GetInt("Retention.CountDay", 0), c.countDay);
            EXPECT_EQ(Stored("Retention.LastTime"), std::to_string(Local(13, 10).Ticks()));
            // The unreadable text is kept word for word under the same key with ".damaged" added,
            // so seeding the entry again does not lose it.
            EXPECT_EQ(Stored((std::string(c.key) + ".damaged").c_str()), text);
            const auto errors = Texts(LogSeverity::Error);
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find(c.key), std::string::npos);

            // 24 hours later both counters must move on by one. For a damaged first time this
            // shows how it was seeded: with 13 March itself the day count would now be 1 + 1 = 2,
            // but it is 4, continuing the stored 3.
            m_Clock->now = Local(14, 10);
            EXPECT_TRUE(retention.UpdateTimeNow());
            EXPECT_EQ(retention.GetCountDate(), c.countDate + 1);
            EXPECT_EQ(retention.GetCountDay(), c.countDayNextDay);
            EXPECT_EQ(Texts(LogSeverity::Error).size(), 1u) << "seeded: no second report";
        }
    }
}

TEST_F(RetentionTest, TheFirstDamagedTextStaysKeptAside) {
    ASSERT_TRUE(UpdateAt(Local(10, 10)));
    m_Data->SetString("Retention.LastTime", "first damage");
    // This update seeds the last time again, so the second text damages an entry that was readable
    // in between. It is reported as well, but does not overwrite what was kept from the first.
    ASSERT_TRUE(UpdateAt(Local(11, 10)));
    m_Data->SetString("Retention.LastTime", "second damage");
    ASSERT_TRUE(UpdateAt(Local(12, 10)));
    EXPECT_EQ(Stored("Retention.LastTime.damaged"), "first damage");
    EXPECT_EQ(Texts(LogSeverity::Error).size(), 2u) << "each damage is reported";
}

TEST_F(RetentionTest, ACounterBelowOneCountsAsOne) {
    ASSERT_TRUE(UpdateAt(Local(10, 10)));
    const struct {
        const char* key;
        int stored;
    } cases[] = {{"Retention.CountDate", 0}, {"Retention.CountDate", -4}, {"Retention.CountDay", 0}, {"Retention.CountDay", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.stored));
        // Both counters are set back to 1 before one is spoiled, because the updates of the
        // previous case have raised the date count. Only the entry named by the case is then out
        // of range.
        m_Data->SetInt("Retention.CountDate", 1);
        m_Data->SetInt("Retention.CountDay", 1);
        m_Data->SetInt(c.key, c.stored);
        m_Log->Clear();
        // Before the first use by two days: Dy keeps the stored value, Dx counts the new date.
        ASSERT_TRUE(UpdateAt(Local(8, 10)));
        // The last update was on 10 March, so 8 March is a new date: the spoiled count is taken as
        // 1 and becomes 2. With -4 taken as it stands the result would be -3.
        EXPECT_EQ(m_Retention.GetCountDate(), 2);
        EXPECT_EQ(m_Retention.GetCountDay(), 1);
        EXPECT_EQ(Texts(LogSeverity::Error).size(), 1u);
        ASSERT_TRUE(UpdateAt(Local(10, 10)));  // back to the first day for the next case
    }
}

}  // namespace
}  // namespace analyticstest
