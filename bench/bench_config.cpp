// Reading and checking every configuration file of the shipped assets folder, as the program
// does once at start-up. Target: at most 10 ms.
#include <benchmark/benchmark.h>


#include "game/config/GameConfigLoader.h"

namespace {

void BM_LoadGameConfig(benchmark::State& state) {
    const auto folder = GameConfigLoader::DefaultAssetsFolder();
    for (auto _ : state) {
        GameConfigLoad load = GameConfigLoader::Load(folder);
        if (!load.config) {
            state.SkipWithError("the shipped configuration does not load");
            break;
        }
        benchmark::DoNotOptimize(load);
    }
}
BENCHMARK(BM_LoadGameConfig)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
