// The game's memory over a long session: a bot wins level after level through the headless
// driver's commands (the solver's moves as taps, the next-level button, every interstitial
// closed once it can be), and the resident set size is read after the first levels and at the
// end. Whatever the game keeps for inspection must stay bounded, so the two stay close.
//
//   bench_memory --benchmark_filter=BM_MemoryOverLevels
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "GameSession.h"
#include "app/HeadlessDriver.h"

namespace {

using namespace benchgame;
using nlohmann::json;

constexpr int FIRST_LEVELS = 100;
constexpr int ALL_LEVELS = 3000;

// The resident set size in MiB, from the kernel's page count.
double ResidentMiB() {
    long pages = 0, resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

class Bot {
public:
    explicit Bot(app::HeadlessDriver& driver) : m_Driver(driver) {}

    json Ask(const json& command, std::string& error) {
        json answer = json::parse(m_Driver.HandleLine(command.dump()), nullptr, false);
        if (!answer.is_object() || !answer.value("ok", false))
            error = command.dump() + " -> " + (answer.is_object() ? answer.dump() : std::string("not JSON"));
        return answer;
    }

    // Closes the interstitial the pacing let through, once its close button shows.
    void CloseAnyAd(std::string& error) {
        Ask({{"cmd", "frames"}, {"n", 2}}, error);
        const json ad = Ask({{"cmd", "ad"}}, error);
        if (ad.value("onScreen", "none") == "none") return;
        Ask({{"cmd", "wait"}, {"seconds", 2.5}}, error);
        Ask({{"cmd", "ad"}, {"action", "close"}}, error);
        Ask({{"cmd", "frames"}, {"n", 2}}, error);
    }

    // Plays the level on the board to its win and goes on to the next one. A deal the solver
    // finds no way through is replayed (a new deal), as a player stuck would.
    bool WinLevel(std::string& error) {
        json solved;
        for (int attempt = 0; error.empty(); ++attempt) {
            solved = Ask({{"cmd", "solve"}, {"fewest", false}}, error);
            if (!error.empty()) return false;
            if (solved.value("solvable", json()) == true) break;
            if (attempt == 20) {
                error = "twenty deals in a row had no way to win";
                return false;
            }
            Ask({{"cmd", "tap"}, {"path", "GamePlayUI/TopButtons/buttonReplay"}}, error);
            CloseAnyAd(error);
        }
        for (const auto& move : solved.at("moves")) {
            for (int k = 0; k < 2; ++k) {
                const json tap = Ask({{"cmd", "tap_tube"}, {"index", move[k]}}, error);
                if (!error.empty()) return false;
                if (!tap.value("taken", false)) {
                    error = "a tap of the solver's moves was not taken";
                    return false;
                }
            }
        }
        // The last ball lands, the win screen comes up, and the next level is asked for.
        Ask({{"cmd", "frames"}, {"n", 90}}, error);
        const json next = Ask({{"cmd", "tap"}, {"path", "GameOverUI/buttonNext"}}, error);
        if (!error.empty()) return false;
        if (!next.value("taken", false)) {
            error = "the next-level button took no press: " + next.dump();
            return false;
        }
        CloseAnyAd(error);
        return error.empty();
    }

private:
    app::HeadlessDriver& m_Driver;
};

// Counters: the resident set after FIRST_LEVELS levels, a third of the way and after ALL_LEVELS,
// and the growth from the first to the last per level.
void BM_MemoryOverLevels(benchmark::State& state) {
    ScratchFolder folder("memory");
    ErrorCount log;
    std::string error;
    CleanProcess(log);
    auto start = Start(GameOptions(folder.Path(), false), error);
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    double first = 0.0, middle = 0.0, last = 0.0;
    int won = 0;
    for (auto _ : state) {
        app::HeadlessDriver driver(start->scene);
        Bot bot(driver);
        bot.Ask({{"cmd", "frames"}, {"n", 60}}, error);
        while (error.empty() && won < ALL_LEVELS) {
            if (!bot.WinLevel(error)) break;
            ++won;
            if (won == FIRST_LEVELS) first = ResidentMiB();
            if (won == ALL_LEVELS / 3) middle = ResidentMiB();
        }
        last = ResidentMiB();
        driver.Quit();
    }
    if (!error.empty()) {
        state.SkipWithError(("level " + std::to_string(won + 1) + ": " + error).c_str());
        return;
    }
    state.counters["levels"] = won;
    state.counters["rss_first_MiB"] = first;
    state.counters["rss_middle_MiB"] = middle;
    state.counters["rss_last_MiB"] = last;
    state.counters["growth_KiB_per_level"] = (last - first) * 1024.0 / (ALL_LEVELS - FIRST_LEVELS);
    Engine::ResetProcessState();
}
BENCHMARK(BM_MemoryOverLevels)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
