// Parsing a sheet's export and mapping it onto a difficulty table, as huestack import does. The
// sheets: many short rows (a long level list), and few rows of many cells (a wide table).
#include <benchmark/benchmark.h>

#include <string>

#include "devtools/sheets/GoogleSheetToCSV.h"
#include "devtools/sheets/GoogleSheetUtility.h"
#include "game/records/DifficultyConfig.h"

namespace {

using ZEQModules::GoogleSheetToCSV;
using ZEQModules::GoogleSheetUtility;

// rows x columns: x,y,z,w then notes columns; every fourth notes cell quoted with a comma.
std::string Sheet(int rows, int columns) {
    std::string text = "x,y,z,w";
    for (int c = 4; c < columns; ++c) text += ",note" + std::to_string(c);
    text += "\n";
    for (int r = 0; r < rows; ++r) {
        text += std::to_string(3 + r % 8) + "," + std::to_string(r + 1) + ",10,6";
        for (int c = 4; c < columns; ++c) text += c % 4 == 0 ? ",\"a, b\"" : ",text";
        text += "\n";
    }
    return text;
}

void BM_ParseSheet(benchmark::State& state) {
    const std::string text = Sheet(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        std::string error;
        auto table = GoogleSheetToCSV::ParseCSV(text, false, error);
        if (!table) {
            state.SkipWithError("the sheet does not parse");
            break;
        }
        benchmark::DoNotOptimize(table);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseSheet)->Args({10000, 5})->Args({20, 2000})->Unit(benchmark::kMillisecond);

void BM_MapSheet(benchmark::State& state) {
    std::string error;
    const auto table = GoogleSheetToCSV::ParseCSV(Sheet(10000, 5), false, error);
    for (auto _ : state) {
        auto mapped = GoogleSheetUtility::MapTable(*table, Records::ShapeOf<DifficultyConfig>(), "DifficultyConfig", error);
        if (!mapped) {
            state.SkipWithError("the sheet does not map");
            break;
        }
        benchmark::DoNotOptimize(mapped);
    }
}
BENCHMARK(BM_MapSheet)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
