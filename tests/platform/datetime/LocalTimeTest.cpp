/*
 * Checks conversion between UTC and local time, and the offset written in local text, under time
 * zones the tests choose themselves. The fixture saves the process's TZ, Use switches it and makes
 * the C library reload it, and TearDown restores it, so a test has to call Use before it converts
 * anything. Expected values are built with Utc and Local from calendar parts. The cases
 * concentrate on clock changes, where one wall-clock time can stand for two instants or for none.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/datetime/DateTime.h"

namespace {

using Platform::DateTime;
using Platform::DateTimeKind;

// Dereferenced without a check, as in Local below, so callers must pass parts that form a valid
// date.
DateTime Utc(int y, int mo, int d, int h, int mi = 0, int s = 0) {
    return *DateTime::FromParts(y, mo, d, h, mi, s, DateTimeKind::Utc);
}
DateTime Local(int y, int mo, int d, int h, int mi = 0, int s = 0) {
    return *DateTime::FromParts(y, mo, d, h, mi, s, DateTimeKind::Local);
}

// Runs each test under a chosen TZ and puts the process's own back afterwards.
class TimeZoneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Copied into a string because the pointer from getenv may stop being valid once setenv
        // changes the variable. If TZ is unset, m_Saved stays empty.
        if (const char* tz = std::getenv("TZ")) m_Saved = tz;
    }
    void TearDown() override {
        // An unset TZ and an empty one are different settings, so a variable that was absent is
        // removed rather than set to an empty string.
        if (m_Saved) {
            setenv("TZ", m_Saved->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    // False when the zone is a tz database name ("Area/City") and the database is not installed;
    // rules such as "CET-1CEST,M3.5.0,M10.5.0/3" need no files.
    bool Use(const std::string& zone) {
        // A slash alone doesn't mark a database name: "CET-1CEST,M3.5.0,M10.5.0/3" has one in its
        // change time, and its comma tells it apart. "IST-5:30" and "UTC0" have neither and count
        // as rules.
        const bool databaseName = zone.find(',') == std::string::npos && zone.find('/') != std::string::npos;
        if (databaseName && !std::filesystem::exists("/usr/share/zoneinfo/" + zone)) return false;
        setenv("TZ", zone.c_str(), 1);
        // Makes the C library take up the new TZ; changing the environment variable alone need not
        // affect conversions that follow.
        tzset();
        return true;
    }

private:
    std::optional<std::string> m_Saved;
};

// Berlin as a rule (needs no files) and from the tz database.
const char* const BERLIN[] = {"CET-1CEST,M3.5.0,M10.5.0/3", "Europe/Berlin"};

TEST_F(TimeZoneTest, BerlinIsOneHourAheadInWinterAndTwoInSummer) {
    for (const char* zone : BERLIN) {
        SCOPED_TRACE(zone);
        // A missing database skips just that pass. The rule string comes first and needs no files,
        // so the checks run at least once.
        if (!Use(zone)) continue;
        const DateTime winter = Utc(2024, 1, 15, 12).ToLocalTime();
        EXPECT_EQ(winter.Kind(), DateTimeKind::Local);
        EXPECT_EQ(winter.Hour(), 13);
        EXPECT_EQ(winter.ToIsoString(), "2024-01-15T13:00:00+01:00");

        const DateTime summer = Utc(2024, 7, 15, 12).ToLocalTime();
        EXPECT_EQ(summer.Hour(), 14);
        EXPECT_EQ(summer.ToIsoString(), "2024-07-15T14:00:00+02:00");

        EXPECT_EQ(Local(2024, 1, 15, 13).ToUniversalTime(), Utc(2024, 1, 15, 12));
        EXPECT_EQ(Local(2024, 7, 15, 14).ToUniversalTime(), Utc(2024, 7, 15, 12));
        // The kind gets its own check, so the result is known to be marked Utc and not merely to
        // compare equal.
        EXPECT_EQ(Local(2024, 7, 15, 14).ToUniversalTime().Kind(), DateTimeKind::Utc);
    }
}

TEST_F(TimeZoneTest, OffsetsChangeAtTheMomentOfTheClockChange) {
    for (const char* zone : BERLIN) {
        SCOPED_TRACE(zone);
        if (!Use(zone)) continue;
        // 2024-03-31 01:00 UTC: 02:00 CET becomes 03:00 CEST.
        EXPECT_EQ(Utc(2024, 3, 31, 0, 59, 59).ToLocalTime().ToIsoString(), "2024-03-31T01:59:59+01:00");
        EXPECT_EQ(Utc(2024, 3, 31, 1).ToLocalTime().ToIsoString(), "2024-03-31T03:00:00+02:00");
        // 2024-10-27 01:00 UTC: 03:00 CEST becomes 02:00 CET, so 02:30 happens twice.
        EXPECT_EQ(Utc(2024, 10, 27, 0, 30).ToLocalTime().ToIsoString(), "2024-10-27T02:30:00+02:00");
        EXPECT_EQ(Utc(2024, 10, 27, 1, 30).ToLocalTime().ToIsoString(), "2024-10-27T02:30:00+01:00");
        // The twice-seen 02:30 reads as standard time; the skipped 02:30 with the winter offset.
        EXPECT_EQ(Local(2024, 10, 27, 2, 30).ToUniversalTime(), Utc(2024, 10, 27, 1, 30));
        // 02:30 less the winter hour is 01:30 UTC, which is already summer time and would show as
        // 03:30. A skipped time therefore doesn't convert back to itself.
        EXPECT_EQ(Local(2024, 3, 31, 2, 30).ToUniversalTime(), Utc(2024, 3, 31, 1, 30));
    }
}

TEST_F(TimeZoneTest, EveryHalfHourOfAYearComesBackFromLocalTimeAndItsText) {
    for (const char* zone : BERLIN) {
        SCOPED_TRACE(zone);
        if (!Use(zone)) continue;
        for (DateTime utc = Utc(2024, 1, 1, 0); utc < Utc(2025, 1, 1, 0);
             utc = utc + std::chrono::minutes(30)) {
            // On 27 October, 00:30 and 01:30 UTC both give 02:30 with equal ticks. Both must
            // convert back correctly, so the local value has to keep which of the two it is, and
            // its text has to tell them apart by offset.
            const DateTime local = utc.ToLocalTime();
            // ASSERT stops at the first wrong half hour; a leap year has 17,568 of them for each
            // zone.
            ASSERT_EQ(local.ToUniversalTime(), utc) << utc;
            const auto read = DateTime::ParseIso(local.ToIsoString());
            ASSERT_TRUE(read.has_value()) << local.ToIsoString();
            ASSERT_EQ(read->Ticks(), local.Ticks()) << local.ToIsoString();
            ASSERT_EQ(read->ToUniversalTime(), utc) << local.ToIsoString();
        }
    }
}

TEST_F(TimeZoneTest, ArithmeticOnARepeatedTimeStartsFromTheStandardReading) {
    ASSERT_TRUE(Use(BERLIN[0]));
    // 00:30 UTC is the first 02:30; adding nothing keeps the wall-clock time but not which one.
    const DateTime first = Utc(2024, 10, 27, 0, 30).ToLocalTime();
    EXPECT_EQ(first.AddTicks(0).ToUniversalTime(), Utc(2024, 10, 27, 1, 30));
    // The hour is added to the wall clock, giving 03:30+01:00, which is 02:30 UTC. An hour of
    // elapsed time after the first 02:30 would have been 02:30+01:00.
    EXPECT_EQ(first.AddSeconds(3600).ToIsoString(), "2024-10-27T03:30:00+01:00");
}

TEST_F(TimeZoneTest, LocalTextCarriesTheOffsetOfItsOwnInstant) {
    struct ZoneCase {
        const char* zone;
        DateTime utc;
        const char* text;
    };
    // The sign in a TZ rule is the reverse of the one in ISO text: EST5EDT is five hours behind
    // UTC and prints -05:00, while IST-5:30 is ahead and prints +05:30.
    const ZoneCase cases[] = {
        {"CET-1CEST,M3.5.0,M10.5.0/3", Utc(2024, 1, 15, 12, 0, 0).AddTicks(5'000'000),
         "2024-01-15T13:00:00.5+01:00"},
        {"EST5EDT,M3.2.0,M11.1.0", Utc(2024, 1, 15, 12), "2024-01-15T07:00:00-05:00"},
        {"EST5EDT,M3.2.0,M11.1.0", Utc(2024, 7, 15, 12), "2024-07-15T08:00:00-04:00"},
        {"IST-5:30", Utc(2024, 7, 15, 12), "2024-07-15T17:30:00+05:30"},
        {"NST3:30NDT,M3.2.0,M11.1.0", Utc(2024, 1, 15, 12), "2024-01-15T08:30:00-03:30"},
        {"UTC0", Utc(2024, 7, 15, 12), "2024-07-15T12:00:00+00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        ASSERT_TRUE(Use(c.zone));
        const DateTime local = c.utc.ToLocalTime();
        EXPECT_EQ(local.ToIsoString(), c.text);
        const auto back = DateTime::ParseIso(c.text);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->Kind(), DateTimeKind::Local);
        EXPECT_EQ(back->Ticks(), local.Ticks());
        EXPECT_EQ(back->ToUniversalTime(), c.utc);
    }
}

TEST_F(TimeZoneTest, AnOffsetFromElsewhereIsReadAsTheSameInstantInLocalTime) {
    ASSERT_TRUE(Use(BERLIN[0]));
    const auto fromNewYork = DateTime::ParseIso("2024-07-15T12:00:00-05:00");
    ASSERT_TRUE(fromNewYork.has_value());
    EXPECT_EQ(fromNewYork->Kind(), DateTimeKind::Local);
    // 12:00 at -05:00 is 17:00 UTC, which is 19:00 in Berlin's summer. The offset that was read
    // isn't kept; the text shows the local one.
    EXPECT_EQ(fromNewYork->ToIsoString(), "2024-07-15T19:00:00+02:00");
    EXPECT_EQ(fromNewYork->ToUniversalTime(), Utc(2024, 7, 15, 17));
}

TEST_F(TimeZoneTest, UnspecifiedValuesConvertAsDotNetDoes) {
    ASSERT_TRUE(Use(BERLIN[0]));
    const DateTime plain = *DateTime::FromParts(2024, 7, 15, 12);
    // To local time it counts as UTC; to UTC it counts as local time.
    EXPECT_EQ(plain.ToLocalTime(), Local(2024, 7, 15, 14));
    // The same 12:00 moves two hours in either direction, to 14:00 local or to 10:00 UTC, because
    // each conversion assumes the opposite starting kind.
    EXPECT_EQ(plain.ToUniversalTime(), Utc(2024, 7, 15, 10));
    EXPECT_EQ(plain.ToUniversalTime().Kind(), DateTimeKind::Utc);
    // Converting to the kind a value already has changes nothing.
    EXPECT_EQ(Local(2024, 7, 15, 14).ToLocalTime().Ticks(), Local(2024, 7, 15, 14).Ticks());
    EXPECT_EQ(Utc(2024, 7, 15, 14).ToUniversalTime().Ticks(), Utc(2024, 7, 15, 14).Ticks());
}

TEST_F(TimeZoneTest, LocalDateFollowsTheLocalCalendar) {
    ASSERT_TRUE(Use(BERLIN[0]));
    // 23:30 UTC on the 15th is already the 16th in Berlin.
    const DateTime local = Utc(2024, 7, 15, 23, 30).ToLocalTime();
    EXPECT_EQ(local.Date(), Local(2024, 7, 16, 0));
    EXPECT_EQ(local.Date().Kind(), DateTimeKind::Local);
    EXPECT_EQ(local.Date().ToIsoString(), "2024-07-16T00:00:00+02:00");
}

TEST_F(TimeZoneTest, ConversionsStayInsideTheRange) {
    ASSERT_TRUE(Use("IST-5:30"));
    // Adding 5:30 would pass the last tick, and subtracting it from tick 0 would go below zero.
    // Both results are held at the limit instead of wrapping or failing.
    EXPECT_EQ(DateTime(DateTime::MAX_TICKS, DateTimeKind::Utc).ToLocalTime().Ticks(), DateTime::MAX_TICKS);
    EXPECT_EQ(DateTime(0, DateTimeKind::Local).ToUniversalTime().Ticks(), 0);
    // The minimum local date still names its own offset rather than a clamped one.
    EXPECT_EQ(DateTime(0, DateTimeKind::Local).ToIsoString(), "0001-01-01T00:00:00+05:30");
}

}  // namespace
