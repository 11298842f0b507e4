/*
 * Spells an AdsEnum for log lines; the switch has no default, so a value cast from 7 comes out as
 * "7".
 */
#include "services/ads/AdsEnum.h"

namespace ZEQ {

std::string AdsEnumName(AdsEnum kind) {
    switch (kind) {
        case AdsEnum::BANNER_TOP: return "BANNER_TOP";
        case AdsEnum::BANNER_BOTTOM: return "BANNER_BOTTOM";
        case AdsEnum::INTERSTITIAL: return "INTERSTITIAL";
        case AdsEnum::REWARD: return "REWARD";
    }
    return std::to_string(static_cast<std::int32_t>(kind));
}

}  // namespace ZEQ
