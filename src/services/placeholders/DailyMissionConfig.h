/*
 * Holds the settings of one mission as a plain record and, beside it, the description that pairs
 * each field with a text name, so a new field needs a Member line as well.
 */
#pragma once
// One daily mission as authored in the services configuration. This game runs no daily missions.

#include <cstdint>
#include <string>

#include "platform/json/RecordFields.h"

struct DailyMissionConfig {
    std::string KeyName;
    // Progress counts as done once it is equal to or above this, so at the default 0 a mission is
    // done with no progress.
    std::int32_t ConditionValue = 0;  // the target
    bool IsCanSkip = false;
    std::int32_t RewardEarn = 0;
    std::int32_t SkipCost = 0;
};

template <>
struct Records::Description<DailyMissionConfig> {
    static const RecordType<DailyMissionConfig>& Get() {
        using T = DailyMissionConfig;
        static const RecordType<T> type{"DailyMissionConfig",
                                        {
                                            Member("KeyName", &T::KeyName),
                                            Member("ConditionValue", &T::ConditionValue),
                                            Member("IsCanSkip", &T::IsCanSkip),
                                            Member("RewardEarn", &T::RewardEarn),
                                            Member("SkipCost", &T::SkipCost),
                                        }};
        return type;
    }
};
