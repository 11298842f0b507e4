// One generated level of 12 colours (the most the board holds), as the game flow asks for it.
// On a device the log filter drops messages, so the record's JSON text is never built; the
// second case keeps messages on (as inside the editor) with nothing listening.
#include <benchmark/benchmark.h>

#include "board/generator/LevelGenerator.h"
#include "board/generator/RandomSeeds.h"
#include "platform/scene/Log.h"
#include "platform/scene/ProcessState.h"

namespace {

constexpr int COLOURS = 12;

void Run(benchmark::State& state, Engine::LogSeverity filter) {
    Engine::ResetProcessState();
    Engine::Log::SetStderrEnabled(false);
    Engine::Log::SetFilter(filter);
    SeedAllRandomSources(1);
    int seed = 0;
    for (auto _ : state) {
        LevelData level = LevelGenerator::SimpleGenerateLevel(seed++, COLOURS);
        benchmark::DoNotOptimize(level);
    }
    Engine::ResetProcessState();
}

void BM_SimpleGenerateLevel12(benchmark::State& state) { Run(state, Engine::LogSeverity::Warning); }
BENCHMARK(BM_SimpleGenerateLevel12);

void BM_SimpleGenerateLevel12_MessagesOn(benchmark::State& state) { Run(state, Engine::LogSeverity::Message); }
BENCHMARK(BM_SimpleGenerateLevel12_MessagesOn);

}  // namespace

BENCHMARK_MAIN();
