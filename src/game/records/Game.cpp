#include "game/records/Game.h"

#include "framework/Pool.h"
#include "game/records/InterDelayConfig.h"
#include "game/records/PlayerSecret.h"

namespace ZEQ {

float Game::DelayInterstitial() const {
    if (!isHaveAutoIncreaseDelayInter) return delayInterstitial;
    const std::int32_t shownToday = Pool::Get<PlayerSecret>()->GetNumberInterShow();
    // Without a table every step is off, which leaves the floor.
    return interDelayConfig ? InterstitialGapForCount(*interDelayConfig, shownToday) : 30.0f;
}

}  // namespace ZEQ
