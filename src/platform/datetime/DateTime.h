#pragma once
// A date and time of day as ticks of 100 ns since 0001-01-01T00:00:00, with a kind that says
// whether the value is UTC, local time (the system time zone) or unspecified. This is the shape
// the stored records and the JSON text use, so it keeps .NET's rules where they matter.
//
//   Making one ........ FromTicks, FromParts, FromUnixSeconds, Now, UtcNow
//   Reading it ........ Ticks, Kind, Year .. Second, Millisecond, Date, TimeOfDay, ToUnixSeconds
//   Arithmetic ........ AddTicks, AddSeconds, AddDays, + and - a Duration, difference, comparisons
//   Time zones ........ ToLocalTime, ToUniversalTime (the offset of the value's own instant)
//   Text .............. ToIsoString / ParseIso (the JSON form), ToString (the log form)
//
// Values stay within 0001-01-01T00:00:00 .. 9999-12-31T23:59:59.9999999: arithmetic and
// conversions that would leave the range stop at its ends instead of failing, because their
// inputs come from files and servers. Comparisons look at the ticks only, whatever the kinds.

#include <chrono>
#include <compare>
#include <functional>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace Platform {

enum class DateTimeKind { Unspecified, Utc, Local };

class DateTime {
public:
    using Duration = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;  // one tick

    static constexpr std::int64_t TICKS_PER_SECOND = 10'000'000;
    static constexpr std::int64_t TICKS_PER_DAY = TICKS_PER_SECOND * 86'400;
    static constexpr std::int64_t MAX_TICKS = 3'155'378'975'999'999'999;       // 9999-12-31T23:59:59.9999999
    static constexpr std::int64_t UNIX_EPOCH_TICKS = 621'355'968'000'000'000;  // 1970-01-01T00:00:00

    constexpr DateTime() = default;  // 0001-01-01T00:00:00, unspecified: the minimum date
    // Ticks outside the range are brought to its nearest end.
    constexpr explicit DateTime(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified)
        : m_Ticks(ticks < 0           ? 0
                  : ticks > MAX_TICKS ? MAX_TICKS
                                      : ticks),
          m_Kind(kind) {}

    // Empty when the ticks are outside the range.
    static std::optional<DateTime> FromTicks(std::int64_t ticks,
                                             DateTimeKind kind = DateTimeKind::Unspecified);
    // Empty unless it is a real calendar date (years 1..9999) and time of day.
    static std::optional<DateTime> FromParts(int year, int month, int day, int hour = 0, int minute = 0,
                                             int second = 0, DateTimeKind kind = DateTimeKind::Unspecified);
    static DateTime FromUnixSeconds(std::int64_t seconds);  // a UTC value
    static DateTime UtcNow();
    static DateTime Now();  // local
    // Where UtcNow reads the time: the system clock unless set (the headless driver sets its own).
    // Set it before other threads may read the time; empty goes back to the system clock.
    using UtcClock = std::function<DateTime()>;
    static void SetUtcClock(UtcClock clock);

    constexpr std::int64_t Ticks() const { return m_Ticks; }
    constexpr DateTimeKind Kind() const { return m_Kind; }
    int Year() const;
    int Month() const;  // 1..12
    int Day() const;    // 1..31
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;
    DateTime Date() const;  // midnight of the same day, same kind
    Duration TimeOfDay() const;
    std::int64_t ToUnixSeconds() const;  // whole seconds (rounded down) of ToUniversalTime()

    DateTime AddTicks(std::int64_t ticks) const;
    DateTime AddSeconds(double seconds) const;  // to the nearest tick; NaN changes nothing
    DateTime AddDays(double days) const;
    DateTime operator+(Duration d) const { return AddTicks(d.count()); }
    DateTime operator-(Duration d) const;
    Duration operator-(const DateTime& earlier) const { return Duration(m_Ticks - earlier.m_Ticks); }

    // Through the system time zone (TZ, else /etc/localtime), daylight saving included.
    // ToLocalTime takes an unspecified value as UTC; ToUniversalTime takes it as local, as .NET does.
    // A local time that occurs twice when the clocks go back is read as standard time, unless
    // ToLocalTime made it from the other instant: the value remembers that (as .NET's does), so
    // converting back and its text give that instant. A local time that does not occur when the
    // clocks go forward is read with the offset from before the change.
    DateTime ToLocalTime() const;
    DateTime ToUniversalTime() const;

    // "yyyy-MM-ddTHH:mm:ss", then "." and up to seven fraction digits without trailing zeros when
    // the fraction is not zero, then "Z" (UTC), "+hh:mm"/"-hh:mm" (local: the offset of its own
    // instant) or nothing (unspecified).
    std::string ToIsoString() const;
    // Reads those three forms back exactly (no white space, 'T' and 'Z' upper case, at most seven
    // fraction digits, offsets up to 14:00). "Z" gives a UTC value; an offset gives the same
    // instant as a local value.
    static std::optional<DateTime> ParseIso(std::string_view text);
    // "MM/dd/yyyy HH:mm:ss", the invariant-culture form for log lines.
    std::string ToString() const;

    friend constexpr bool operator==(const DateTime& a, const DateTime& b) { return a.m_Ticks == b.m_Ticks; }
    friend constexpr std::strong_ordering operator<=>(const DateTime& a, const DateTime& b) {
        return a.m_Ticks <=> b.m_Ticks;
    }

private:
    std::int64_t m_Ticks = 0;
    DateTimeKind m_Kind = DateTimeKind::Unspecified;
    // Local only: the wall-clock time occurs twice and this is the reading that is not the
    // standard-time one. Arithmetic makes a new wall-clock time and drops it.
    bool m_OtherTwin = false;
};

std::ostream& operator<<(std::ostream& out, const DateTime& value);  // the ISO text

}  // namespace Platform
