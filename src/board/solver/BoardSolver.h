#pragma once
// A solver over the pure rules: does a board have a way to the win, and what is the fewest
// moves to it (a move is one ball, as the game counts it). Both colour rules.
//
//   Solve(state, rule, limits)        fast search: a way to win, or a proof that there is none
//                                     (every state the board can reach was seen)
//   SolveFewest(state, rule, limits)  fewest-moves search (A* under a bound that never
//                                     overestimates): the shortest way to win, or none
//   Unsupported(state)                why the board does not fit the packed states, if it does not
//
// Only the shown tubes are played; a hidden tube that is neither empty nor complete makes the
// board unwinnable, the others are left out. Tubes of equal capacity are alike, so states that
// differ only in the order of such tubes are one state. Moves are returned as board tube indices.
// A search that runs past the caller's time, memory or state cap answers Undecided, never a guess.
//
// Limits of the packed states: up to 16 shown tubes of up to 5 slots, up to 15 colours.

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "board/rules/BoardRules.h"

struct SolveLimits {
    double seconds = 1.0;                          // time cap of one search
    std::size_t memoryBytes = std::size_t{512} << 20;  // memory cap of one search's tables
    // Cap of distinct states seen (0: none). Unlike time, it gives the same answer on any machine
    // and under any load, which a run split over many machines needs.
    std::size_t maxStates = 0;
    // Set by another thread to stop a search early (it answers Undecided, reason "cancelled").
    const std::atomic<bool>* cancel = nullptr;
};

enum class SolveStatus { Solved, Unsolvable, Undecided };

struct SolveResult {
    SolveStatus status = SolveStatus::Undecided;
    std::vector<MoveBallData> moves;  // when Solved: a way to win (the shortest from SolveFewest)
    std::size_t states = 0;           // distinct states seen
    std::size_t peakBytes = 0;        // the search's tables at their largest
    std::string reason;               // when Undecided: the cap that stopped it, or why the board does not fit
};

namespace BoardSolver {

constexpr int MAX_TUBES = 16;
constexpr int MAX_SLOTS = 5;
constexpr int MAX_COLOURS = 15;

// What a search run while a level is played may spend (the hint, the fewest-moves line of the
// win screen): a phone's share, at most 50 ms of a core and 32 MiB at the largest boards. The
// tables' own count stays at half the memory: a table that doubles holds its old and new
// storage for a moment.
constexpr SolveLimits PLAY_LIMITS{0.040, std::size_t{16} << 20, 0, nullptr};

std::optional<std::string> Unsupported(const BoardState& state);
SolveResult Solve(const BoardState& state, ColourRule rule, const SolveLimits& limits = {});
SolveResult SolveFewest(const BoardState& state, ColourRule rule, const SolveLimits& limits = {});

// The moves replayed through the rules from `state`: true when each is legal and the last wins.
bool Replays(const BoardState& state, const std::vector<MoveBallData>& moves, ColourRule rule);

}  // namespace BoardSolver
