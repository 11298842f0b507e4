// Reading and checking every configuration file of the shipped assets folder, as the program
// does once at start-up. Target: at most 10 ms.
// Reading a file of the largest size accepted (ConfigJson::MAX_FILE_BYTES), in the shapes that
// cost most per byte: one long array of small objects, one wide object, one long array of
// numbers. Target: under a second each (the time grows with the size, not with its square).
// The same size of a file the game accepts, read as its record with every check of its own.
#include <benchmark/benchmark.h>

#include <string>

#include "game/config/GameConfigLoader.h"
#include "platform/json/ConfigJson.h"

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

enum Shape { OBJECTS, MEMBERS, NUMBERS };

// {"config": [ ... ]} or {"k0": 0, ...} of about `bytes` bytes.
std::string FileOf(Shape shape, std::size_t bytes) {
    std::string text = shape == MEMBERS ? "{" : "{\"config\": [";
    for (std::size_t i = 0; text.size() + 24 < bytes; ++i) {
        if (i) text += ',';
        if (shape == OBJECTS) text += "{}";
        if (shape == MEMBERS) text += "\"k" + std::to_string(i) + "\":0";
        if (shape == NUMBERS) text += std::to_string(i % 1000);
    }
    text += shape == MEMBERS ? "}" : "]}";
    return text;
}

// range(0): the shape; range(1): the size in KiB (0: the largest accepted).
void BM_ReadConfigText(benchmark::State& state) {
    const std::size_t bytes = state.range(1) ? static_cast<std::size_t>(state.range(1)) << 10 : ConfigJson::MAX_FILE_BYTES;
    const std::string text = FileOf(static_cast<Shape>(state.range(0)), bytes);
    for (auto _ : state) {
        ConfigErrors errors("big.json");
        auto json = ConfigJson::ReadText(text, errors);
        if (!json) {
            state.SkipWithError("the text does not read");
            break;
        }
        benchmark::DoNotOptimize(json);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReadConfigText)
    ->ArgsProduct({{OBJECTS, MEMBERS, NUMBERS}, {64, 256, 0}})
    ->ArgNames({"shape", "KiB"})
    ->Unit(benchmark::kMillisecond);

// A difficulty table of rows like the shipped ones, or a designed level list of the shipped
// levels over and over, of the largest size accepted.
void BM_CheckLargestAcceptedFile(benchmark::State& state) {
    const bool levels = state.range(0) == 1;
    const std::string name = levels ? GameConfigLoader::LEVEL_LIST_DESIGNED_FILE : GameConfigLoader::DifficultyFile(0);
    const std::string level =
        R"({"numberTube": 5, "ballToRemove": 0, "tubeData": [{"balls": [1, 1, 2, 2]}, {"balls": [2, 0, 0, 2]}, {"balls": [1, 1, 0, 0]}]})";
    std::string text = levels ? "{\"data\": [\n" : "{\"config\": [\n";
    for (int i = 1; text.size() + 160 < ConfigJson::MAX_FILE_BYTES; ++i) {
        if (i > 1) text += ",\n";
        text += levels ? "    " + level : "    {\"x\": " + std::to_string(3 + i % 8) + ", \"y\": " + std::to_string(i) + ", \"z\": 10, \"w\": 6}";
    }
    text += "\n  ]\n}\n";
    for (auto _ : state) {
        const auto errors = GameConfigLoader::CheckText(name, text, name);
        if (!errors.empty()) {
            state.SkipWithError(errors.front().Text().c_str());
            break;
        }
        benchmark::DoNotOptimize(errors);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_CheckLargestAcceptedFile)->Arg(0)->Arg(1)->ArgName("levels")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
