// The dispatcher's per-frame fan-out to 50 controllers, and one event raised to 50 listeners.
#include <benchmark/benchmark.h>

#include "framework/EventController.h"
#include "platform/scene/Log.h"
#include "platform/scene/ProcessState.h"
#include "platform/scene/World.h"

namespace {

// Times fan-out by hanging 50 of these small components under one dispatcher. BuildScene resets
// the process and builds the tree, then each benchmark times its own call in the loop and resets
// the process again at the end. The handlers do no more than add to m_Sum, which keeps the
// listeners' own work small.
class Member final : public Engine::Component, public ZEQ::IEventUpdate, public ZEQ::IEventListener {
public:
    bool IsActive() const override { return gameObject()->ActiveSelf(); }
    void BehaviourUpdate(float deltaTime) override { m_Sum += deltaTime; }
    // Adds the name's length: 21 for each delivery of "Service.COUNT_ONE_SEC".
    void OnEventRaise(const std::string& gameEvent, ZEQ::EventParam) override { m_Sum += static_cast<float>(gameEvent.size()); }
    float m_Sum = 0;
};

ZEQ::EventController* BuildScene(int members) {
    Engine::ResetProcessState();
    Engine::Log::SetStderrEnabled(false);
    ZEQ::EventController* dispatcher = nullptr;
    Engine::World::Instance().LoadScene([&] {
        auto* root = Engine::World::Instance().CreateObject("EventController");
        dispatcher = root->AddComponent<ZEQ::EventController>();
        for (int i = 0; i < members; ++i) root->CreateChild("Member" + std::to_string(i))->AddComponent<Member>();
    });
    // Taken before returning, so the scene's first step stays out of the timed loops.
    Engine::World::Instance().Step(1.0 / 60.0);  // the start step
    return dispatcher;
}

// A whole engine frame: the dispatcher's fan-out plus the engine's own passes over 51 components.
void BM_FrameFanOut50(benchmark::State& state) {
    BuildScene(50);
    for (auto _ : state) Engine::World::Instance().Step(1.0 / 60.0);
    Engine::ResetProcessState();
}
BENCHMARK(BM_FrameFanOut50);

void BM_RaiseEvent50(benchmark::State& state) {
    ZEQ::EventController* dispatcher = BuildScene(50);
    // Built once outside the loop, so constructing the string is not timed.
    const std::string name = "Service.COUNT_ONE_SEC";
    // The call is static: the raise does not go through the pointer BuildScene returned.
    for (auto _ : state) ZEQ::EventController::RaiseEvent(name);
    benchmark::DoNotOptimize(dispatcher);
    Engine::ResetProcessState();
}
BENCHMARK(BM_RaiseEvent50);

}  // namespace

BENCHMARK_MAIN();
