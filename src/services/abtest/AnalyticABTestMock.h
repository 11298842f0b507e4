#pragma once
// An AB-test service that assigns nothing: tests are logged and not registered, so no
// installation is assigned and every read gives the caller's default, as for a test that was
// never set up. The hub's factory binds AnalyticABTestModule; this one is for a factory that must
// leave every player on the defaults.

#include <memory>

#include "framework/storage/IDataService.h"
#include "services/abtest/IAnalyticABTestService.h"

namespace ZEQ {

// *Mock: named as the editor's stand-ins are (a service that stays on the machine), not a test double.
class AnalyticABTestMock final : public IAnalyticABTestService {
public:
    explicit AnalyticABTestMock(std::shared_ptr<IDataService> data) : m_Data(std::move(data)) {}

    void SetUpTest(const ABTestConfig& config, int versionCode, bool isNewInstall,
                   std::function<void(const std::string&)> actionLog) override;
    bool IsActive(const std::string&) override { return false; }
    bool HasValue(const std::string& keyNameAB) override { return m_Data->HasKey(keyNameAB); }
    int GetValue(const std::string&, int defaultValue) override { return defaultValue; }
    std::optional<ABTestConfig> GetConfig(const std::string&) override { return std::nullopt; }

private:
    std::shared_ptr<IDataService> m_Data;
};

}  // namespace ZEQ
