#pragma once
// An interstitial pacing table: the counts of interstitials shown today at which the minimum
// spacing between interstitials rises to 45, 60, 90 or 120 seconds. 0 switches a step off;
// 30 seconds is the floor, so inter30CountRequire is never consulted. Several versions exist;
// the AB tests put the one in force into Game.interDelayConfig.

#include <cstdint>

#include "platform/json/RecordFields.h"

struct InterDelayConfig {
    std::int32_t inter30CountRequire = 0;
    std::int32_t inter45CountRequire = 0;
    std::int32_t inter60CountRequire = 0;
    std::int32_t inter90CountRequire = 0;
    std::int32_t inter120CountRequire = 0;
};

template <>
struct Records::Description<InterDelayConfig> {
    static const RecordType<InterDelayConfig>& Get() {
        static const RecordType<InterDelayConfig> type{
            "InterDelayConfig",
            {
                Member("inter30CountRequire", &InterDelayConfig::inter30CountRequire),
                Member("inter45CountRequire", &InterDelayConfig::inter45CountRequire),
                Member("inter60CountRequire", &InterDelayConfig::inter60CountRequire),
                Member("inter90CountRequire", &InterDelayConfig::inter90CountRequire),
                Member("inter120CountRequire", &InterDelayConfig::inter120CountRequire),
            }};
        return type;
    }
};

// Seconds between interstitials after `shownToday` of them today: the highest step that is on
// and reached, checked from 120 down, else 30.
float InterstitialGapForCount(const InterDelayConfig& table, std::int32_t shownToday);
