#pragma once
// Shared by the analytics module tests: a clean process per test and the log's texts.

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace analyticstest {

class AnalyticsModuleTest : public testsupport::EngineTest {
protected:
    std::vector<std::string> Texts(Engine::LogSeverity severity) const {
        std::vector<std::string> out;
        for (const auto& line : m_Log->Lines())
            if (line.severity == severity) out.push_back(line.text);
        return out;
    }
    // Log texts that start with prefix, in order.
    std::vector<std::string> TextsStarting(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& line : m_Log->Lines())
            if (line.text.rfind(prefix, 0) == 0) out.push_back(line.text);
        return out;
    }
};

}  // namespace analyticstest
