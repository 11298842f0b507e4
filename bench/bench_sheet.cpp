// Parsing a sheet's export and mapping it onto a difficulty table, as huestack import does. The
// sheets: many short rows (a long level list), and few rows of many cells (a wide table).
// Then the whole import of a CSV file of the largest size read (8 MiB), from the file to the
// checked result: one-cell rows (refused: more rows than a configuration file holds), rows
// with a long note (the largest result accepted), and rows of many empty cells. Targets: at
// most 2 s, and a heap peak of at most 10 times the file (counter peak_per_byte).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <unistd.h>

#include "devtools/sheets/GoogleSheetToCSV.h"
#include "devtools/sheets/GoogleSheetUtility.h"
#include "game/config/GameConfigLoader.h"
#include "game/records/DifficultyConfig.h"
#include "platform/scene/RunSettings.h"

// The heap in use and its peak, counted by every allocation of the program.
namespace heap {
std::atomic<std::size_t> g_InUse{0};
std::atomic<std::size_t> g_Peak{0};
}  // namespace heap

void* operator new(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    const std::size_t now = heap::g_InUse += malloc_usable_size(p);
    for (std::size_t peak = heap::g_Peak; now > peak && !heap::g_Peak.compare_exchange_weak(peak, now);) {
    }
    return p;
}
void operator delete(void* p) noexcept {
    if (!p) return;
    heap::g_InUse -= malloc_usable_size(p);
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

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

enum SheetShape { ONE_CELL_ROWS, LONG_NOTES, EMPTY_CELLS };

// A CSV of about MAX_SHEET_BYTES for the difficulty table.
std::string LargestSheet(SheetShape shape) {
    const std::size_t size = GoogleSheetToCSV::MAX_SHEET_BYTES - 64;
    std::string text;
    text.reserve(size + 4096);
    if (shape == ONE_CELL_ROWS) {
        text = "x\n";
        while (text.size() + 2 <= size) text += "3\n";
        return text;
    }
    // 80 000 rows make about 3.6 MB of the file, below its 4 MiB; 8 000 rows of 1 000 cells.
    const std::size_t rows = shape == LONG_NOTES ? 80000 : 8000;
    text = "x,y,z,w,notes";
    if (shape == EMPTY_CELLS)
        for (int c = 0; c < 1000; ++c) text += ",n" + std::to_string(c);
    text += "\n";
    const std::size_t perRow = (size - text.size()) / rows;
    for (std::size_t r = 0; r < rows; ++r) {
        const std::size_t start = text.size();
        text += std::to_string(3 + r % 8) + "," + std::to_string(r + 1) + ",10,6,";
        const std::size_t used = text.size() - start + 1;
        if (perRow > used) text.append(perRow - used, shape == LONG_NOTES ? 'n' : ',');
        text += "\n";
    }
    return text;
}

// The import of huestack import --csv without the write: the file read and parsed, mapped onto
// a copy of a shipped difficulty file and checked as that file.
void BM_ImportLargestSheet(benchmark::State& state) {
    Engine::Application::SetMode(Engine::RunMode::Editor);
    const auto folder = std::filesystem::temp_directory_path() / ("bench-sheet-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto csv = folder / "sheet.csv";
    const auto asset = folder / "difficulty_v1.json";
    std::filesystem::copy_file(GameConfigLoader::DefaultAssetsFolder() / "config" / "difficulty_v1.json", asset,
                               std::filesystem::copy_options::overwrite_existing);
    std::size_t bytes = 0;
    {
        const std::string text = LargestSheet(static_cast<SheetShape>(state.range(0)));
        bytes = text.size();
        std::ofstream(csv, std::ios::binary) << text;
    }
    const bool accepted = state.range(0) != ONE_CELL_ROWS;
    std::size_t peak = 0;
    for (auto _ : state) {
        const std::size_t base = heap::g_InUse;
        heap::g_Peak = base;
        std::string error;
        bool usage = false;
        auto opened = ZEQModules::ConfigAsset::Open(asset, "", error, usage);
        std::optional<int> changes;
        GoogleSheetUtility::GetLocalCsv(
            csv.string(), [&](ZEQModules::CsvTable&& table) {
                changes = GoogleSheetUtility::ParseCSVToScriptableObject(std::move(table), *opened, error);
            },
            [&](const std::string& message) { error = message; });
        if (changes.has_value() != accepted) {
            state.SkipWithError(("the sheet is " + std::string(accepted ? "refused: " : "accepted") + error).c_str());
            break;
        }
        peak = std::max(peak, heap::g_Peak - base);
    }
    state.counters["input_MiB"] = static_cast<double>(bytes) / (1 << 20);
    state.counters["peak_MiB"] = static_cast<double>(peak) / (1 << 20);
    state.counters["peak_per_byte"] = static_cast<double>(peak) / static_cast<double>(bytes);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ImportLargestSheet)
    ->Arg(ONE_CELL_ROWS)
    ->Arg(LONG_NOTES)
    ->Arg(EMPTY_CELLS)
    ->ArgName("shape")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
