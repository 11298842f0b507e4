#pragma once
// Advertisement kinds. Values 0 and 1 are both banners for every service: services recognise a
// banner as a value below INTERSTITIAL.

#include <cstdint>
#include <string>

namespace ZEQ {

enum class AdsEnum : std::int32_t {
    BANNER_TOP = 0,
    BANNER_BOTTOM = 1,  // the one the game uses
    INTERSTITIAL = 2,   // full screen, can be closed
    REWARD = 3,         // full screen, grants a reward when watched to the end
};

constexpr bool IsBanner(AdsEnum kind) { return static_cast<std::int32_t>(kind) < static_cast<std::int32_t>(AdsEnum::INTERSTITIAL); }

// The kind's name as log lines write it ("INTERSTITIAL"); a value outside the kinds as its number.
std::string AdsEnumName(AdsEnum kind);

}  // namespace ZEQ
