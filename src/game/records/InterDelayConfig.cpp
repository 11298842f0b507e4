/*
 * Turns today's interstitial count into a minimum gap by walking a short list of steps.
 */
#include "game/records/InterDelayConfig.h"

float InterstitialGapForCount(const InterDelayConfig& table, std::int32_t shownToday) {
    const struct {
        std::int32_t threshold;
        float seconds;
    } steps[] = {
        {table.inter120CountRequire, 120.0f},
        {table.inter90CountRequire, 90.0f},
        {table.inter60CountRequire, 60.0f},
        {table.inter45CountRequire, 45.0f},
    };
    // The longest gap comes first because the first match returns: with 45 from 3 and 90 from 6, a
    // count of 7 gives 90.
    for (const auto& step : steps)
        if (step.threshold != 0 && shownToday >= step.threshold) return step.seconds;
    return 30.0f;
}
