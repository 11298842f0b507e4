// Duration texts: "HH:MM:SS", "1h 2m " with its unit limit, and the choice of units to show.

#include <gmock/gmock.h>

#include <chrono>
#include <limits>
#include <string>
#include <vector>

#include "HelpersFixture.h"
#include "framework/helpers/NumberFormatter.h"

namespace helperstest {
namespace {

using namespace std::chrono_literals;
using Suffix = NumberFormatter::TimeSuffix;

// Pins three views of a duration: unit text such as "1h 2m ", clock text such as "01:30:00", and
// the list of units to display. Each view has a table whose rows pass through one parameterised
// test, and two plain tests cover the double form of FormatTimeString. Unit text is given plain
// seconds, while the other two views are given nanoseconds, to which the chrono literals convert
// without loss.
constexpr std::int64_t DAY = 86400;
constexpr std::int64_t HOUR = 3600;
constexpr std::int64_t MINUTE = 60;

struct FormatCase {
    std::string name;
    std::int64_t seconds;
    // False expects at most two units in the text, true expects each nonzero unit.
    bool getFull;
    std::string expected;
};

using FormatTimeStringTest = HelpersTableTest<FormatCase>;

TEST_P(FormatTimeStringTest, WritesEachNonZeroUnitWithItsTrailingSpace) {
    EXPECT_EQ(NumberFormatter::FormatTimeString(GetParam().seconds, GetParam().getFull),
              GetParam().expected);
}

// The limit counts units written, not positions. 3725 seconds split into 1h, 2m and 5s, and the 5s
// is cut; 86703 seconds have no hours, so "5m " takes the second place after "1d " and the 3s is
// cut. Zero gives "0s" without the trailing space that written units carry.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatTimeStringTest,
    ::testing::Values(
        FormatCase{"Zero", 0, false, "0s"}, FormatCase{"ZeroFull", 0, true, "0s"},
        FormatCase{"OneMinute", MINUTE, false, "1m "}, FormatCase{"Seconds", 59, false, "59s "},
        FormatCase{"TwoUnitsOnly", HOUR + 2 * MINUTE + 5, false, "1h 2m "},
        FormatCase{"FullShowsEveryUnit", HOUR + 2 * MINUTE + 5, true, "1h 2m 5s "},
        FormatCase{"DaysAndHoursFillTheLimit", DAY + HOUR + MINUTE + 1, false, "1d 1h "},
        FormatCase{"FullWithDays", DAY + HOUR + MINUTE + 1, true, "1d 1h 1m 1s "},
        FormatCase{"ZeroUnitsAreSkipped", DAY + 5 * MINUTE + 3, false, "1d 5m "},
        FormatCase{"HoursAndSeconds", 2 * HOUR + 7, false, "2h 7s "},
        FormatCase{"DaysAndHoursNeverCut", 3 * DAY + 23 * HOUR + 59 * MINUTE + 59, false, "3d 23h "},
        FormatCase{"ManyDays", 400 * DAY, true, "400d "},
        FormatCase{"NegativeShowsNothing", -90, true, "0s"}),
    CaseName{});

TEST_F(HelpersTest, FormatTimeStringOfADoubleTruncatesTowardZero) {
    EXPECT_EQ(NumberFormatter::FormatTimeString(3725.9, false), "1h 2m ");
    EXPECT_EQ(NumberFormatter::FormatTimeString(59.99, true), "59s ");
    // Truncation leaves 0 here, so the text is the zero form without a trailing space.
    EXPECT_EQ(NumberFormatter::FormatTimeString(0.9, true), "0s");
    EXPECT_EQ(NumberFormatter::FormatTimeString(-0.9, true), "0s");
    EXPECT_EQ(NumberFormatter::FormatTimeString(60, false), "1m ");  // an int picks the integer form
}

// Casting NaN or an out-of-range double to an integer is undefined in C++, so such input has to be
// settled before the conversion. The pinned 9.2e18 lies just below the 64-bit maximum of about
// 9.223e18; its last 41600 seconds are 11h 33m 20s, of which only the hours fit the two-unit
// limit.
TEST_F(HelpersTest, FormatTimeStringOfNaNOrHugeDoublesStaysDefined) {
    EXPECT_EQ(NumberFormatter::FormatTimeString(std::numeric_limits<double>::quiet_NaN(), true), "0s");
    EXPECT_EQ(NumberFormatter::FormatTimeString(-1e300, true), "0s");
    // Pinned to 9.2e18 seconds: 106481481481481 days and 41600 seconds.
    EXPECT_EQ(NumberFormatter::FormatTimeString(1e300, false), "106481481481481d 11h ");
}

struct ClockCase {
    std::string name;
    std::chrono::nanoseconds time;
    std::string expected;
};

using ClockTextTest = HelpersTableTest<ClockCase>;

TEST_P(ClockTextTest, WritesTotalHoursMinutesAndSeconds) {
    EXPECT_EQ(NumberFormatter::ConvertTimeToHoursMinuteSeconds(GetParam().time), GetParam().expected);
}

// Hours are a total and do not wrap at a day, so 27h stays "27:00:00". Part seconds drop toward
// zero before the sign is chosen: -500ms becomes plain zero, not "-00:00:00".
INSTANTIATE_TEST_SUITE_P(
    Cases, ClockTextTest,
    ::testing::Values(ClockCase{"NinetyMinutes", 90min, "01:30:00"},
                      ClockCase{"HoursBeyondADay", 27h, "27:00:00"},
                      ClockCase{"Zero", 0s, "00:00:00"},
                      ClockCase{"PartSecondsDropped", 59900ms, "00:00:59"},
                      ClockCase{"ThreeDigitHours", 100h + 5s, "100:00:05"},
                      ClockCase{"Mixed", 1h + 2min + 3s, "01:02:03"},
                      ClockCase{"NegativeHasOneLeadingSign", -90min, "-01:30:00"},
                      ClockCase{"NegativeBelowASecond", -500ms, "00:00:00"}),
    CaseName{});

struct SuffixCase {
    std::string name;
    std::chrono::nanoseconds time;
    // Upper limit on the length of the list; units that are zero do not use it up.
    int maxCount;
    // Largest unit that may appear. It takes in the larger ones, so 26h with a maximum of minutes
    // counts as 1560 minutes.
    Suffix maxSuffix;
    std::vector<Suffix> expected;
};

using NeededSuffixesTest = HelpersTableTest<SuffixCase>;

TEST_P(NeededSuffixesTest, ListsTheUnitsToShowLargestFirst) {
    const SuffixCase& c = GetParam();
    EXPECT_EQ(NumberFormatter::GetNeededSuffixesOrdered(c.time, c.maxCount, c.maxSuffix), c.expected);
}

// Each of the four units is nonzero here, so a unit absent from the result was cut by a limit.
constexpr auto MIXED = 24h + 2h + 3min + 4s;

// The maximum unit counts the whole duration and smaller ones count what is left: MIXED with a
// maximum of minutes is 1563 minutes and 4 seconds, hence m and s. Zero and negative durations
// fall back to seconds, so a caller still has one unit to show.
INSTANTIATE_TEST_SUITE_P(
    Cases, NeededSuffixesTest,
    ::testing::Values(
        SuffixCase{"DaysAboveTheMaximumAreLeftOut", 26h, 2, Suffix::h, {Suffix::h}},
        SuffixCase{"DaysAllowed", 26h, 2, Suffix::d, {Suffix::d, Suffix::h}},
        SuffixCase{"CountLimits", MIXED, 2, Suffix::d, {Suffix::d, Suffix::h}},
        SuffixCase{"EveryUnit", MIXED, 4, Suffix::d, {Suffix::d, Suffix::h, Suffix::m, Suffix::s}},
        SuffixCase{"SmallerMaximum", MIXED, 10, Suffix::m, {Suffix::m, Suffix::s}},
        SuffixCase{"MaximumCountsTheWholeDuration", 26h, 2, Suffix::m, {Suffix::m}},
        SuffixCase{"SecondsAsTheWholeDuration", 2h, 2, Suffix::s, {Suffix::s}},
        SuffixCase{"ZeroUnitsSkipped", 1h + 5s, 2, Suffix::d, {Suffix::h, Suffix::s}},
        SuffixCase{"OnlySeconds", 30s, 2, Suffix::h, {Suffix::s}},
        SuffixCase{"ZeroFallsBackToSeconds", 0s, 2, Suffix::d, {Suffix::s}},
        SuffixCase{"NegativeCountsAsZero", -5min, 2, Suffix::d, {Suffix::s}},
        SuffixCase{"NegativeWithSecondsCountsAsZero", -(5min + 30s), 2, Suffix::d, {Suffix::s}}),
    CaseName{});

}  // namespace
}  // namespace helperstest
