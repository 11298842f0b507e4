/*
 * Does calendar, clock and zone arithmetic on a single tick count. Calendar fields are worked out
 * from the ticks on each call through std::chrono's day count, and clock fields by division and
 * remainder. Additions pass through SaturatingAdd, which relies on the stored ticks being in range
 * already. Zone conversions ask SystemTimeZone for an offset in seconds and add or subtract it,
 * and Now is UtcNow passed through ToLocalTime. The replaceable UTC clock is the only state shared
 * between values.
 */
#include "platform/datetime/DateTime.h"

#include <cmath>
#include <limits>

#include "platform/datetime/SystemTimeZone.h"

namespace Platform {

namespace {

namespace chr = std::chrono;

// 719162 days, the shift between this count, which starts at 0001-01-01, and the day count of
// std::chrono, which starts at 1970-01-01.
constexpr std::int64_t DAYS_BEFORE_UNIX_EPOCH = DateTime::UNIX_EPOCH_TICKS / DateTime::TICKS_PER_DAY;

chr::year_month_day Civil(std::int64_t ticks) {
    // Ticks are never negative here, so the division rounds down to the whole day. Tick 0 gives
    // day -719162, which is 0001-01-01.
    const std::int64_t days = ticks / DateTime::TICKS_PER_DAY - DAYS_BEFORE_UNIX_EPOCH;
    return chr::year_month_day{chr::sys_days{chr::days{days}}};
}

std::int64_t TickOfDay(std::int64_t ticks) {
    return ticks % DateTime::TICKS_PER_DAY;
}

// Adds without leaving the range: ticks is inside it, so neither bound computation overflows.
std::int64_t SaturatingAdd(std::int64_t ticks, std::int64_t delta) {
    if (delta > DateTime::MAX_TICKS - ticks) return DateTime::MAX_TICKS;
    if (delta < -ticks) return 0;
    return ticks + delta;
}

// A double count of units as ticks, rounded to the nearest and clamped to what int64 holds.
std::int64_t ToTicks(double units, double ticksPerUnit) {
    const double ticks = std::round(units * ticksPerUnit);
    constexpr double LIMIT = 9.2e18;  // just inside int64
    // Casting a double that int64 cannot hold is undefined, so the extremes are returned instead;
    // SaturatingAdd then stops them at the ends of the range.
    if (ticks >= LIMIT) return std::numeric_limits<std::int64_t>::max();
    if (ticks <= -LIMIT) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(ticks);
}

}  // namespace

std::optional<DateTime> DateTime::FromTicks(std::int64_t ticks, DateTimeKind kind) {
    if (ticks < 0 || ticks > MAX_TICKS) return std::nullopt;
    return DateTime(ticks, kind);
}

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                                            DateTimeKind kind) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
    const chr::year_month_day date{chr::year{year}, chr::month{static_cast<unsigned>(month)},
                                   chr::day{static_cast<unsigned>(day)}};
    // Catches days the month lacks, such as 31 April or 29 February 2023, which pass the plain
    // range test above.
    if (!date.ok()) return std::nullopt;
    const std::int64_t days = chr::sys_days{date}.time_since_epoch().count() + DAYS_BEFORE_UNIX_EPOCH;
    const std::int64_t seconds = (std::int64_t{hour} * 60 + minute) * 60 + second;
    return DateTime(days * TICKS_PER_DAY + seconds * TICKS_PER_SECOND, kind);
}

DateTime DateTime::FromUnixSeconds(std::int64_t seconds) {
    // The bounds are compared in seconds because multiplying an arbitrary input by
    // TICKS_PER_SECOND could overflow.
    constexpr std::int64_t LOWEST = -UNIX_EPOCH_TICKS / TICKS_PER_SECOND;
    constexpr std::int64_t HIGHEST = (MAX_TICKS - UNIX_EPOCH_TICKS) / TICKS_PER_SECOND;
    if (seconds < LOWEST) return DateTime(0, DateTimeKind::Utc);
    if (seconds > HIGHEST) return DateTime(MAX_TICKS, DateTimeKind::Utc);
    return DateTime(UNIX_EPOCH_TICKS + seconds * TICKS_PER_SECOND, DateTimeKind::Utc);
}

namespace {
DateTime::UtcClock& InstalledUtcClock() {
    // A local static is built on first use, so the clock can be set or read even while other
    // files' statics are still being initialised.
    static DateTime::UtcClock clock;
    return clock;
}
}  // namespace

void DateTime::SetUtcClock(UtcClock clock) { InstalledUtcClock() = std::move(clock); }

DateTime DateTime::UtcNow() {
    // Only the ticks of the installed clock's answer are used; its kind is ignored and the result
    // is marked UTC.
    if (const auto& clock = InstalledUtcClock()) return DateTime(clock().Ticks(), DateTimeKind::Utc);
    const auto sinceEpoch = chr::floor<Duration>(chr::system_clock::now().time_since_epoch());
    return DateTime(SaturatingAdd(UNIX_EPOCH_TICKS, sinceEpoch.count()), DateTimeKind::Utc);
}

DateTime DateTime::Now() {
    return UtcNow().ToLocalTime();
}

int DateTime::Year() const {
    return static_cast<int>(Civil(m_Ticks).year());
}
int DateTime::Month() const {
    return static_cast<int>(static_cast<unsigned>(Civil(m_Ticks).month()));
}
int DateTime::Day() const {
    return static_cast<int>(static_cast<unsigned>(Civil(m_Ticks).day()));
}
int DateTime::Hour() const {
    return static_cast<int>(TickOfDay(m_Ticks) / (3600 * TICKS_PER_SECOND));
}
int DateTime::Minute() const {
    // Minutes since midnight, less the whole hours: 13:45 is minute 825, and 825 % 60 is 45.
    return static_cast<int>(TickOfDay(m_Ticks) / (60 * TICKS_PER_SECOND) % 60);
}
int DateTime::Second() const {
    return static_cast<int>(TickOfDay(m_Ticks) / TICKS_PER_SECOND % 60);
}
int DateTime::Millisecond() const {
    return static_cast<int>(m_Ticks % TICKS_PER_SECOND / 10'000);
}

DateTime DateTime::Date() const {
    return DateTime(m_Ticks - TickOfDay(m_Ticks), m_Kind);
}
DateTime::Duration DateTime::TimeOfDay() const {
    return Duration(TickOfDay(m_Ticks));
}

std::int64_t DateTime::ToUnixSeconds() const {
    const std::int64_t sinceEpoch = ToUniversalTime().m_Ticks - UNIX_EPOCH_TICKS;
    std::int64_t seconds = sinceEpoch / TICKS_PER_SECOND;
    // Integer division drops toward zero, so times before 1970 need a step down. Half a second
    // before the epoch is -5,000,000 ticks: the quotient is 0, the remainder is negative, and the
    // result is -1.
    if (sinceEpoch % TICKS_PER_SECOND < 0) --seconds;
    return seconds;
}

DateTime DateTime::AddTicks(std::int64_t ticks) const {
    return DateTime(SaturatingAdd(m_Ticks, ticks), m_Kind);
}

DateTime DateTime::AddSeconds(double seconds) const {
    // NaN fails both limit comparisons in ToTicks and would reach the cast to int64.
    if (std::isnan(seconds)) return *this;
    return AddTicks(ToTicks(seconds, static_cast<double>(TICKS_PER_SECOND)));
}

DateTime DateTime::AddDays(double days) const {
    if (std::isnan(days)) return *this;
    return AddTicks(ToTicks(days, static_cast<double>(TICKS_PER_DAY)));
}

DateTime DateTime::operator-(Duration d) const {
    // Negating the lowest int64 would overflow; taking it away goes past the end of the range anyway.
    if (d.count() == std::numeric_limits<std::int64_t>::min()) return DateTime(MAX_TICKS, m_Kind);
    return AddTicks(-d.count());
}

DateTime DateTime::ToLocalTime() const {
    if (m_Kind == DateTimeKind::Local) return *this;
    const std::int64_t offset = SystemTimeZone::OffsetAtUtc(m_Ticks);
    DateTime local(SaturatingAdd(m_Ticks, offset * TICKS_PER_SECOND), DateTimeKind::Local);
    // Set only when the default reading would give a different offset and the other reading gives
    // the true one. Say clocks go back from +02:00 to +01:00 at 01:00 UTC: 00:30 and 01:30 UTC
    // both become 02:30 local. The default reading is +01:00, so the flag is set for 00:30 and
    // stays clear for 01:30.
    local.m_OtherTwin = SystemTimeZone::OffsetOfLocal(local.m_Ticks) != offset &&
                        SystemTimeZone::OffsetOfLocal(local.m_Ticks, true) == offset;
    return local;
}

DateTime DateTime::ToUniversalTime() const {
    if (m_Kind == DateTimeKind::Utc) return *this;
    const std::int64_t offset = SystemTimeZone::OffsetOfLocal(m_Ticks, m_OtherTwin);
    return DateTime(SaturatingAdd(m_Ticks, -offset * TICKS_PER_SECOND), DateTimeKind::Utc);
}

}  // namespace Platform
