#pragma once
// Assigns the installation to a group of each AB test once, stores the assignment and reports it
// through actionLog (given the group's name).

#include <functional>
#include <optional>
#include <string>

#include "services/abtest/ABTestConfig.h"

namespace ZEQ {

class IAnalyticABTestService {
public:
    virtual ~IAnalyticABTestService() = default;

    virtual void SetUpTest(const ABTestConfig& config, int versionCode, bool isNewInstall,
                           std::function<void(const std::string&)> actionLog) = 0;
    virtual bool IsActive(const std::string& keyNameAB) = 0;
    virtual bool HasValue(const std::string& keyNameAB) = 0;  // a group is stored
    virtual int GetValue(const std::string& keyNameAB, int defaultValue) = 0;
    virtual std::optional<ABTestConfig> GetConfig(const std::string& keyNameAB) = 0;  // the accepted test
};

}  // namespace ZEQ
