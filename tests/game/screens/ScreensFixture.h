#pragma once
// Small scenes built in code for the screens and effects, stepped on the manual clock.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "platform/scene/GameObject.h"
#include "platform/scene/Log.h"
#include "platform/scene/World.h"
#include "support/TestSupport.h"

namespace screenstest {

class ScreensTest : public testsupport::EngineTest {
protected:
    static Engine::World& world() { return Engine::World::Instance(); }
    static Engine::GameObject* Make(const std::string& name, Engine::GameObject* parent = nullptr) {
        return world().CreateObject(name, parent);
    }
    // Log lines at the given severity or above.
    std::size_t LoggedAtLeast(Engine::LogSeverity severity) const {
        std::size_t n = 0;
        for (const auto& line : m_Log->Lines()) n += line.severity >= severity ? 1 : 0;
        return n;
    }
};

}  // namespace screenstest
