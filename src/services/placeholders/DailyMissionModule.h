#pragma once
// Daily missions kept in a store: the progress of every configured mission under m_SaveKey, the
// day of the last reset under m_LastDayKey. Every per-mission operation except the three that only
// read the configuration first checks for a new day: once the local date differs from the last
// reset's date (whole dates, so a year boundary counts) and the hour is at least m_HourChangeDay,
// every mission starts again from zero.
//
// A mission key without a configuration is logged as an error and reads as zero or false; a
// write to it does nothing.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/storage/IDataService.h"
#include "platform/datetime/DateTime.h"
#include "services/placeholders/IDailyMissionService.h"

namespace ZEQ {

struct MissionData {
    std::string KeyName;
    std::int32_t Value = 0;  // progress
    bool IsClaimed = false;
    bool IsDone = false;
};

// The stored form of the mission map: records have no maps.
struct MissionDataList {
    std::vector<MissionData> Missions;
};

class DailyMissionModule final : public IDailyMissionService {
public:
    using Clock = std::function<Platform::DateTime()>;  // the local time now

    static constexpr int COUNTDOWN_HOUR = 4;

    DailyMissionModule(std::string saveKey, std::string lastDayKey, int hourChangeDay, std::shared_ptr<IDataService> data,
                       Clock now = &Platform::DateTime::Now);

    void SetConfig(const std::vector<DailyMissionConfig>& configs) override;
    void AddValue(const std::string& keyName, int value) override;
    void SetValue(const std::string& keyName, int value) override;
    void SetValueIfHigher(const std::string& keyName, int value) override;
    int GetValue(const std::string& keyName) override;
    int GetConditionValue(const std::string& keyName) override;
    bool IsProgressDone(const std::string& keyName) override;
    bool IsClaimedReward(const std::string& keyName) override;
    bool IsRewardUnClaim(const std::string& keyName) override;
    void ClaimReward(const std::string& keyName) override;
    int GetReward(const std::string& keyName) override;
    int GetSkipCost(const std::string& keyName) override;
    bool IsCanSkip(const std::string& keyName) override;
    std::uint32_t GetSecondsRemainTime() override;
    void SaveData() override;

private:
    void CheckNewDay();
    void ResetMissions();
    void WriteMissions();
    const DailyMissionConfig* FindConfig(const std::string& keyName) const;
    MissionData* FindMission(const std::string& keyName);  // after the new-day check

    std::string m_SaveKey;
    std::string m_LastDayKey;
    int m_HourChangeDay;
    std::shared_ptr<IDataService> m_Data;
    Clock m_Now;
    std::optional<Platform::DateTime> m_LastDay;
    std::map<std::string, DailyMissionConfig> m_Configs;
    std::map<std::string, MissionData> m_MissionData;
};

}  // namespace ZEQ

template <>
struct Records::Description<ZEQ::MissionData> {
    static const RecordType<ZEQ::MissionData>& Get() {
        using T = ZEQ::MissionData;
        static const RecordType<T> type{"MissionData",
                                        {
                                            Member("KeyName", &T::KeyName),
                                            Member("Value", &T::Value),
                                            Member("IsClaimed", &T::IsClaimed),
                                            Member("IsDone", &T::IsDone),
                                        }};
        return type;
    }
};

template <>
struct Records::Description<ZEQ::MissionDataList> {
    static const RecordType<ZEQ::MissionDataList>& Get() {
        using T = ZEQ::MissionDataList;
        static const RecordType<T> type{"MissionDataList", {Member("Missions", &T::Missions)}};
        return type;
    }
};
