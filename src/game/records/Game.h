#pragma once
// The run-time switches of this run: game variants turned on by the AB tests and the developer
// tools, the colour-count override and the interstitial spacing. One shared instance, reached
// through Pool::Get<Game>(); never stored, so every run starts from these values. Readers fetch
// it when they need a value, so a switch changed during play counts at the next check.

#include <cstdint>
#include <memory>

struct InterDelayConfig;
struct DifficultyConfig;

namespace ZEQ {

struct Game {
    bool isInterFallbackForReward = true;
    std::int32_t isFailShowRewardCount = 0;
    bool isGiveRewardInShowFullAdsCallback = false;
    bool isTutorial = false;
    std::int32_t constNumberTypeBall = 0;  // when not 0, the colour count of every generated level
    float delayInterstitial = 60.0f;       // seconds between interstitials without the pacing table
    std::int32_t difficultyVersion = 0;
    bool isHaveAutoIncreaseDelayInter = false;
    std::shared_ptr<InterDelayConfig> interDelayConfig;
    bool isHaveTubeCompleteConfetti = false;
    bool isHaveTubeTintOnSelect = false;
    bool isHaveBounceBall = false;
    bool isHaveRewardAdPlusOneTube = false;
    std::shared_ptr<DifficultyConfig> difficultyConfigVersion;
    bool isHaveRewardAdRemoveOneTypeBall = false;
    bool isHaveRewardAdAddShortTube = false;
    std::int32_t ballColorVersion = 0;  // 2 selects the second ball-picture list
    std::int32_t backgroundVersion = 0;
    bool isGameHaveNoRule = false;  // any ball may go on any tube that is not full
    bool isBackgroundRandomColor = false;
    bool isHaveHighlightValidMove = false;
    bool isNoRule = false;

    // Seconds between interstitials now in force: delayInterstitial, or with
    // isHaveAutoIncreaseDelayInter the step of interDelayConfig that the pool's PlayerSecret
    // has reached today (after its daily reset); 30 when no table is set.
    float DelayInterstitial() const;
};

}  // namespace ZEQ
