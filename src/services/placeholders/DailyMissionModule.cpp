/*
 * Keeps mission settings and progress in two maps with the same string keys and writes progress to
 * the data service as one list. SetConfig has to run first, since lookups reject a key that has no
 * configuration. Progress calls go through FindMission, which may reset the whole map before it
 * looks up the entry. Changes to progress stay in memory until SaveData or a daily reset writes
 * them.
 */
#include "services/placeholders/DailyMissionModule.h"

#include "platform/scene/Log.h"

namespace ZEQ {

DailyMissionModule::DailyMissionModule(std::string saveKey, std::string lastDayKey, int hourChangeDay,
                                       std::shared_ptr<IDataService> data, Clock now)
    : m_SaveKey(std::move(saveKey)),
      m_LastDayKey(std::move(lastDayKey)),
      m_HourChangeDay(hourChangeDay),
      m_Data(std::move(data)),
      m_Now(std::move(now)) {}

void DailyMissionModule::SetConfig(const std::vector<DailyMissionConfig>& configs) {
    // Entries are merged by key: the last duplicate wins, and keys from an earlier call stay
    // configured.
    for (const auto& config : configs) m_Configs[config.KeyName] = config;
    if (!m_Data->HasKey(m_SaveKey)) {
        ResetMissions();
        return;
    }
    m_MissionData.clear();
    for (auto& mission : m_Data->GetObject(m_SaveKey, MissionDataList{}).Missions)
        m_MissionData[mission.KeyName] = std::move(mission);
    // A mission configured after the map was stored starts today, not after the next reset.
    for (const auto& [key, config] : m_Configs)
        if (!m_MissionData.contains(key)) m_MissionData[key] = MissionData{key};
}

// Resets at most once per date. With m_HourChangeDay 4 and a last reset on Monday at 23:00,
// Tuesday 02:00 has a new date but too low an hour, so Monday's progress stays; the first check
// from 04:00 on resets it. The day is read from the store on every call, so the stored text
// decides, not m_LastDay.
void DailyMissionModule::CheckNewDay() {
    const Platform::DateTime now = m_Now();
    const std::string stored = m_Data->GetString(m_LastDayKey, "");
    m_LastDay = stored.empty() ? std::nullopt : Platform::DateTime::ParseIso(stored);
    if (!m_LastDay) {
        // Without a recorded day no later day could ever differ from it: today becomes the day.
        if (!stored.empty()) Engine::Log::Error("DailyMission: last day \"" + stored + "\" is not a date; taking today");
        m_LastDay = now;
        m_Data->SetString(m_LastDayKey, now.ToIsoString());
        return;
    }
    if (m_LastDay->Date() == now.Date() || now.Hour() < m_HourChangeDay) return;
    ResetMissions();
    m_LastDay = now;
    m_Data->SetString(m_LastDayKey, now.ToIsoString());
}

// Builds the map from the configurations alone, so stored missions that are no longer configured
// drop out here. It hands the list to the store but does not call Save.
void DailyMissionModule::ResetMissions() {
    m_MissionData.clear();
    for (const auto& [key, config] : m_Configs) m_MissionData[key] = MissionData{key};
    WriteMissions();
}

void DailyMissionModule::WriteMissions() {
    MissionDataList list;
    for (const auto& [key, mission] : m_MissionData) list.Missions.push_back(mission);
    m_Data->SetObject(m_SaveKey, list);
}

const DailyMissionConfig* DailyMissionModule::FindConfig(const std::string& keyName) const {
    const auto it = m_Configs.find(keyName);
    if (it != m_Configs.end()) return &it->second;
    Engine::Log::Error("DailyMission: no mission \"" + keyName + "\" is configured");
    return nullptr;
}

// The day check must come before the lookup, because a reset clears the map and would leave an
// earlier iterator dangling. For the same reason, callers should use the returned pointer at once
// and not keep it.
MissionData* DailyMissionModule::FindMission(const std::string& keyName) {
    CheckNewDay();
    if (!FindConfig(keyName)) return nullptr;
    auto it = m_MissionData.find(keyName);
    if (it == m_MissionData.end()) it = m_MissionData.emplace(keyName, MissionData{keyName}).first;
    return &it->second;
}

void DailyMissionModule::AddValue(const std::string& keyName, int value) {
    if (auto* mission = FindMission(keyName)) mission->Value += value;
}

void DailyMissionModule::SetValue(const std::string& keyName, int value) {
    if (auto* mission = FindMission(keyName)) mission->Value = value;
}

void DailyMissionModule::SetValueIfHigher(const std::string& keyName, int value) {
    if (auto* mission = FindMission(keyName); mission && value > mission->Value) mission->Value = value;
}

int DailyMissionModule::GetValue(const std::string& keyName) {
    const auto* mission = FindMission(keyName);
    return mission ? mission->Value : 0;
}

int DailyMissionModule::GetConditionValue(const std::string& keyName) {
    CheckNewDay();
    const auto* config = FindConfig(keyName);
    return config ? config->ConditionValue : 0;
}

bool DailyMissionModule::IsProgressDone(const std::string& keyName) {
    const auto* mission = FindMission(keyName);
    // at() cannot throw here: a non-null mission means FindConfig has just found this key.
    return mission && mission->Value >= m_Configs.at(keyName).ConditionValue;
}

bool DailyMissionModule::IsClaimedReward(const std::string& keyName) {
    const auto* mission = FindMission(keyName);
    return mission && mission->IsClaimed;
}

bool DailyMissionModule::IsRewardUnClaim(const std::string& keyName) {
    // For an unconfigured key the first half is false and the second is skipped, so the error is
    // logged once.
    return IsProgressDone(keyName) && !IsClaimedReward(keyName);
}

void DailyMissionModule::ClaimReward(const std::string& keyName) {
    if (auto* mission = FindMission(keyName)) mission->IsClaimed = true;
}

int DailyMissionModule::GetReward(const std::string& keyName) {
    const auto* config = FindConfig(keyName);
    return config ? config->RewardEarn : 0;
}

int DailyMissionModule::GetSkipCost(const std::string& keyName) {
    const auto* config = FindConfig(keyName);
    return config ? config->SkipCost : 0;
}

bool DailyMissionModule::IsCanSkip(const std::string& keyName) {
    const auto* config = FindConfig(keyName);
    return config && config->IsCanSkip;
}

// Counts to the next COUNTDOWN_HOUR. At 03:59:30 that is today's 04:00, 30 seconds away; at 05:30
// it is tomorrow's, 81000 seconds away. At exactly 04:00 the result is a full day, 86400, not 0.
std::uint32_t DailyMissionModule::GetSecondsRemainTime() {
    const Platform::DateTime now = m_Now();
    Platform::DateTime next = now.Date().AddSeconds(COUNTDOWN_HOUR * 3600.0);
    if (now.Hour() >= COUNTDOWN_HOUR) next = next.AddDays(1.0);
    return static_cast<std::uint32_t>((next - now).count() / Platform::DateTime::TICKS_PER_SECOND);
}

void DailyMissionModule::SaveData() {
    WriteMissions();
    m_Data->Save();
}

}  // namespace ZEQ
