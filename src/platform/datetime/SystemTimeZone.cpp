#include "platform/datetime/SystemTimeZone.h"

#include <ctime>

#include "platform/datetime/DateTime.h"

namespace Platform::SystemTimeZone {

namespace {

struct ZoneAt {
    std::int64_t offset = 0;  // seconds east of UTC
    bool daylight = false;
};

ZoneAt At(std::int64_t utcTicks) {
    std::int64_t seconds = (utcTicks - DateTime::UNIX_EPOCH_TICKS) / DateTime::TICKS_PER_SECOND;
    if ((utcTicks - DateTime::UNIX_EPOCH_TICKS) % DateTime::TICKS_PER_SECOND < 0) --seconds;  // round down
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm parts{};
    if (localtime_r(&t, &parts) == nullptr) return {};
    return {parts.tm_gmtoff, parts.tm_isdst > 0};
}

}  // namespace

std::int64_t OffsetAtUtc(std::int64_t utcTicks) {
    return At(utcTicks).offset;
}

std::int64_t OffsetOfLocal(std::int64_t localTicks, bool otherTwin) {
    // The offsets in force a day either side cover any single change near this wall-clock time
    // (no zone changes twice in two days, and no offset exceeds a day). Each is a solution when
    // the instant it gives really has that offset: two solutions when the clocks went back,
    // none when they went forward.
    const std::int64_t before = At(localTicks - DateTime::TICKS_PER_DAY).offset;
    const std::int64_t after = At(localTicks + DateTime::TICKS_PER_DAY).offset;
    const ZoneAt atBefore = At(localTicks - before * DateTime::TICKS_PER_SECOND);
    const ZoneAt atAfter = At(localTicks - after * DateTime::TICKS_PER_SECOND);
    const bool beforeFits = atBefore.offset == before;
    const bool afterFits = atAfter.offset == after;
    if (beforeFits && afterFits && before != after) {
        const bool afterIsStandard = atBefore.daylight && !atAfter.daylight;
        return afterIsStandard != otherTwin ? after : before;
    }
    if (beforeFits) return before;
    if (afterFits) return after;
    return before;
}

}  // namespace Platform::SystemTimeZone
