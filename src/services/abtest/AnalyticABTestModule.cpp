/*
 * Registers AB tests and gives an installation one group per test, which later runs keep.
 * SetUpTest validates a config, puts it in m_Configs and, if the installation qualifies and has no
 * stored group, draws one and saves its index under the test's key. GetValue joins that saved
 * index with the registered config, so SetUpTest has to come first: until then a read gives the
 * caller's default, even when storage holds a group.
 */
#include "services/abtest/AnalyticABTestModule.h"

#include <cstdint>
#include <cstdlib>
#include <set>

#include "framework/helpers/RatioHelper.h"
#include "platform/scene/Log.h"
#include "platform/scene/RunSettings.h"

namespace ZEQ {

namespace {

bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t\r\n\f\v") == std::string::npos; }

void Fault(const std::string& message) { Engine::Log::Error("AB " + message); }

}  // namespace

// Runs through every rule without stopping at the first fault, so one pass logs all that is wrong
// with a config.
bool AnalyticABTestModule::Check(const ABTestConfig& config) const {
    bool fault = false;
    const std::string& key = config.KeyName;
    if (IsBlank(key)) {
        Fault("Key name is empty");
        fault = true;
    }
    // Makes a second SetUpTest for the same key a fault, not an update.
    if (m_Configs.contains(key)) {
        Fault("Duplicate key name");
        fault = true;
    }
    std::set<std::string> seen;
    for (const std::string& name : config.ListEventsAB) {
        if (IsBlank(name)) {
            Fault("event name is empty:" + key);
            fault = true;
        }
        if (!seen.insert(name).second) {
            Fault("Duplicate event name:" + key);
            fault = true;
        }
    }
    const std::size_t groups = config.ListEventsAB.size();
    if (config.ListRandomRatio.size() != groups) {
        Fault("Event array and ratio array are not same size:" + key);
        fault = true;
    }
    // Summed wide: weights near the 32-bit limit must not overflow into a false "sum is 0".
    std::int64_t sum = 0;
    // The ratio list may be longer than the name list here, as a size mismatch does not return
    // early; hence the bounds test before a name is read.
    for (std::size_t i = 0; i < config.ListRandomRatio.size(); ++i) {
        const std::int32_t weight = config.ListRandomRatio[i];
        // The weighted draw skips a negative weight, so it has no meaning: refused like the rest.
        if (weight < 0) {
            Fault("Negative ratio:" + key + "," + (i < groups ? config.ListEventsAB[i] : std::string()));
            fault = true;
        }
        if (weight == 0)
            Engine::Log::Warning("AB ratio = 0: " + key + "," + (i < groups ? config.ListEventsAB[i] : std::string()) +
                                 " (warning)");
        sum += weight;
    }
    // Also refuses a test with no groups and no weights, whose sizes match.
    if (sum == 0) {
        Fault("Sum ratio = 0:" + key);
        fault = true;
    }
    // A forced group outside the list would store an index no group has and report a name that
    // does not exist.
    if (config.IsForceValue && (config.ForceValue < 0 || static_cast<std::size_t>(config.ForceValue) >= groups)) {
        Fault("Force value is not a group index:" + key + "," + std::to_string(config.ForceValue));
        fault = true;
    }
    return !fault;
}

void AnalyticABTestModule::SetUpTest(const ABTestConfig& config, int versionCode, bool isNewInstall,
                                     std::function<void(const std::string&)> actionLog) {
    // In the editor a refused config is skipped and an earlier one under its key stays registered;
    // elsewhere the process ends.
    if (!Check(config)) {
        if (Engine::Application::IsEditor()) return;
        Engine::Log::Error("AB test \"" + config.KeyName + "\" is misconfigured; stopping the application");
        std::abort();
    }
    // Registered before the checks below, so a test that assigns nothing can still be read and
    // gives its DefaultValue or ForceValue.
    m_Configs[config.KeyName] = config;

    const auto groups = static_cast<std::int32_t>(config.ListEventsAB.size());
    if (!config.IsActive || groups == 0 || (config.IsOnlyNewInstall && !isNewInstall)) return;
    const std::string versionKey = VERSION_PREFIX + config.KeyName;
    // IsOverride has no effect: an installation keeps its first assignment for ever.
    if (m_Data->HasKey(config.KeyName)) return;

    const std::int32_t drawn = RatioHelper::GetRandomIndexByRatioList(config.ListRandomRatio, groups);
    const std::int32_t group = config.IsForceValue ? config.ForceValue : drawn % groups;
    m_Data->SetInt(config.KeyName, group);
    m_Data->SetInt(versionKey, versionCode);
    // Runs only when a group is assigned, so a later run that finds the stored key does not report
    // it again.
    if (actionLog) actionLog(config.ListEventsAB[static_cast<std::size_t>(group)]);
    Engine::Log::Message("AB Test: " + config.KeyName);
    Engine::Log::Message("AB Value: " + std::to_string(group));
}

bool AnalyticABTestModule::IsActive(const std::string& keyNameAB) {
    const auto it = m_Configs.find(keyNameAB);
    return it != m_Configs.end() && it->second.IsActive;
}

// Looks at storage alone, so a group saved by an earlier run counts before the test is set up.
bool AnalyticABTestModule::HasValue(const std::string& keyNameAB) { return m_Data->HasKey(keyNameAB); }

int AnalyticABTestModule::GetValue(const std::string& keyNameAB, int defaultValue) {
    const auto it = m_Configs.find(keyNameAB);
    if (it == m_Configs.end()) return defaultValue;
    const ABTestConfig& config = it->second;
    if (config.IsForceValue) return config.ForceValue;
    // With nothing stored, the config's DefaultValue wins over the caller's defaultValue.
    const std::int32_t stored = m_Data->GetInt(keyNameAB, config.DefaultValue);
    const auto groups = static_cast<std::int32_t>(config.ListEventsAB.size());
    if (stored < 0 || groups == 0) return stored;
    // Wraps an index saved when the list was longer: a stored 3 with three groups left reads as 0.
    return stored % groups;
}

std::optional<ABTestConfig> AnalyticABTestModule::GetConfig(const std::string& keyNameAB) {
    const auto it = m_Configs.find(keyNameAB);
    if (it == m_Configs.end()) return std::nullopt;
    return it->second;
}

}  // namespace ZEQ
