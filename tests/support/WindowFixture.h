#pragma once
// A test that needs the desktop window: skips without a display, opens a hidden phone-shaped
// window, and at the end resets the world before the window goes, since nothing may outlive the
// GL context it was drawn with. Derived fixtures call WindowTestBase::SetUp() first and stop when
// it skipped or failed.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/scene/World.h"
#include "platform/window/Window.h"
#include "support/TestSupport.h"

namespace testsupport {

class WindowTestBase : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no display: set DISPLAY to run the window tests (./scripts/test starts Xvfb)";
        Desktop::WindowSettings settings;
        settings.visible = false;
        std::string error;
        window = Desktop::Window::Open(settings, error);
        ASSERT_NE(window, nullptr) << error;
    }
    void TearDown() override {
        Engine::World::Instance().Reset();
        window.reset();
        EngineTest::TearDown();
    }
    // True when SetUp skipped or failed, so a derived SetUp returns at once.
    bool NotOpened() const { return IsSkipped() || HasFatalFailure() || !window; }

    std::unique_ptr<Desktop::Window> window;
};

}  // namespace testsupport
