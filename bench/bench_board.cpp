// The per-frame cost (logic and tweens, headless) of a full 14-tube board with every ball moving.
#include <benchmark/benchmark.h>

#include "BenchBoards.h"
#include "board/BoardPrefab.h"
#include "platform/scene/Log.h"
#include "platform/scene/ProcessState.h"
#include "platform/scene/World.h"

namespace {

using bench::FullBoard;

void BM_FullBoardEveryBallMoving(benchmark::State& state) {
    Engine::ResetProcessState();
    Engine::Log::SetStderrEnabled(false);
    BoardObjects board;
    auto& world = Engine::World::Instance();
    world.LoadScene([&] { board = BuildBoard(nullptr); });
    board.board->SetLevelData(FullBoard());
    world.Step(1.0 / 60.0);

    std::vector<BallSprite*> balls;
    for (TubeSprite* tube : board.board->ListTubeSprites())
        for (BallSprite* ball : tube->listBall) balls.push_back(ball);
    auto moveAll = [&] {
        // A lift and a drop's worth of points for every ball: three moves of 0.1 s.
        for (BallSprite* ball : balls) {
            const glm::vec3 rest = ball->currentTube->TopBallPosition();
            ball->MoveToPosition(std::vector<glm::vec3>{ball->currentTube->LiftPosition(), rest + glm::vec3(0, 0.5f, 0), rest}, false);
        }
    };
    moveAll();
    int frame = 0;
    for (auto _ : state) {
        if (++frame % 18 == 0) {
            state.PauseTiming();
            moveAll();
            state.ResumeTiming();
        }
        world.Step(1.0 / 60.0);
    }
    state.counters["balls"] = static_cast<double>(balls.size());
    Engine::ResetProcessState();
}
BENCHMARK(BM_FullBoardEveryBallMoving);

}  // namespace

BENCHMARK_MAIN();
