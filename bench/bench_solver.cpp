// The solver on the deals the game hands out: 1,000 generated levels (seeds 1..1000, seeded as
// `huestack-levels generate SEED COLOURS` seeds them) of 7, 9 and 12 colours, with the colour
// rule, and the same without it (its deals have one empty tube, as the game deals them then).
// Each case runs once over all deals and reports, as counters: the shares solved, proved
// unsolvable and undecided, the median and 99th-percentile time of one search (ms), the median
// fewest moves (the fewest-moves cases) and the largest table one search built (MiB).
// Caps of one search: 10 s and 512 MiB. BM_Hint: the hint's search on 12-colour deals after 0,
// 15 and 30 random legal moves, with the shares of its answers.
//
// BM_PlayFewest and BM_PlayHint: the two searches a played level runs, with the caps the game
// gives them (BoardSolver::PLAY_LIMITS), in both colour rules: the fewest-moves search of a
// level's start on the fresh deals, and the hint after 0, 15 and 30 random legal moves. Their
// counters: the 99th-percentile and largest CPU time of one search on its thread (ms), the
// largest heap one search held beyond what was held before it (MiB, every allocation counted),
// and the shares of answers. BM_SolvableDeal: what the solvable-deals switch costs a level's
// start (the proofs and re-deals of SolvableDeal::Redeal, its own caps).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <ctime>
#include <new>
#include <random>
#include <vector>

#include <malloc.h>

#include "board/generator/LevelGenerator.h"
#include "board/generator/RandomSeeds.h"
#include "board/rules/BoardRules.h"
#include "board/solver/BoardHint.h"
#include "board/solver/BoardSolver.h"
#include "board/BoardLimits.h"
#include "framework/Pool.h"
#include "game/flow/SolvableDeal.h"
#include "game/records/Game.h"
#include "platform/scene/Log.h"
#include "platform/scene/ProcessState.h"

// ---- every allocation of the process, counted --------------------------------------------------

namespace heap {

std::atomic<std::size_t> live{0};
std::atomic<std::size_t> peak{0};

void* Take(std::size_t size) {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (!p) throw std::bad_alloc();
    const std::size_t now = live.fetch_add(malloc_usable_size(p), std::memory_order_relaxed) + malloc_usable_size(p);
    std::size_t high = peak.load(std::memory_order_relaxed);
    while (now > high && !peak.compare_exchange_weak(high, now, std::memory_order_relaxed)) {
    }
    return p;
}

void Give(void* p) {
    if (!p) return;
    live.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
    std::free(p);
}

// The peak from here on is measured against what is held now.
std::size_t Mark() {
    const std::size_t now = live.load(std::memory_order_relaxed);
    peak.store(now, std::memory_order_relaxed);
    return now;
}

}  // namespace heap

void* operator new(std::size_t size) { return heap::Take(size); }
void* operator new[](std::size_t size) { return heap::Take(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return heap::Take(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { heap::Give(p); }
void operator delete[](void* p) noexcept { heap::Give(p); }
void operator delete(void* p, std::size_t) noexcept { heap::Give(p); }
void operator delete[](void* p, std::size_t) noexcept { heap::Give(p); }

namespace {

constexpr int DEALS = 1000;

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

std::vector<BoardState> Deals(int colours, bool noRule) {
    Engine::ResetProcessState();
    Engine::Log::SetStderrEnabled(false);
    Engine::Log::SetFilter(Engine::LogSeverity::Warning);
    ZEQ::Pool::Get<ZEQ::Game>()->isGameHaveNoRule = noRule;
    std::vector<BoardState> deals;
    for (int seed = 1; seed <= DEALS; ++seed) {
        SeedAllRandomSources(seed);
        deals.push_back(BoardRules::BoardOfLevel(LevelGenerator::SimpleGenerateLevel(seed, colours), false));
    }
    Engine::ResetProcessState();
    return deals;
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const auto i = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(i, values.size() - 1)];
}

void Run(benchmark::State& state, bool fewest) {
    const int colours = static_cast<int>(state.range(0));
    const ColourRule rule = state.range(1) != 0 ? ColourRule::Free : ColourRule::Match;
    const std::vector<BoardState> deals = Deals(colours, rule == ColourRule::Free);
    SolveLimits limits;
    limits.seconds = 10.0;
    for (auto _ : state) {
        std::vector<double> ms;
        std::vector<double> lengths;
        int solved = 0, unsolvable = 0, undecided = 0;
        std::size_t peak = 0;
        for (const BoardState& deal : deals) {
            const auto begin = std::chrono::steady_clock::now();
            const SolveResult r =
                fewest ? BoardSolver::SolveFewest(deal, rule, limits) : BoardSolver::Solve(deal, rule, limits);
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
            peak = std::max(peak, r.peakBytes);
            if (r.status == SolveStatus::Solved) {
                ++solved;
                lengths.push_back(static_cast<double>(r.moves.size()));
            } else if (r.status == SolveStatus::Unsolvable) {
                ++unsolvable;
            } else {
                ++undecided;
            }
        }
        state.counters["solved"] = static_cast<double>(solved) / DEALS;
        state.counters["unsolvable"] = static_cast<double>(unsolvable) / DEALS;
        state.counters["undecided"] = static_cast<double>(undecided) / DEALS;
        state.counters["median_ms"] = Percentile(ms, 0.5);
        state.counters["p99_ms"] = Percentile(ms, 0.99);
        state.counters["max_ms"] = Percentile(ms, 1.0);
        state.counters["peak_MiB"] = static_cast<double>(peak) / (1 << 20);
        state.counters[fewest ? "median_fewest" : "median_moves"] = Percentile(lengths, 0.5);
    }
}

// The hint's search, as the game runs it on its worker: on the deals after `moves` random legal
// moves (the history handed over for undo), with the hint's own caps (5 s, 256 MiB). A board
// the random moves lost is judged too: the search walks back through the history.
void BM_Hint(benchmark::State& state) {
    const int colours = static_cast<int>(state.range(0));
    const int played = static_cast<int>(state.range(1));
    const std::vector<BoardState> deals = Deals(colours, false);
    std::vector<BoardState> boards;
    std::vector<std::vector<MoveBallData>> histories;
    std::mt19937 random(7);
    for (const BoardState& deal : deals) {
        BoardState b = deal;
        std::vector<MoveBallData> history;
        for (int i = 0; i < played && !BoardRules::IsWon(b); ++i) {
            const auto moves = BoardRules::LegalMoves(b, ColourRule::Match);
            if (moves.empty()) break;
            const MoveBallData m = moves[std::uniform_int_distribution<std::size_t>(0, moves.size() - 1)(random)];
            b = *BoardRules::Apply(b, m);
            history.push_back(m);
        }
        boards.push_back(b);
        histories.push_back(history);
    }
    for (auto _ : state) {
        std::vector<double> ms;
        int move = 0, undo = 0, replay = 0, unknown = 0;
        for (std::size_t i = 0; i < boards.size(); ++i) {
            const auto begin = std::chrono::steady_clock::now();
            const HintAnswer a = BoardHint::FindHint(boards[i], histories[i], ColourRule::Match);
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
            move += a.kind == HintAnswer::Kind::Move;
            undo += a.kind == HintAnswer::Kind::Undo;
            replay += a.kind == HintAnswer::Kind::Replay;
            unknown += a.kind == HintAnswer::Kind::Unknown;
        }
        state.counters["move"] = static_cast<double>(move) / DEALS;
        state.counters["undo"] = static_cast<double>(undo) / DEALS;
        state.counters["replay"] = static_cast<double>(replay) / DEALS;
        state.counters["unknown"] = static_cast<double>(unknown) / DEALS;
        state.counters["median_ms"] = Percentile(ms, 0.5);
        state.counters["p99_ms"] = Percentile(ms, 0.99);
        state.counters["max_ms"] = Percentile(ms, 1.0);
    }
}

// Boards after `played` random legal moves of `rule`, with the moves that led there.
void Played(const std::vector<BoardState>& deals, int played, ColourRule rule, std::vector<BoardState>& boards,
            std::vector<std::vector<MoveBallData>>& histories) {
    std::mt19937 random(7);
    for (const BoardState& deal : deals) {
        BoardState b = deal;
        std::vector<MoveBallData> history;
        for (int i = 0; i < played && !BoardRules::IsWon(b); ++i) {
            const auto moves = BoardRules::LegalMoves(b, rule);
            if (moves.empty()) break;
            const MoveBallData m = moves[std::uniform_int_distribution<std::size_t>(0, moves.size() - 1)(random)];
            b = *BoardRules::Apply(b, m);
            history.push_back(m);
        }
        boards.push_back(b);
        histories.push_back(history);
    }
}

struct PlayFigures {
    std::vector<double> cpuMs;
    std::size_t peakHeap = 0;
    void Measure(const std::function<void()>& search) {
        const std::size_t before = heap::Mark();
        const double begin = ThreadCpuMs();
        search();
        cpuMs.push_back(ThreadCpuMs() - begin);
        peakHeap = std::max(peakHeap, heap::peak.load(std::memory_order_relaxed) - before);
    }
    void Report(benchmark::State& state) const {
        state.counters["p99_cpu_ms"] = Percentile(cpuMs, 0.99);
        state.counters["max_cpu_ms"] = Percentile(cpuMs, 1.0);
        state.counters["median_cpu_ms"] = Percentile(cpuMs, 0.5);
        state.counters["peak_heap_MiB"] = static_cast<double>(peakHeap) / (1 << 20);
    }
};

// Arguments: colours, 1 for the no-colour-rule variant.
void BM_PlayFewest(benchmark::State& state) {
    const int colours = static_cast<int>(state.range(0));
    const ColourRule rule = state.range(1) != 0 ? ColourRule::Free : ColourRule::Match;
    const std::vector<BoardState> deals = Deals(colours, rule == ColourRule::Free);
    for (auto _ : state) {
        PlayFigures figures;
        int solved = 0, undecided = 0;
        for (const BoardState& deal : deals)
            figures.Measure([&] {
                const SolveResult r = BoardSolver::SolveFewest(deal, rule, BoardSolver::PLAY_LIMITS);
                solved += r.status == SolveStatus::Solved;
                undecided += r.status == SolveStatus::Undecided;
            });
        figures.Report(state);
        state.counters["fewest_shown"] = static_cast<double>(solved) / DEALS;
        state.counters["undecided"] = static_cast<double>(undecided) / DEALS;
    }
}

// Arguments: colours, 1 for the no-colour-rule variant, random moves played first.
void BM_PlayHint(benchmark::State& state) {
    const int colours = static_cast<int>(state.range(0));
    const ColourRule rule = state.range(1) != 0 ? ColourRule::Free : ColourRule::Match;
    std::vector<BoardState> boards;
    std::vector<std::vector<MoveBallData>> histories;
    Played(Deals(colours, rule == ColourRule::Free), static_cast<int>(state.range(2)), rule, boards, histories);
    for (auto _ : state) {
        PlayFigures figures;
        int unknown = 0;
        for (std::size_t i = 0; i < boards.size(); ++i)
            figures.Measure([&] {
                unknown += BoardHint::FindHint(boards[i], histories[i], rule).kind == HintAnswer::Kind::Unknown;
            });
        figures.Report(state);
        state.counters["unknown"] = static_cast<double>(unknown) / DEALS;
    }
}

// Arguments: colours, 1 for the no-colour-rule variant. The deal is made as the game makes it,
// then handed to the switch's check; the time is the whole check, re-deals included.
void BM_SolvableDeal(benchmark::State& state) {
    const int colours = static_cast<int>(state.range(0));
    const bool noRule = state.range(1) != 0;
    const ColourRule rule = noRule ? ColourRule::Free : ColourRule::Match;
    Engine::ResetProcessState();
    Engine::Log::SetStderrEnabled(false);
    Engine::Log::SetFilter(Engine::LogSeverity::Warning);
    ZEQ::Pool::Get<ZEQ::Game>()->isGameHaveNoRule = noRule;
    for (auto _ : state) {
        PlayFigures figures;
        int redeals = 0;
        for (int seed = 1; seed <= DEALS; ++seed) {
            SeedAllRandomSources(seed);
            LevelData first = LevelGenerator::SimpleGenerateLevel(seed, colours);
            figures.Measure([&] {
                redeals += SolvableDeal::Redeal(first, seed, colours, BoardLimits::REGULAR_TUBES, rule).redeals;
            });
        }
        figures.Report(state);
        state.counters["redeals"] = static_cast<double>(redeals) / DEALS;
    }
    Engine::ResetProcessState();
}

void BM_Solve(benchmark::State& state) { Run(state, false); }
void BM_SolveFewest(benchmark::State& state) { Run(state, true); }

// Arguments: colours, and 1 for the no-colour-rule variant.
BENCHMARK(BM_Solve)->ArgsProduct({{7, 9, 12}, {0, 1}})->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_SolveFewest)->ArgsProduct({{7, 9, 12}, {0}})->Iterations(1)->Unit(benchmark::kSecond);
// Arguments: colours, and random moves played before the hint is asked for.
BENCHMARK(BM_Hint)->ArgsProduct({{12}, {0, 15, 30}})->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_PlayFewest)->ArgsProduct({{4, 5, 6, 7, 9, 12}, {0, 1}})->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_PlayHint)->ArgsProduct({{12}, {0, 1}, {0, 15, 30}})->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_SolvableDeal)->ArgsProduct({{7, 12}, {0, 1}})->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
