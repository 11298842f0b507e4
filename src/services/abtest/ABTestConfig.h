#pragma once
// One AB test as authored in the services configuration: its key (also its storage key and its
// analytics event name), one name per group, each group's relative weight, and its switches.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/json/RecordFields.h"

struct ABTestConfig {
    std::string KeyName;
    bool IsActive = false;          // installations are assigned to groups
    bool IsOnlyNewInstall = false;  // only on the first run of an installation
    bool IsOverride = false;        // carried, without effect on the assignment
    std::vector<std::string> ListEventsAB;   // group names, in group-index order
    std::vector<std::int32_t> ListRandomRatio;  // one weight per group
    std::int32_t DefaultValue = 0;  // the group read when nothing is stored
    bool IsForceValue = false;      // every installation gets ForceValue
    std::int32_t ForceValue = 0;    // a valid group index
};

template <>
struct Records::Description<ABTestConfig> {
    static const RecordType<ABTestConfig>& Get() {
        static const RecordType<ABTestConfig> type{
            "ABTestConfig",
            {
                Member("KeyName", &ABTestConfig::KeyName),
                Member("IsActive", &ABTestConfig::IsActive),
                Member("IsOnlyNewInstall", &ABTestConfig::IsOnlyNewInstall),
                Member("IsOverride", &ABTestConfig::IsOverride),
                Member("ListEventsAB", &ABTestConfig::ListEventsAB),
                Member("ListRandomRatio", &ABTestConfig::ListRandomRatio),
                Member("DefaultValue", &ABTestConfig::DefaultValue),
                Member("IsForceValue", &ABTestConfig::IsForceValue),
                Member("ForceValue", &ABTestConfig::ForceValue),
            }};
        return type;
    }
};
