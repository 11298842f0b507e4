#pragma once
// Daily missions: progress towards a target per mission, a reward to claim, reset once a day.

#include <cstdint>
#include <string>
#include <vector>

#include "services/placeholders/DailyMissionConfig.h"

namespace ZEQ {

class IDailyMissionService {
public:
    virtual ~IDailyMissionService() = default;

    virtual void SetConfig(const std::vector<DailyMissionConfig>& configs) = 0;
    virtual void AddValue(const std::string& keyName, int value) = 0;
    virtual void SetValue(const std::string& keyName, int value) = 0;
    virtual void SetValueIfHigher(const std::string& keyName, int value) = 0;
    virtual int GetValue(const std::string& keyName) = 0;
    virtual int GetConditionValue(const std::string& keyName) = 0;
    virtual bool IsProgressDone(const std::string& keyName) = 0;
    virtual bool IsClaimedReward(const std::string& keyName) = 0;
    virtual bool IsRewardUnClaim(const std::string& keyName) = 0;  // done and not claimed
    virtual void ClaimReward(const std::string& keyName) = 0;
    virtual int GetReward(const std::string& keyName) = 0;
    virtual int GetSkipCost(const std::string& keyName) = 0;
    virtual bool IsCanSkip(const std::string& keyName) = 0;
    virtual std::uint32_t GetSecondsRemainTime() = 0;  // until the next 04:00 local time
    virtual void SaveData() = 0;
};

}  // namespace ZEQ
