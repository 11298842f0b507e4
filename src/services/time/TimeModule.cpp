/*
 * Splits a total of seconds into days, hours, minutes and seconds, and joins the parts as clock
 * text. SetTotalSeconds computes the parts once; the two string methods only choose which of them
 * to print, so they reflect the last total set.
 */
#include "services/time/TimeModule.h"

#include <cstdlib>
#include <initializer_list>

namespace ZEQ {

namespace {

// At least two digits; a negative part keeps its sign in front.
std::string TwoDigits(int value) {
    // Widened first, because the absolute value of the smallest int does not fit in an int.
    std::string digits = std::to_string(std::abs(static_cast<long long>(value)));
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    return value < 0 ? "-" + digits : digits;
}

std::string Join(std::initializer_list<int> parts, const char* separator) {
    std::string out;
    for (int part : parts) {
        // TwoDigits never returns an empty string, so out is empty only before the first part.
        if (!out.empty()) out += separator;
        out += TwoDigits(part);
    }
    return out;
}

}  // namespace

void TimeModule::SetTotalSeconds(int seconds) {
    // Integer division truncates toward zero, as the parts are defined.
    m_TotalSeconds = seconds;
    m_Days = seconds / 86400;
    // For 90061 s there are 25 full hours and 1 day, leaving 25 - 24 = 1 hour; the whole reads
    // "01:01:01:01".
    m_Hours = seconds / 3600 - 24 * m_Days;
    m_Minutes = seconds % 3600 / 60;
    m_Seconds = seconds % 60;
}

std::string TimeModule::GetTimeString(bool withSpace) {
    const char* separator = withSpace ? SPLIT_WITH_SPACE : SPLIT;
    if (m_Days >= 1) return Join({m_Days, m_Hours, m_Minutes, m_Seconds}, separator);
    if (m_Hours >= 1) return Join({m_Hours, m_Minutes, m_Seconds}, separator);
    if (m_Minutes >= 1) return Join({m_Minutes, m_Seconds}, separator);
    return Join({m_Seconds}, separator);
}

std::string TimeModule::GetTimeStringMin3(bool withSpace) const {
    const char* separator = withSpace ? SPLIT_WITH_SPACE : SPLIT;
    if (m_Days >= 1) return Join({m_Days, m_Hours, m_Minutes, m_Seconds}, separator);
    return Join({m_Hours, m_Minutes, m_Seconds}, separator);
}

}  // namespace ZEQ
