// The ISO 8601 text of the JSON records and the invariant text of log lines.

#include <cstdio>
#include <ostream>

#include "platform/datetime/DateTime.h"
#include "platform/datetime/SystemTimeZone.h"

namespace Platform {

namespace {

constexpr int FRACTION_DIGITS = 7;  // one tick is the seventh decimal of a second
constexpr int MAX_OFFSET_MINUTES = 14 * 60;

// Reads exactly count decimal digits at text[at], advancing at.
std::optional<int> Digits(std::string_view text, std::size_t& at, int count) {
    // The length is tested once up front, so the loop cannot read past the end. After a bad digit,
    // at has already moved, so a caller has to give up rather than try again from there.
    if (text.size() < at + static_cast<std::size_t>(count)) return std::nullopt;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char c = text[at++];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Consumes c if it is next; on a mismatch or at the end of the text, at stays where it was.
bool Expect(std::string_view text, std::size_t& at, char c) {
    if (at >= text.size() || text[at] != c) return false;
    ++at;
    return true;
}

}  // namespace

std::string DateTime::ToIsoString() const {
    char buffer[48];
    int length = std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d", Year(), Month(), Day(),
                               Hour(), Minute(), Second());
    std::string text(buffer, static_cast<std::size_t>(length));

    if (std::int64_t fraction = m_Ticks % TICKS_PER_SECOND; fraction != 0) {
        int digits = FRACTION_DIGITS;
        // Each trailing zero removed also narrows the field, and the print below pads back to that
        // width. For 0.05 s the fraction is 500000: five zeros go, leaving 5 with two digits,
        // printed as ".05". The loop ends because the fraction is not zero.
        while (fraction % 10 == 0) {
            fraction /= 10;
            --digits;
        }
        length = std::snprintf(buffer, sizeof buffer, ".%0*lld", digits, static_cast<long long>(fraction));
        text.append(buffer, static_cast<std::size_t>(length));
    }

    if (m_Kind == DateTimeKind::Utc) {
        text += 'Z';
    } else if (m_Kind == DateTimeKind::Local) {
        // Whole minutes: the text has no seconds field (only old local mean times have seconds).
        const std::int64_t minutes = SystemTimeZone::OffsetOfLocal(m_Ticks, m_OtherTwin) / 60;
        // The sign is printed separately, so hours and minutes are both taken from the magnitude:
        // -210 gives "-03:30". Dividing -30 directly would give hour 0 and lose the sign.
        const std::int64_t magnitude = minutes < 0 ? -minutes : minutes;
        length =
            std::snprintf(buffer, sizeof buffer, "%c%02lld:%02lld", minutes < 0 ? '-' : '+',
                          static_cast<long long>(magnitude / 60), static_cast<long long>(magnitude % 60));
        text.append(buffer, static_cast<std::size_t>(length));
    }
    return text;
}

std::optional<DateTime> DateTime::ParseIso(std::string_view text) {
    // One position runs through the whole text. Each step either moves it past what it read or
    // ends the parse, so later steps may assume the earlier fields are present.
    std::size_t at = 0;
    const auto year = Digits(text, at, 4);
    if (!year || !Expect(text, at, '-')) return std::nullopt;
    const auto month = Digits(text, at, 2);
    if (!month || !Expect(text, at, '-')) return std::nullopt;
    const auto day = Digits(text, at, 2);
    if (!day || !Expect(text, at, 'T')) return std::nullopt;
    const auto hour = Digits(text, at, 2);
    if (!hour || !Expect(text, at, ':')) return std::nullopt;
    const auto minute = Digits(text, at, 2);
    if (!minute || !Expect(text, at, ':')) return std::nullopt;
    const auto second = Digits(text, at, 2);
    if (!second) return std::nullopt;

    // So far only the shape is known; this rejects impossible values such as month 13 or 30
    // February.
    auto value = FromParts(*year, *month, *day, *hour, *minute, *second);
    if (!value) return std::nullopt;

    if (at < text.size() && text[at] == '.') {
        ++at;
        std::int64_t fraction = 0;
        int digits = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            // An eighth digit is refused rather than rounded, which also keeps fraction below one
            // second.
            if (++digits > FRACTION_DIGITS) return std::nullopt;
            fraction = fraction * 10 + (text[at++] - '0');
        }
        if (digits == 0) return std::nullopt;
        // Scales the digits read up to ticks: ".25" is read as 25 with two digits, and five more
        // factors of ten make 2,500,000.
        for (int i = digits; i < FRACTION_DIGITS; ++i) fraction *= 10;
        value = DateTime(value->m_Ticks + fraction);  // below a second: stays within the day
    }

    // With no zone the value keeps the unspecified kind that FromParts gave it.
    if (at == text.size()) return value;
    const char zone = text[at++];
    if (zone == 'Z') {
        if (at != text.size()) return std::nullopt;
        return DateTime(value->m_Ticks, DateTimeKind::Utc);
    }
    if (zone != '+' && zone != '-') return std::nullopt;
    const auto offsetHours = Digits(text, at, 2);
    if (!offsetHours || !Expect(text, at, ':')) return std::nullopt;
    const auto offsetMinutes = Digits(text, at, 2);
    // Minutes need their own limit: "01:75" adds up to 135, which the total check below would
    // accept.
    if (!offsetMinutes || at != text.size() || *offsetMinutes > 59) return std::nullopt;
    const int offset = *offsetHours * 60 + *offsetMinutes;
    if (offset > MAX_OFFSET_MINUTES) return std::nullopt;

    // A positive offset is ahead of UTC and is taken away: 12:00+02:00 is 10:00 UTC.
    const std::int64_t utc = value->m_Ticks - (zone == '-' ? -offset : offset) * 60 * TICKS_PER_SECOND;
    // FromTicks reports a result outside the range, while the constructor would clamp it to a
    // different instant. 0001-01-01T00:00:00+01:00 ends here.
    const auto instant = FromTicks(utc, DateTimeKind::Utc);
    if (!instant) return std::nullopt;  // the instant itself lies outside the range
    // The value is expressed in the system's zone, so the offset written in the text is not kept,
    // only its instant.
    return instant->ToLocalTime();
}

std::string DateTime::ToString() const {
    char buffer[32];
    const int length = std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d %02d:%02d:%02d", Month(), Day(),
                                     Year(), Hour(), Minute(), Second());
    return std::string(buffer, static_cast<std::size_t>(length));
}

std::ostream& operator<<(std::ostream& out, const DateTime& value) {
    return out << value.ToIsoString();
}

}  // namespace Platform
