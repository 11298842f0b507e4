#pragma once
// The AB-test service: checks each test, assigns the installation to a group of it once by the
// groups' weights (or the forced group), stores the group under the test's key and the version
// code of the assigning program under "Ver" + key in the plain store, and reports the group's
// name through actionLog. A stored group is kept on every later run.
//
// A test that fails the checks is not registered. Inside the authoring editor it then reads as
// never set up; in any other build the application stops at once, because a broken test would
// otherwise split the installations silently and wrongly. The services configuration loader
// applies the same checks first, so a shipped file never gets this far.

#include <map>
#include <memory>
#include <string>

#include "framework/storage/IDataService.h"
#include "services/abtest/IAnalyticABTestService.h"

namespace ZEQ {

class AnalyticABTestModule final : public IAnalyticABTestService {
public:
    static constexpr const char* VERSION_PREFIX = "Ver";

    explicit AnalyticABTestModule(std::shared_ptr<IDataService> data) : m_Data(std::move(data)) {}

    void SetUpTest(const ABTestConfig& config, int versionCode, bool isNewInstall,
                   std::function<void(const std::string&)> actionLog) override;
    bool IsActive(const std::string& keyNameAB) override;
    bool HasValue(const std::string& keyNameAB) override;
    // The forced group, else the stored one (the test's DefaultValue when none) modulo the number
    // of groups; a negative stored value as it is. The caller's default for an unregistered test.
    int GetValue(const std::string& keyNameAB, int defaultValue) override;
    std::optional<ABTestConfig> GetConfig(const std::string& keyNameAB) override;

    // Every problem of the test is logged as an error; true when there is none.
    bool Check(const ABTestConfig& config) const;

private:
    std::shared_ptr<IDataService> m_Data;
    std::map<std::string, ABTestConfig> m_Configs;  // the tests accepted in this run, by key
};

}  // namespace ZEQ
