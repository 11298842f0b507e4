/*
 * Resets the engine's process-wide state around a test, steps its world, and makes and deletes
 * uniquely named temporary folders.
 */
#include "support/TestSupport.h"

#include <stdlib.h>

#include <stdexcept>

#include "platform/scene/ProcessState.h"
#include "platform/scene/World.h"

namespace testsupport {

void EngineTest::SetUp() {
    Engine::ResetProcessState();
    m_Log = std::make_shared<Engine::CaptureSink>();
    Engine::Log::AddSink(m_Log);
    Engine::Log::SetStderrEnabled(false);
}

void EngineTest::TearDown() { Engine::ResetProcessState(); }

void EngineTest::Frames(int n, double step) {
    for (int i = 0; i < n; ++i) Engine::World::Instance().Step(step);
}

TempFolder::TempFolder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp overwrites the six X's in place, so pattern then holds the real path.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    m_Path = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // Errors go into a code because an exception leaving a destructor ends the process; nested
    // folders keep their permissions.
    std::filesystem::permissions(m_Path, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(m_Path, ignored);
}

}  // namespace testsupport
