// The secure store's write and read of a player-record-sized value, the key derivation it runs
// once per process, and one flush of the device store with one changed value; beside that flush,
// what keeping the level in progress costs at each move: the board's JSON into the secure store
// (pending for the flush), and the same followed by its flush.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "framework/storage/IJsonService.h"
#include "framework/storage/SecurePlayerPrefsModule.h"
#include "game/records/LevelInProgress.h"
#include "platform/crypto/Pbkdf2.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/prefs/SqlitePreferenceStore.h"
#include "platform/scene/Log.h"

namespace {

// About the size of the player record's JSON text.
std::string Record400() {
    std::string text = R"({"level":137,"coins":4210,"sound":true,"music":false,"name":")";
    while (text.size() < 398) text += static_cast<char>('a' + text.size() % 26);
    text += "\"}";
    return text;
}

struct SecureFixture {
    SecureFixture() {
        Engine::Log::SetStderrEnabled(false);
        Platform::Preferences::SetStore(store);
        secure.SetString("PlayerData", value);  // derives the key material outside the timing
    }
    ~SecureFixture() { Platform::Preferences::Reset(); }
    std::shared_ptr<Platform::MemoryPreferenceStore> store = std::make_shared<Platform::MemoryPreferenceStore>();
    ZEQ::SecurePlayerPrefsModule secure{std::make_shared<ZEQ::JsonDotNetModule>()};
    std::string value = Record400();
};

void BM_SecureSetString400(benchmark::State& state) {
    SecureFixture f;
    for (auto _ : state) {
        f.secure.SetString("PlayerData", f.value);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SecureSetString400);

void BM_SecureGetString400(benchmark::State& state) {
    SecureFixture f;
    for (auto _ : state) {
        std::string back = f.secure.GetString("PlayerData", "");
        benchmark::DoNotOptimize(back);
    }
    if (f.secure.GetString("PlayerData", "") != f.value) state.SkipWithError("the value did not read back");
}
BENCHMARK(BM_SecureGetString400);

// The pair the secure store derives on first use: 16 bytes for the key-name salt, 48 for key
// and vector, each 1000 iterations of HMAC-SHA1. Phrases of the build settings' shape.
void BM_KeyDerivationPair(benchmark::State& state) {
    const Platform::Crypto::Bytes salt = {0x3e, 0x91, 0xc2, 0xd4, 0xa5, 0xb6, 0xf7, 0x08};
    for (auto _ : state) {
        auto name = Platform::Crypto::Pbkdf2HmacSha1("a7c9e1f3b5d7092b4d6f8a1c3e5b7d90", salt, 1000, 16);
        auto key = Platform::Crypto::Pbkdf2HmacSha1("5f3c1a9e7d2b4c6e8a0f1b3d5c7e9a2b", salt, 1000, 48);
        benchmark::DoNotOptimize(name);
        benchmark::DoNotOptimize(key);
    }
}
BENCHMARK(BM_KeyDerivationPair)->Unit(benchmark::kMicrosecond);

// One changed value made durable: a transaction with one row, waiting for the disk. Real time,
// since the wait is not CPU time.
void BM_SqliteSetStringFlush(benchmark::State& state) {
    Engine::Log::SetStderrEnabled(false);
    std::string pattern = (std::filesystem::temp_directory_path() / "huestack-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    const std::filesystem::path folder = pattern;
    {
        auto store = Platform::SqlitePreferenceStore::Open(folder / "preferences.sqlite").store;
        if (!store) {
            state.SkipWithError("the store did not open");
        } else {
            // A store about as full as the game's: the records and a few dozen counters.
            const std::string record = Record400();
            store->SetString("PlayerData", record);
            store->SetString("ServiceData", R"({"isInterFallbackForReward":false,"timeCheckType":0})");
            for (int i = 0; i < 40; ++i) store->SetInt("EventCount.event" + std::to_string(i), i);
            store->Flush();
            std::string changed = record;
            char mark = 'a';
            for (auto _ : state) {
                changed[10] = mark = mark == 'z' ? 'a' : static_cast<char>(mark + 1);
                store->SetString("PlayerData", changed);
                if (!store->Flush()) {
                    state.SkipWithError("a flush failed");
                    break;
                }
            }
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_SqliteSetStringFlush)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A scratch folder with a SQLite store about as full as the game's, bound as the device store.
struct SqliteFixture {
    SqliteFixture() {
        Engine::Log::SetStderrEnabled(false);
        std::string pattern = (std::filesystem::temp_directory_path() / "huestack-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        folder = pattern;
        store = Platform::SqlitePreferenceStore::Open(folder / "preferences.sqlite").store;
        if (!store) return;
        store->SetString("PlayerData", Record400());
        store->SetString("ServiceData", R"({"isInterFallbackForReward":false,"timeCheckType":0})");
        for (int i = 0; i < 40; ++i) store->SetInt("EventCount.event" + std::to_string(i), i);
        store->Flush();
        Platform::Preferences::SetStore(store);
    }
    ~SqliteFixture() {
        Platform::Preferences::Reset();
        store.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::filesystem::path folder;
    std::shared_ptr<Platform::SqlitePreferenceStore> store;
};

// The largest board the game deals: 12 colours on 14 tubes, the extra tube shown, with `moves`
// moves of undo history.
LevelInProgress LargestBoard(int moves) {
    LevelInProgress board;
    board.level = 240;
    board.board.numberTube = 14;
    board.board.ballToRemove = 5;
    for (int t = 0; t < 14; ++t) {
        TubeData tube;
        if (t < 12)
            for (int k = 0; k < 4; ++k) tube.balls.push_back((t * 5 + k * 7) % 12);
        board.board.tubeData.push_back(tube);
    }
    board.bonusShown = true;
    for (int m = 0; m < moves; ++m) board.moves.insert(board.moves.end(), {m % 14, (m * 3 + 1) % 15});
    return board;
}

// The board written at a move: its JSON, encrypted into the secure store, pending for the flush.
void BM_KeepLevelInProgress(benchmark::State& state) {
    SqliteFixture f;
    if (!f.store) {
        state.SkipWithError("the store did not open");
        return;
    }
    ZEQ::SecurePlayerPrefsModule secure{std::make_shared<ZEQ::JsonDotNetModule>()};
    LevelInProgress board = LargestBoard(static_cast<int>(state.range(0)));
    secure.SetObject("LevelInProgress", board);  // the key material, outside the timing
    f.store->Flush();
    for (auto _ : state) {
        board.board.tubeData[0].balls[0] ^= 1;  // a changed board each time
        secure.SetObject("LevelInProgress", board);
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::to_string(secure.GetString("LevelInProgress", "").size()) + " chars of JSON");
}
BENCHMARK(BM_KeepLevelInProgress)->Arg(0)->Arg(60)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The whole cost of a move with the level in progress kept: the write above and its flush.
void BM_KeepLevelInProgressAndFlush(benchmark::State& state) {
    SqliteFixture f;
    if (!f.store) {
        state.SkipWithError("the store did not open");
        return;
    }
    ZEQ::SecurePlayerPrefsModule secure{std::make_shared<ZEQ::JsonDotNetModule>()};
    LevelInProgress board = LargestBoard(static_cast<int>(state.range(0)));
    secure.SetObject("LevelInProgress", board);
    f.store->Flush();
    for (auto _ : state) {
        board.board.tubeData[0].balls[0] ^= 1;
        secure.SetObject("LevelInProgress", board);
        if (!f.store->Flush()) {
            state.SkipWithError("a flush failed");
            break;
        }
    }
}
BENCHMARK(BM_KeepLevelInProgressAndFlush)->Arg(0)->Arg(60)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
