#include "game/records/PlayerSecret.h"

#include <algorithm>
#include <limits>

namespace {

// A stored record may hold any 32-bit value; sums stop at the ends instead of overflowing.
std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

std::int32_t PlayerSecret::LevelName() const { return SaturatingAdd(level, 1); }

void PlayerSecret::CheckResetNumberInterShow() { CheckResetNumberInterShow(Platform::DateTime::Now()); }

void PlayerSecret::CheckResetNumberInterShow(const Platform::DateTime& today) {
    const Platform::DateTime date = today.Date();
    // Equality, not order: a clock set back to an earlier day starts a new count too.
    if (date.Ticks() == currentInterShowDate.Ticks()) return;
    currentInterShowDate = date;
    numberInterShow = 0;
}

void PlayerSecret::IncreaseNumberInterShow(std::int32_t value) {
    IncreaseNumberInterShow(value, Platform::DateTime::Now());
}

void PlayerSecret::IncreaseNumberInterShow(std::int32_t value, const Platform::DateTime& today) {
    CheckResetNumberInterShow(today);
    numberInterShow = SaturatingAdd(numberInterShow, value);
}

std::int32_t PlayerSecret::GetNumberInterShow() { return GetNumberInterShow(Platform::DateTime::Now()); }

std::int32_t PlayerSecret::GetNumberInterShow(const Platform::DateTime& today) {
    CheckResetNumberInterShow(today);
    return numberInterShow;
}
