#include "support/TestSupport.h"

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

}  // namespace testsupport
