// The services hub: one analytics event pushed through it (the plain store on memory, nothing
// flushed), and its per-frame step when nothing is due.
#include <benchmark/benchmark.h>

#include <memory>

#include "framework/EventController.h"
#include "framework/LogFilter.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/scene/Log.h"
#include "platform/scene/ProcessState.h"
#include "platform/scene/RunSettings.h"
#include "platform/scene/World.h"
#include "platform/sdk/SocialAnalyticsSdk.h"
#include "services/analytics/AnalyticParams.h"
#include "services/hub/ServicesConfig.h"
#include "services/hub/ServicesController.h"

namespace {

constexpr double FRAME = 1.0 / 60.0;

// A device run (player build over the SDK stand-ins, device log filter) with the hub under the
// dispatcher, stepped until the social SDK has started so no event waits in its start-up queue.
ZEQ::ServicesController* BuildHub(Engine::RunMode mode) {
    Engine::ResetProcessState();
    Engine::Log::SetStderrEnabled(false);
    Engine::Application::SetMode(mode);
    Platform::Preferences::SetStore(std::make_shared<Platform::MemoryPreferenceStore>());
    ZEQ::ServicesController* hub = nullptr;
    Engine::World::Instance().LoadScene([&] {
        auto* root = Engine::World::Instance().CreateObject("EventController");
        root->AddComponent<ZEQ::EventController>();
        hub = root->CreateChild("Services")->AddComponent<ZEQ::ServicesController>();
        hub->config = std::make_shared<ZEQ::ServicesConfig>();
    });
    Engine::Log::SetFilter(Engine::LogSeverity::Warning);
    for (int i = 0; i < 600 && !Platform::Sdk::SocialAnalyticsSdk::Instance().IsInitialized(); ++i) {
        Engine::World::Instance().Step(FRAME);
    }
    return hub;
}

void BM_PushEventThroughHub(benchmark::State& state) {
    ZEQ::ServicesController* hub = BuildHub(static_cast<Engine::RunMode>(state.range(0)));
    for (auto _ : state) {
        hub->PushEvent("play_level", 12.0f, std::make_shared<ZEQ::AnalyticParams>(ZEQ::AnalyticParams{{"level", 12}}));
    }
    Engine::ResetProcessState();
}
BENCHMARK(BM_PushEventThroughHub)
    ->Arg(static_cast<int>(Engine::RunMode::Player))
    ->Arg(static_cast<int>(Engine::RunMode::Editor))
    ->ArgName("mode");

// The hub's own per-frame step on an idle frame: the main-thread queue empty, no request in flight.
void BM_HubIdleStep(benchmark::State& state) {
    ZEQ::ServicesController* hub = BuildHub(Engine::RunMode::Player);
    for (auto _ : state) hub->BehaviourUpdate(static_cast<float>(FRAME));
    Engine::ResetProcessState();
}
BENCHMARK(BM_HubIdleStep);

}  // namespace

BENCHMARK_MAIN();
