// Frame time of the desktop window at the phone's 540 x 960: drawing the board, swapping and
// waiting for the GL driver to finish (so a software renderer's work is counted, not queued).
// Needs a display: under Xvfb, run `Xvfb :99 -screen 0 1280x1024x24 &` and set DISPLAY=:99.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "app/GameScene.h"
#include "board/GamePlaySprite.h"
#include "board/LevelSprite.h"
#include "platform/render/Renderer.h"
#include "platform/scene/World.h"
#include "platform/window/Window.h"

namespace {

// The fullest board: fourteen tubes, twelve of them full, in three rows.
LevelData FullBoard() {
    LevelData level;
    level.numberTube = 14;
    for (int t = 0; t < 12; ++t) {
        TubeData tube;
        for (int k = 0; k < 4; ++k) tube.balls.push_back((t + k * 5) % 12);
        level.tubeData.push_back(tube);
    }
    return level;
}

void BM_WindowFrame(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("no display: set DISPLAY (for example to a virtual one from Xvfb) to measure the window");
        return;
    }
    Desktop::WindowSettings settings;
    settings.visible = false;
    std::string error;
    auto window = Desktop::Window::Open(settings, error);
    if (!window) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto& world = Engine::World::Instance();
    app::SceneHandles scene;
    world.LoadScene([&] { scene = app::BuildGameScene(); });
    const LevelData level = state.range(0) == 0 ? app::StartingLevel() : FullBoard();
    if (!scene.gamePlay || !scene.gamePlay->SetLevelData(level)) {
        state.SkipWithError("the board refused the level");
        return;
    }
    world.Step(1.0 / 60.0);

    for (auto _ : state) {
        window->RenderFrame();
        window->Present();
        window->Finish();
    }
    state.counters["opaque"] = window->Renderer().LastFrame().opaque;
    state.counters["transparent"] = window->Renderer().LastFrame().transparent;
    world.Reset();  // the scene goes before the window and its GL context
}

}  // namespace

// 0: the starting board (5 tubes, 12 balls); 1: the fullest board (14 tubes, 48 balls).
BENCHMARK(BM_WindowFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
