/*
 * Keeps two counters from stored tick texts: one of distinct local dates on which it was updated,
 * one of the days elapsed since the first update. Each update reads the stored state, replaces
 * damaged values, works out both counters against the current time and writes them back.
 */
#include "services/analytics/RetentionModule.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <string>

#include "platform/scene/Log.h"

namespace ZEQ {

namespace {

// A plain decimal without sign within the date range; anything else is damaged.
std::optional<std::int64_t> ParseTicks(const std::string& text) {
    // Unsigned, so from_chars refuses a minus sign.
    std::uint64_t ticks = 0;
    const auto* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, ticks);
    // The whole text must be consumed: "12x" stops early and an empty text yields an error, so
    // both are rejected.
    if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
    if (ticks > static_cast<std::uint64_t>(Platform::DateTime::MAX_TICKS)) return std::nullopt;
    return static_cast<std::int64_t>(ticks);
}

}  // namespace

// Only logs and preserves the bad text; the caller stores the replacement.
void RetentionModule::ReportDamaged(const char* key, const std::string& text, const std::string& seededText) {
    const std::string damagedKey = std::string(key) + IDataService::DAMAGED_SUFFIX;
    // The first damaged text is the one worth looking at later; a repeat does not replace it.
    const bool first = !m_Data->HasKey(damagedKey);
    if (first) m_Data->SetString(damagedKey, text);
    Engine::Log::Error(std::string("RetentionModule: \"") + key + "\" is not a tick count (\"" + text +
                       "\"); seeded again with " + seededText +
                       (first ? ", the damaged text is kept under \"" + damagedKey + "\"" : ""));
}

// A missing counter reads as 1, and a stored 0 or -3 is also taken as 1. The store itself is
// corrected when UpdateTimeNow writes the counters back.
std::int32_t RetentionModule::ReadCounter(const char* key) {
    const std::int32_t value = m_Data->GetInt(key, 1);
    if (value >= 1) return value;
    Engine::Log::Error(std::string("RetentionModule: \"") + key + "\" holds " + std::to_string(value) +
                       ", below 1; it counts as 1");
    return 1;
}

bool RetentionModule::UpdateTimeNow() {
    const Platform::DateTime now = m_Time->GetTimeNowToLocal();
    const std::string nowText = std::to_string(now.Ticks());

    // Both start as now, so a first run finds no date change and zero elapsed days.
    std::int64_t first = now.Ticks();
    std::int64_t last = now.Ticks();
    std::int32_t storedCountDay = ReadCounter(COUNT_DAY_KEY);
    if (m_Data->HasKey(FIRST_TIME_KEY)) {
        const std::string firstText = m_Data->GetString(FIRST_TIME_KEY, nowText);
        // A missing last time falls back to now, which adds no date in this update.
        const std::string lastText = m_Data->GetString(LAST_TIME_KEY, nowText);
        if (const auto parsed = ParseTicks(lastText)) {
            last = *parsed;
        } else {
            ReportDamaged(LAST_TIME_KEY, lastText, "now");
            m_Data->SetString(LAST_TIME_KEY, nowText);
        }
        if (const auto parsed = ParseTicks(firstText)) {
            first = *parsed;
        } else {
            // Dated back so the whole days since it give the stored CountDay again (no earlier
            // than the first representable day).
            const std::int64_t daysBack = std::min<std::int64_t>(storedCountDay - 1, now.Ticks() / Platform::DateTime::TICKS_PER_DAY);
            // A stored CountDay of 5 gives daysBack 4, and the division below then finds 4 whole
            // days and yields 5 again.
            first = now.Ticks() - daysBack * Platform::DateTime::TICKS_PER_DAY;
            ReportDamaged(FIRST_TIME_KEY, firstText, "the stored CountDay days before now");
            m_Data->SetString(FIRST_TIME_KEY, std::to_string(first));
        }
    } else {
        m_Data->SetString(FIRST_TIME_KEY, nowText);
        m_Data->SetString(LAST_TIME_KEY, nowText);
    }
    m_FirstTime = Platform::DateTime(first, Platform::DateTimeKind::Local);
    m_LastTime = Platform::DateTime(last, Platform::DateTimeKind::Local);

    m_CountDate = ReadCounter(COUNT_DATE_KEY);
    m_CountDay = storedCountDay;
    // Any differing date adds exactly one: a return after ten days counts once, and so does a
    // clock set back to an earlier date. At the top of the range the counter stays put instead of
    // overflowing.
    if (m_LastTime.Date() != now.Date() && m_CountDate < std::numeric_limits<std::int32_t>::max()) ++m_CountDate;
    // m_LastTime was filled before this write, so it still holds the previous update's time.
    m_Data->SetString(LAST_TIME_KEY, nowText);

    // Whole days, counted toward zero.
    const std::int64_t days = (now - m_FirstTime).count() / Platform::DateTime::TICKS_PER_DAY;
    // 47 hours give 1 whole day and CountDay 2. A clock 5 hours before the first time truncates to
    // 0 and gives 1; at 30 hours before, days is -1 and the stored count is kept.
    if (days >= 0) m_CountDay = static_cast<std::int32_t>(days + 1);

    m_Data->SetInt(COUNT_DATE_KEY, m_CountDate);
    m_Data->SetInt(COUNT_DAY_KEY, m_CountDay);
    return true;
}

}  // namespace ZEQ
