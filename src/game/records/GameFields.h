/*
 * Describes the run-time switches to the record machinery as a name and a member pointer per
 * entry, so generic code can reach them without knowing the struct. Get() hands out one shared
 * description, built on the first call. The two table entries are shared pointers to records whose
 * own descriptions come from the included headers. The last entry is a method, so its value is
 * worked out at each read rather than held.
 */
#pragma once
// The field description of the run-time switches record. Kept apart from Game.h so that readers
// of the switches do not pull in the JSON machinery and the two tables.

#include "game/records/DifficultyConfig.h"
#include "game/records/Game.h"
#include "game/records/InterDelayConfig.h"
#include "platform/json/RecordFields.h"

template <>
struct Records::Description<ZEQ::Game> {
    static const RecordType<ZEQ::Game>& Get() {
        using ZEQ::Game;
        // delayInterstitial and DelayInterstitial differ only in the case of one letter: the first
        // is the stored setting, the second the gap in force. With the automatic increase on and
        // no table, the field can hold 60 while the property gives 30. With the increase on, the
        // getter also runs PlayerSecret's daily reset, so reading it can change that record.
        static const RecordType<Game> type{
            "Game",
            {
                Member("isInterFallbackForReward", &Game::isInterFallbackForReward),
                Member("isFailShowRewardCount", &Game::isFailShowRewardCount),
                Member("isGiveRewardInShowFullAdsCallback", &Game::isGiveRewardInShowFullAdsCallback),
                Member("isTutorial", &Game::isTutorial),
                Member("constNumberTypeBall", &Game::constNumberTypeBall),
                Member("delayInterstitial", &Game::delayInterstitial),
                Member("difficultyVersion", &Game::difficultyVersion),
                Member("isHaveAutoIncreaseDelayInter", &Game::isHaveAutoIncreaseDelayInter),
                Member("interDelayConfig", &Game::interDelayConfig),
                Member("isHaveTubeCompleteConfetti", &Game::isHaveTubeCompleteConfetti),
                Member("isHaveTubeTintOnSelect", &Game::isHaveTubeTintOnSelect),
                Member("isHaveBounceBall", &Game::isHaveBounceBall),
                Member("isHaveRewardAdPlusOneTube", &Game::isHaveRewardAdPlusOneTube),
                Member("difficultyConfigVersion", &Game::difficultyConfigVersion),
                Member("isHaveRewardAdRemoveOneTypeBall", &Game::isHaveRewardAdRemoveOneTypeBall),
                Member("isHaveRewardAdAddShortTube", &Game::isHaveRewardAdAddShortTube),
                Member("ballColorVersion", &Game::ballColorVersion),
                Member("backgroundVersion", &Game::backgroundVersion),
                Member("isGameHaveNoRule", &Game::isGameHaveNoRule),
                Member("isBackgroundRandomColor", &Game::isBackgroundRandomColor),
                Member("isHaveHighlightValidMove", &Game::isHaveHighlightValidMove),
                Member("isNoRule", &Game::isNoRule),
                Property("DelayInterstitial", &Game::DelayInterstitial),
            }};
        return type;
    }
};
