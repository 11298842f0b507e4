// The secure store's write and read of a player-record-sized value, the key derivation it runs
// once per process, and one flush of the device store with one changed value.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "framework/storage/IJsonService.h"
#include "framework/storage/SecurePlayerPrefsModule.h"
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

}  // namespace

BENCHMARK_MAIN();
