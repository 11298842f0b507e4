#include "services/analytics/RetentionModule.h"

#include <charconv>
#include <optional>
#include <string>

#include "platform/scene/Log.h"

namespace ZEQ {

namespace {

std::optional<std::int64_t> ParseTicks(const std::string& text) {
    std::int64_t ticks = 0;
    const auto* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, ticks);
    if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
    return ticks;
}

}  // namespace

bool RetentionModule::UpdateTimeNow() {
    const Platform::DateTime now = m_Time->GetTimeNowToLocal();
    const std::string nowText = std::to_string(now.Ticks());

    std::int64_t first = now.Ticks();
    std::int64_t last = now.Ticks();
    if (m_Data->HasKey(FIRST_TIME_KEY)) {
        const auto storedFirst = ParseTicks(m_Data->GetString(FIRST_TIME_KEY, nowText));
        const auto storedLast = ParseTicks(m_Data->GetString(LAST_TIME_KEY, nowText));
        if (!storedFirst || !storedLast) {
            Engine::Log::Error("RetentionModule: a stored retention time is not a tick count; the counters are not updated");
            return false;
        }
        first = *storedFirst;
        last = *storedLast;
    } else {
        m_Data->SetString(FIRST_TIME_KEY, nowText);
        m_Data->SetString(LAST_TIME_KEY, nowText);
    }
    m_FirstTime = Platform::DateTime(first, Platform::DateTimeKind::Local);
    m_LastTime = Platform::DateTime(last, Platform::DateTimeKind::Local);

    m_CountDate = m_Data->GetInt(COUNT_DATE_KEY, 1);
    m_CountDay = m_Data->GetInt(COUNT_DAY_KEY, 1);
    if (m_LastTime.Date() != now.Date()) ++m_CountDate;
    m_Data->SetString(LAST_TIME_KEY, nowText);

    // Whole days, counted toward zero.
    const std::int64_t days = (now - m_FirstTime).count() / Platform::DateTime::TICKS_PER_DAY;
    if (days >= 0) m_CountDay = static_cast<std::int32_t>(days + 1);

    m_Data->SetInt(COUNT_DATE_KEY, m_CountDate);
    m_Data->SetInt(COUNT_DAY_KEY, m_CountDay);
    return true;
}

}  // namespace ZEQ
