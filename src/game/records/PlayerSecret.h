#pragma once
// The player's progress, stored as "PlayerData" when the app pauses or quits. One shared
// instance in the pool once the save-data controller has loaded it.
//
//   LevelName()                       level + 1, the number shown and used in analytics
//   CheckResetNumberInterShow()       the daily reset: a new local date (forward or back)
//                                     starts numberInterShow again from 0
//   IncreaseNumberInterShow(value)    the daily reset, then numberInterShow += value
//   GetNumberInterShow()              the daily reset, then numberInterShow
//
// Each of the last three also takes "today" explicitly, so tests need no clock; its time of day
// is dropped. Without it, today is the local date now.

#include <cstdint>

#include "platform/datetime/DateTime.h"
#include "platform/json/RecordFields.h"

struct PlayerSecret {
    std::int32_t version = 0;
    bool isNoAds = false;
    std::int32_t highScore = 0;
    std::int32_t level = 0;           // 0-based index of the current level
    std::int32_t levelFirstTime = 0;  // last level number whose first play was reported
    std::int32_t undoCount = -1;      // negative: no undos granted yet
    bool currentLevelAddOneTube = false;
    bool currentLevelRemoveOneTypeBall = false;
    std::int32_t numberInterShow = 0;          // interstitials requested today
    Platform::DateTime currentInterShowDate{};  // the local date numberInterShow belongs to

    std::int32_t LevelName() const;

    void CheckResetNumberInterShow();
    void CheckResetNumberInterShow(const Platform::DateTime& today);
    void IncreaseNumberInterShow(std::int32_t value);
    void IncreaseNumberInterShow(std::int32_t value, const Platform::DateTime& today);
    std::int32_t GetNumberInterShow();
    std::int32_t GetNumberInterShow(const Platform::DateTime& today);
};

template <>
struct Records::Description<PlayerSecret> {
    static const RecordType<PlayerSecret>& Get() {
        static const RecordType<PlayerSecret> type{
            "PlayerSecret",
            {
                Member("version", &PlayerSecret::version),
                Member("isNoAds", &PlayerSecret::isNoAds),
                Member("highScore", &PlayerSecret::highScore),
                Member("level", &PlayerSecret::level),
                Member("levelFirstTime", &PlayerSecret::levelFirstTime),
                Member("undoCount", &PlayerSecret::undoCount),
                Member("currentLevelAddOneTube", &PlayerSecret::currentLevelAddOneTube),
                Member("currentLevelRemoveOneTypeBall", &PlayerSecret::currentLevelRemoveOneTypeBall),
                Member("numberInterShow", &PlayerSecret::numberInterShow),
                Member("currentInterShowDate", &PlayerSecret::currentInterShowDate),
                Property("LevelName", &PlayerSecret::LevelName),
            }};
        return type;
    }
};
