// Frame time of the desktop window at the phone's 540 x 960: drawing the board, swapping and
// waiting for the GL driver to finish (so a software renderer's work is counted, not queued);
// the same for the whole game scene as the program starts it, and the time from start to the
// first drawn frame. Needs a display: under Xvfb, run `Xvfb :99 -screen 0 1280x1024x24 &` and
// set DISPLAY=:99.

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <thread>

#include "BenchBoards.h"
#include "GameSession.h"
#include "app/GameScene.h"
#include "board/GamePlaySprite.h"
#include "board/LevelSprite.h"
#include "platform/render/Renderer.h"
#include "platform/scene/World.h"
#include "platform/window/Window.h"

namespace {

constexpr int WARM_UP_FRAMES = 10;

using bench::FullBoard;
using bench::HasDisplay;

// The program's window, kept off screen so a run on a desktop does not flash.
Desktop::WindowSettings GameWindowSettings() {
    Desktop::WindowSettings settings;
    settings.visible = false;
    return settings;
}

void BM_WindowFrame(benchmark::State& state) {
    if (!HasDisplay(state)) return;
    std::string error;
    auto window = Desktop::Window::Open(GameWindowSettings(), error);
    if (!window) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto& world = Engine::World::Instance();
    app::SceneHandles scene;
    world.LoadScene([&] { scene = app::BuildGameScene(); });
    const LevelData level = state.range(0) == 0 ? app::SampleLevel() : FullBoard();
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

// The whole game scene, a frame as the window runs it: the world's step, drawing, swapping and
// finishing. 0: a generated level in play; 1: the win screen up and the confetti streaming.
void BM_WindowGameFrame(benchmark::State& state) {
    if (!HasDisplay(state)) return;
    benchgame::ScratchFolder folder("window");
    benchgame::ErrorCount log;
    benchgame::CleanProcess(log);
    std::string error;
    auto window = Desktop::Window::Open(GameWindowSettings(), error);
    if (!window) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto start = benchgame::Start(benchgame::GameOptions(folder.Path(), true), error);
    if (start) {
        benchgame::Frames(60);
        if (state.range(0) == 0) {
            if (!benchgame::PlayGeneratedLevel(*start)) error = "the game did not deal the generated level";
            benchgame::Frames(60);
        } else {
            benchgame::WinWithConfetti(*start, error);
        }
    }
    if (error.empty())
        if (auto logged = log.FirstError()) error = "the game logged an error: " + *logged;
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        Engine::ResetProcessState();
        return;
    }
    auto& world = Engine::World::Instance();
    // As the window's loop draws (only what changed, nothing when nothing did), or whole.
    const bool changedOnly = state.range(1) != 0;
    std::int64_t drawn = 0, pixels = 0;
    // A few frames first: the GL driver compiles its shader variants in the first draws, and the
    // layers for particles are made in the first frame that needs them.
    for (int i = 0; i < WARM_UP_FRAMES; ++i) {
        world.Step(benchgame::FRAME);
        if (changedOnly ? window->RenderFrameIfChanged() : (window->RenderFrame(), true)) window->Present();
        window->Finish();
    }
    for (auto _ : state) {
        world.Step(benchgame::FRAME);
        const bool draw = changedOnly ? window->RenderFrameIfChanged() : (window->RenderFrame(), true);
        if (draw) {
            window->Present();
            ++drawn;
            pixels += window->Renderer().LastFrame().drawnPixels;
        }
        window->Finish();
    }
    const glm::ivec2 size = window->FramebufferSize();
    state.counters["width"] = size.x;
    state.counters["height"] = size.y;
    const auto& last = window->Renderer().LastFrame();
    state.counters["opaque"] = last.opaque;
    state.counters["transparent"] = last.transparent;
    state.counters["live"] = last.live;  // shapes that changed in the last frame
    state.counters["drawn"] = benchmark::Counter(static_cast<double>(drawn), benchmark::Counter::kAvgIterations);
    state.counters["pixels"] = benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kAvgIterations);
    Engine::ResetProcessState();  // the scene goes before the window and its GL context
}

// From nothing to the first frame on screen, as the program starts: the window, the game from
// its assets and data folder, the first step and the first drawing. Each start is torn down
// (the world reset, the window closed) outside the timing.
void BM_StartToFirstFrame(benchmark::State& state) {
    if (!HasDisplay(state)) return;
    benchgame::ScratchFolder folder("start");
    benchgame::ErrorCount log;
    benchgame::CleanProcess(log);
    const app::Options options = benchgame::GameOptions(folder.Path(), true);
    // Where the time goes, in milliseconds per start: the window, the game, the first frame.
    using Clock = std::chrono::steady_clock;
    double openMs = 0, gameMs = 0, frameMs = 0;
    auto ms = [](Clock::time_point from, Clock::time_point to) {
        return std::chrono::duration<double, std::milli>(to - from).count();
    };
    for (auto _ : state) {
        std::string error;
        const auto t0 = Clock::now();
        auto window = Desktop::Window::Open(GameWindowSettings(), error);
        const auto t1 = Clock::now();
        auto start = window ? benchgame::Start(options, error) : std::nullopt;
        const auto t2 = Clock::now();
        if (start) {
            Engine::World::Instance().Step(benchgame::FRAME);
            window->RenderFrame();
            window->Present();
            window->Finish();
        }
        const auto t3 = Clock::now();
        state.PauseTiming();
        openMs += ms(t0, t1);
        gameMs += ms(t1, t2);
        frameMs += ms(t2, t3);
        if (error.empty())
            if (auto logged = log.FirstError()) error = "the game logged an error: " + *logged;
        benchgame::CleanProcess(log);  // the scene goes before the window and its GL context
        window.reset();
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            break;
        }
        state.ResumeTiming();
    }
    state.counters["openMs"] = benchmark::Counter(openMs, benchmark::Counter::kAvgIterations);
    state.counters["gameMs"] = benchmark::Counter(gameMs, benchmark::Counter::kAvgIterations);
    state.counters["frameMs"] = benchmark::Counter(frameMs, benchmark::Counter::kAvgIterations);
    Engine::ResetProcessState();
}

// The window's own loop over a generated level with the window shown and then hidden: the CPU
// share of the whole process (the GL driver's threads included) over five seconds. Hidden, the
// loop should sleep until an event comes.
void BM_HiddenWindowLoop(benchmark::State& state) {
    if (!HasDisplay(state)) return;
    benchgame::ScratchFolder folder("hidden");
    benchgame::ErrorCount log;
    benchgame::CleanProcess(log);
    std::string error;
    Desktop::WindowSettings settings;
    settings.visible = true;
    auto window = Desktop::Window::Open(settings, error);
    if (!window) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto start = benchgame::Start(benchgame::GameOptions(folder.Path(), true), error);
    if (start && !benchgame::PlayGeneratedLevel(*start)) error = "the game did not deal the generated level";
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        Engine::ResetProcessState();
        return;
    }
    auto cpuSeconds = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    };
    const double seconds = 5.0;
    double share = 0.0;
    for (auto _ : state) {
        window->SetVisible(false);
        std::thread closer([&window, seconds] {
            std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
            window->RequestClose();
        });
        const double cpu0 = cpuSeconds();
        const auto wall0 = std::chrono::steady_clock::now();
        window->Run({});
        closer.join();
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
        share = (cpuSeconds() - cpu0) / wall * 100.0;
    }
    state.counters["cpu_percent"] = share;  // of one core
    Engine::ResetProcessState();  // the scene goes before the window and its GL context
}

}  // namespace

// 0: the starting board (5 tubes, 12 balls); 1: the fullest board (14 tubes, 48 balls).
BENCHMARK(BM_WindowFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WindowGameFrame)->ArgsProduct({{0, 1}, {1, 0}})->ArgNames({"win", "changed_only"})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HiddenWindowLoop)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
