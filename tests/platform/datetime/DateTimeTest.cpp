/*
 * Checks DateTime, which holds a count of ticks, ten million to the second from the start of year
 * 1, together with a kind. The tests go from calendar parts and Unix seconds to ticks and back,
 * then cover the replaceable clock, arithmetic and comparison. Two rules recur: the factories that
 * return an optional refuse bad input, while the constructor, FromUnixSeconds and the Add methods
 * stop at the ends of the range. The installed clock is shared static state, so a test that sets
 * it has to remove it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <limits>

#include "platform/datetime/DateTime.h"

namespace {

using Platform::DateTime;
using Platform::DateTimeKind;

struct KnownDate {
    int year, month, day, hour, minute, second;
    std::int64_t ticks;  // from an independent calendar (Python's datetime)
};

// The order matters: the test below reads entry 3 as the Unix epoch and entry 7 as the last whole
// second of the range.
const KnownDate KNOWN[] = {
    {1, 1, 1, 0, 0, 0, 0},
    {1601, 1, 1, 0, 0, 0, 504'911'232'000'000'000},
    {1900, 3, 1, 0, 0, 0, 599'317'056'000'000'000},  // 1900 is not a leap year
    {1970, 1, 1, 0, 0, 0, 621'355'968'000'000'000},
    {2000, 1, 1, 0, 0, 0, 630'822'816'000'000'000},
    {2000, 2, 29, 12, 30, 45, 630'874'242'450'000'000},  // 2000 is
    {2024, 12, 31, 23, 59, 59, 638'712'863'990'000'000},
    {9999, 12, 31, 23, 59, 59, 3'155'378'975'990'000'000},
};

TEST(DateTime, KnownDatesHaveTheirTicksAndParts) {
    for (const auto& k : KNOWN) {
        SCOPED_TRACE(k.ticks);
        const auto made = DateTime::FromParts(k.year, k.month, k.day, k.hour, k.minute, k.second);
        ASSERT_TRUE(made.has_value());
        EXPECT_EQ(made->Ticks(), k.ticks);
        // Starting again from the table's ticks, not from the value just made, keeps errors that
        // cancel out in the two directions from hiding.
        const DateTime fromTicks(k.ticks);
        EXPECT_EQ(fromTicks.Year(), k.year);
        EXPECT_EQ(fromTicks.Month(), k.month);
        EXPECT_EQ(fromTicks.Day(), k.day);
        EXPECT_EQ(fromTicks.Hour(), k.hour);
        EXPECT_EQ(fromTicks.Minute(), k.minute);
        EXPECT_EQ(fromTicks.Second(), k.second);
    }
    EXPECT_EQ(DateTime::UNIX_EPOCH_TICKS, KNOWN[3].ticks);
    // MAX_TICKS is the last tick of year 9999, so going back 9,999,999 ticks lands on 23:59:59
    // exactly.
    EXPECT_EQ(DateTime(DateTime::MAX_TICKS).AddTicks(-9'999'999).Ticks(), KNOWN[7].ticks);
}

TEST(DateTime, FromPartsRefusesWhatIsNotOnTheCalendar) {
    struct Parts {
        int year, month, day, hour, minute, second;
    };
    // Each row breaks one rule: day against month and leap year, year or month out of range, or a
    // time part past its end. Second 60 is refused, so leap seconds cannot be expressed.
    const Parts invalid[] = {
        {2023, 2, 29, 0, 0, 0}, {1900, 2, 29, 0, 0, 0}, {2000, 2, 30, 0, 0, 0}, {2024, 4, 31, 0, 0, 0},
        {0, 1, 1, 0, 0, 0},     {10000, 1, 1, 0, 0, 0}, {2024, 13, 1, 0, 0, 0}, {2024, 0, 1, 0, 0, 0},
        {2024, 1, 0, 0, 0, 0},  {2024, 1, 1, 24, 0, 0}, {2024, 1, 1, 0, 60, 0}, {2024, 1, 1, 0, 0, 60},
        {2024, 1, 1, -1, 0, 0}, {-2024, 1, 1, 0, 0, 0},
    };
    for (const auto& p : invalid) {
        SCOPED_TRACE(testing::Message() << p.year << "-" << p.month << "-" << p.day << " " << p.hour << ":"
                                        << p.minute << ":" << p.second);
        EXPECT_FALSE(DateTime::FromParts(p.year, p.month, p.day, p.hour, p.minute, p.second).has_value());
    }
    // A real leap day passes, so the refusals above are not a blanket ban on 29 February.
    EXPECT_TRUE(DateTime::FromParts(2024, 2, 29).has_value());
}

TEST(DateTime, TicksOutsideTheRangeAreRefusedOrBroughtToItsEnds) {
    // FromTicks answers out-of-range input with an empty result; the constructor below clamps the
    // same kind of input. MAX_TICKS itself is still valid.
    EXPECT_FALSE(DateTime::FromTicks(-1).has_value());
    EXPECT_FALSE(DateTime::FromTicks(DateTime::MAX_TICKS + 1).has_value());
    EXPECT_EQ(DateTime::FromTicks(DateTime::MAX_TICKS, DateTimeKind::Utc)->Kind(), DateTimeKind::Utc);
    EXPECT_EQ(DateTime(-5).Ticks(), 0);
    EXPECT_EQ(DateTime(std::numeric_limits<std::int64_t>::max()).Ticks(), DateTime::MAX_TICKS);
}

TEST(DateTime, UnixSecondsBothWays) {
    const DateTime epoch = DateTime::FromUnixSeconds(0);
    EXPECT_EQ(epoch.Ticks(), DateTime::UNIX_EPOCH_TICKS);
    EXPECT_EQ(epoch.Kind(), DateTimeKind::Utc);

    const DateTime y2020 = DateTime::FromUnixSeconds(1'577'836'800);
    // 1,577,836,800 seconds are 18,262 days of 86,400, the days from 1970 to 2020.
    EXPECT_EQ(y2020, *DateTime::FromParts(2020, 1, 1));
    EXPECT_EQ(y2020.ToUnixSeconds(), 1'577'836'800);
    // Times ten million this is exactly minus UNIX_EPOCH_TICKS, so it is the earliest second that
    // needs no clamping.
    EXPECT_EQ(DateTime::FromUnixSeconds(-62'135'596'800).Ticks(), 0);

    // Out of range saturates rather than wrapping around.
    EXPECT_EQ(DateTime::FromUnixSeconds(-62'135'596'801).Ticks(), 0);
    // These extremes overflow 64 bits when multiplied into ticks, so clamping the product
    // afterwards would be too late.
    EXPECT_EQ(DateTime::FromUnixSeconds(std::numeric_limits<std::int64_t>::max()).Ticks(),
              DateTime::MAX_TICKS);
    EXPECT_EQ(DateTime::FromUnixSeconds(std::numeric_limits<std::int64_t>::min()).Ticks(), 0);

    // Whole seconds round down, before the epoch too.
    EXPECT_EQ(DateTime(DateTime::UNIX_EPOCH_TICKS - 1, DateTimeKind::Utc).ToUnixSeconds(), -1);
    EXPECT_EQ(DateTime(DateTime::UNIX_EPOCH_TICKS + 9'999'999, DateTimeKind::Utc).ToUnixSeconds(), 0);
}

TEST(DateTime, UtcNowFollowsTheSystemClock) {
    // The two time() calls bracket the reading, so the check holds however slowly the test runs.
    const std::int64_t before = static_cast<std::int64_t>(std::time(nullptr));
    const DateTime now = DateTime::UtcNow();
    const std::int64_t after = static_cast<std::int64_t>(std::time(nullptr));
    EXPECT_EQ(now.Kind(), DateTimeKind::Utc);
    EXPECT_GE(now.ToUnixSeconds(), before);
    EXPECT_LE(now.ToUnixSeconds(), after + 1);  // time() may read a coarser clock
    EXPECT_EQ(DateTime::Now().Kind(), DateTimeKind::Local);
}

TEST(DateTime, AnInstalledUtcClockIsReadUntilItIsTakenAway) {
    // The clock captures this local by reference, so it must be taken away before the function
    // returns. The checks in between are EXPECTs, which carry on after a failure and so still
    // reach the removal.
    std::int64_t seconds = 1704067200;  // 2024-01-01T00:00:00Z
    // Whatever kind the clock gives, UtcNow is UTC.
    DateTime::SetUtcClock([&] { return DateTime::FromUnixSeconds(seconds).AddSeconds(0.5); });
    EXPECT_EQ(DateTime::UtcNow().Ticks(), DateTime::FromUnixSeconds(1704067200).Ticks() + DateTime::TICKS_PER_SECOND / 2);
    EXPECT_EQ(DateTime::UtcNow().Kind(), DateTimeKind::Utc);
    // Only the captured variable moves, by one day; the clock is not installed again. A value
    // cached at installation would still show the old day.
    seconds += 86400;
    EXPECT_EQ(DateTime::UtcNow().ToUnixSeconds(), 1704153600) << "read at each call";
    // Two separate readings can be equal to the tick because the installed clock stands still.
    EXPECT_EQ(DateTime::Now().Ticks(), DateTime::UtcNow().ToLocalTime().Ticks());
    DateTime::SetUtcClock(nullptr);
    // Had the installed clock stayed, it would still report January 2024 and fall far short of the
    // system time.
    EXPECT_GE(DateTime::UtcNow().ToUnixSeconds(), static_cast<std::int64_t>(std::time(nullptr)) - 1);
}

TEST(DateTime, DateDropsTheTimeOfDayAndKeepsTheKind) {
    // The extra 1234 ticks are less than a millisecond; they show that Date clears the part below
    // a second too.
    const DateTime value = DateTime::FromParts(2024, 3, 31, 23, 59, 59, DateTimeKind::Utc)->AddTicks(1234);
    const DateTime date = value.Date();
    EXPECT_EQ(date, *DateTime::FromParts(2024, 3, 31));
    EXPECT_EQ(date.Kind(), DateTimeKind::Utc);
    EXPECT_EQ(value.TimeOfDay(), std::chrono::hours(23) + std::chrono::minutes(59) +
                                     std::chrono::seconds(59) + DateTime::Duration(1234));
    EXPECT_EQ(DateTime().Date(), DateTime());
}

TEST(DateTime, AddingCrossesMonthsYearsAndLeapDays) {
    struct Step {
        DateTime from;
        double days;
        DateTime to;
    };
    // The rows cross a leap day in both directions, the end of February in a common year, a year's
    // end by half a day, and the whole leap year 2000, which takes 366 days.
    const Step steps[] = {
        {*DateTime::FromParts(2024, 2, 28), 1, *DateTime::FromParts(2024, 2, 29)},
        {*DateTime::FromParts(2023, 2, 28), 1, *DateTime::FromParts(2023, 3, 1)},
        {*DateTime::FromParts(2024, 12, 31, 12), 0.5, *DateTime::FromParts(2025, 1, 1)},
        {*DateTime::FromParts(2024, 3, 1), -1, *DateTime::FromParts(2024, 2, 29)},
        {*DateTime::FromParts(2000, 1, 1), 366, *DateTime::FromParts(2001, 1, 1)},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.from.ToIsoString());
        EXPECT_EQ(s.from.AddDays(s.days), s.to);
        // The same step in seconds must agree: 0.5 days becomes 43,200 seconds.
        EXPECT_EQ(s.from.AddSeconds(s.days * 86400), s.to);
    }
    const DateTime noon = *DateTime::FromParts(2024, 6, 1, 12);
    EXPECT_EQ(noon.AddSeconds(1.5).Millisecond(), 500);
    EXPECT_EQ(noon.AddSeconds(0.00000004).Ticks(), noon.Ticks());      // nearest tick: 0.4 of one
    EXPECT_EQ(noon.AddSeconds(0.00000006).Ticks(), noon.Ticks() + 1);  // 0.6 of one
    EXPECT_EQ(noon + std::chrono::minutes(90), *DateTime::FromParts(2024, 6, 1, 13, 30));
    // Noon less 13 hours goes back over midnight and over the start of the month.
    EXPECT_EQ(noon - std::chrono::hours(13), *DateTime::FromParts(2024, 5, 31, 23));
    EXPECT_EQ(noon.AddDays(2) - noon, std::chrono::hours(48));
}

TEST(DateTime, AddingKeepsTheKindAndStopsAtTheEndsOfTheRange) {
    const DateTime value = *DateTime::FromParts(2024, 6, 1, 0, 0, 0, DateTimeKind::Utc);
    EXPECT_EQ(value.AddDays(1).Kind(), DateTimeKind::Utc);
    // A billion days is over two million years, far past year 9999.
    EXPECT_EQ(value.AddDays(1e9).Ticks(), DateTime::MAX_TICKS);
    EXPECT_EQ(value.AddDays(-1e9).Ticks(), 0);
    // An infinite double has no integer value, so it must be dealt with before the conversion to
    // ticks.
    EXPECT_EQ(value.AddSeconds(std::numeric_limits<double>::infinity()).Ticks(), DateTime::MAX_TICKS);
    EXPECT_EQ(value.AddSeconds(-std::numeric_limits<double>::infinity()).Ticks(), 0);
    // NaN has no direction to clamp towards, so the value stays as it was.
    EXPECT_EQ(value.AddSeconds(std::nan("")), value);
    // The plain sum would overflow 64 bits, so the limit has to be tested before adding.
    EXPECT_EQ(value.AddTicks(std::numeric_limits<std::int64_t>::max()).Ticks(), DateTime::MAX_TICKS);
    EXPECT_EQ(value.AddTicks(std::numeric_limits<std::int64_t>::min()).Ticks(), 0);
    // The smallest 64-bit value has no positive counterpart, so subtraction cannot simply negate
    // the duration and add it.
    EXPECT_EQ((value - DateTime::Duration(std::numeric_limits<std::int64_t>::min())).Ticks(),
              DateTime::MAX_TICKS);
}

TEST(DateTime, ComparisonsLookAtTheTicksOnly) {
    // Equal ticks compare equal whatever the kind, with no time zone conversion. To compare
    // moments, bring both values to the same kind first.
    const DateTime utc(1000, DateTimeKind::Utc);
    const DateTime local(1000, DateTimeKind::Local);
    EXPECT_EQ(utc, local);
    EXPECT_LT(DateTime(999), utc);
    EXPECT_GT(DateTime(1001, DateTimeKind::Local), utc);
    EXPECT_NE(DateTime(1001), utc);
}

}  // namespace
