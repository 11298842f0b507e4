// The per-frame cost (headless: logic, tweens, particles; no drawing) of the whole game scene as
// the program starts it: the board, the screens, the waves, the controllers and the confetti.
#include <benchmark/benchmark.h>

#include "GameSession.h"

namespace {

using namespace benchgame;

bool Failed(benchmark::State& state, const ErrorCount& log, const std::string& error) {
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return true;
    }
    if (auto logged = log.FirstError()) {
        state.SkipWithError(("the game logged an error: " + *logged).c_str());
        return true;
    }
    return false;
}

// A won level: the win screen up, the confetti streaming over the fullest board.
void BM_GameFrameWonWithConfetti(benchmark::State& state) {
    ScratchFolder folder("won");
    ErrorCount log;
    std::string error;
    CleanProcess(log);
    auto start = Start(GameOptions(folder.Path(), false), error);
    if (start) {
        Frames(60);
        WinWithConfetti(*start, error);
    }
    if (Failed(state, log, error)) return;
    auto& world = Engine::World::Instance();
    for (auto _ : state) world.Step(FRAME);
    const Confetti& confetti = *start->scene.game->confetti;
    state.counters["bursts"] = static_cast<double>(confetti.confettiListRunning.size());
    state.counters["streaming"] = confetti.isShowingConfetti ? 1 : 0;
    if (auto logged = log.FirstError()) state.SkipWithError(("the game logged an error: " + *logged).c_str());
    Engine::ResetProcessState();
}
BENCHMARK(BM_GameFrameWonWithConfetti)->Unit(benchmark::kMicrosecond);

// A generated level in play. 0: nothing touched; 1: a ball lifted or put back every 20 frames,
// so a ball is moving most of the time.
void BM_GameFrameGeneratedLevel(benchmark::State& state) {
    ScratchFolder folder("level");
    ErrorCount log;
    std::string error;
    CleanProcess(log);
    auto start = Start(GameOptions(folder.Path(), false), error);
    if (start) {
        Frames(60);
        if (!PlayGeneratedLevel(*start)) error = "the game did not deal the generated level";
        Frames(60);
    }
    if (Failed(state, log, error)) return;
    auto& world = Engine::World::Instance();
    TubeSprite* tube = start->scene.board->Tube(0);
    const bool touching = state.range(0) == 1;
    int frame = 0, touches = 0;
    for (auto _ : state) {
        if (touching && ++frame % 20 == 0 && tube->Touch()) ++touches;
        world.Step(FRAME);
    }
    state.counters["tubes"] = start->scene.board->NumberTube();
    state.counters["touches"] = touches;
    if (touching && state.iterations() >= 20 && touches == 0) state.SkipWithError("the board took no touch");
    if (auto logged = log.FirstError()) state.SkipWithError(("the game logged an error: " + *logged).c_str());
    Engine::ResetProcessState();
}
BENCHMARK(BM_GameFrameGeneratedLevel)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
