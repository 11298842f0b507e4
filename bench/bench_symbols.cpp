// What the colour-blind symbols cost on the fullest board (fourteen tubes, 48 balls): the world's
// step, where every ball turns its symbol to the camera, and a whole frame of the window at the
// phone's 540 x 960 (drawn whole, swapped and finished), with the symbols off (0) and on (1).
// The window case needs a display (Xvfb, as for bench_window).

#include <benchmark/benchmark.h>

#include "BenchBoards.h"

#include "app/GameScene.h"
#include "board/GamePlaySprite.h"
#include "framework/Pool.h"
#include "game/records/PlayerSettings.h"
#include "platform/render/Renderer.h"
#include "platform/scene/ProcessState.h"
#include "platform/scene/World.h"
#include "platform/window/Window.h"

namespace {

using bench::FullBoard;

bool LoadFullBoard(benchmark::State& state) {
    ZEQ::Pool::Get<PlayerSettings>()->symbols = state.range(0) != 0;
    app::SceneHandles scene;
    Engine::World::Instance().LoadScene([&] { scene = app::BuildGameScene(); });
    if (!scene.gamePlay || !scene.gamePlay->SetLevelData(FullBoard())) {
        state.SkipWithError("the board refused the level");
        return false;
    }
    Engine::World::Instance().Step(1.0 / 60.0);
    return true;
}

void BM_SymbolsStep(benchmark::State& state) {
    Engine::ResetProcessState();
    if (!LoadFullBoard(state)) return;
    for (auto _ : state) Engine::World::Instance().Step(1.0 / 60.0);
    Engine::ResetProcessState();
}

void BM_SymbolsFrame(benchmark::State& state) {
    if (!bench::HasDisplay(state)) return;
    Engine::ResetProcessState();
    Desktop::WindowSettings settings;
    settings.visible = false;
    std::string error;
    auto window = Desktop::Window::Open(settings, error);
    if (!window) {
        state.SkipWithError(error.c_str());
        return;
    }
    if (!LoadFullBoard(state)) return;
    for (auto _ : state) {
        Engine::World::Instance().Step(1.0 / 60.0);
        window->RenderFrame();
        window->Present();
        window->Finish();
    }
    state.counters["opaque"] = window->Renderer().LastFrame().opaque;
    Engine::World::Instance().Reset();  // the scene goes before the window and its GL context
}

}  // namespace

BENCHMARK(BM_SymbolsStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SymbolsFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
