#pragma once
// Base fixture: every test starts from a clean process (world, time, random source, logger,
// registries) and can read what was logged.

#include <gtest/gtest.h>

#include <memory>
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

}  // namespace testsupport
