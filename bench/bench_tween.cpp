// The tween engine's per-frame step on a busy board: 60 balls (about a 14-tube board), each
// moving through a sequence of three 0.1 s moves, endlessly restarted so every frame has work.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/scene/Log.h"
#include "platform/scene/ProcessState.h"
#include "platform/scene/World.h"
#include "platform/tween/Tween.h"

namespace {

constexpr int BALLS = 60;
constexpr float FRAME = 1.0f / 60.0f;

void BuildBoard() {
    Engine::ResetProcessState();
    Engine::Log::SetStderrEnabled(false);
    Engine::World& world = Engine::World::Instance();
    world.LoadScene([&] {
        Engine::GameObject* board = world.CreateObject("Board");
        for (int i = 0; i < BALLS; ++i) {
            Engine::Transform& t = board->CreateChild("Ball" + std::to_string(i))->transform();
            const float x = static_cast<float>(i % 14);
            t.SetLocalPosition({x, 0, 0});
            Tween::NewSequence()
                ->Append(Tween::LocalMove(t, {x, 4, 0}, 0.1f))
                ->Append(Tween::LocalMove(t, {x + 1, 4, 0}, 0.1f))
                ->Append(Tween::LocalMove(t, {x + 1, 1, 0}, 0.1f)->SetEase(Tween::Ease::OutBounce))
                ->SetLoops(-1);
        }
    });
    world.Step(FRAME);  // the runner's start and every start value
}

// The manager's step alone: what the tweens cost a frame.
void BM_TweenStep60Sequences(benchmark::State& state) {
    BuildBoard();
    for (auto _ : state) Tween::Manager::Instance().Step(FRAME, FRAME);
    state.SetItemsProcessed(state.iterations() * BALLS);
    Engine::ResetProcessState();
}
BENCHMARK(BM_TweenStep60Sequences);

// A whole engine frame around it, for scale: the runner plus the engine's own passes.
void BM_Frame60Sequences(benchmark::State& state) {
    BuildBoard();
    for (auto _ : state) Engine::World::Instance().Step(FRAME);
    Engine::ResetProcessState();
}
BENCHMARK(BM_Frame60Sequences);

}  // namespace

BENCHMARK_MAIN();
