#pragma once
// Base fixture: every test starts from a clean process (world, time, random source, logger,
// registries) and can read what was logged.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/scene/Log.h"

namespace testsupport {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs n frames of 1/60 s on the manual clock.
    void Frames(int n, double step = 1.0 / 60.0);
    bool Logged(Engine::LogSeverity severity, std::string_view text) const {
        return m_Log->Contains(severity, text);
    }

    std::shared_ptr<Engine::CaptureSink> m_Log;
};

// A fresh folder under the system's temporary folder, removed with everything in it at the end
// of its scope (its permissions put back first, for tests that make it read-only).
class TempFolder {
public:
    explicit TempFolder(const std::string& prefix = "huestack-test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return m_Path; }

private:
    std::filesystem::path m_Path;
};

}  // namespace testsupport
