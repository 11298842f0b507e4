#pragma once
// What several benchmarks share: the fullest board, and the check that a window can be opened.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "game/records/LevelData.h"

namespace bench {

// Twelve colours in twelve full tubes and two empty ones: fourteen tubes, 48 balls, three rows.
inline LevelData FullBoard() {
    LevelData level;
    level.numberTube = 14;
    for (int t = 0; t < 12; ++t) {
        TubeData tube;
        for (int k = 0; k < 4; ++k) tube.balls.push_back((t + k * 5) % 12);
        level.tubeData.push_back(tube);
    }
    return level;
}

// False, with the run marked skipped, when there is no display to open a window on.
inline bool HasDisplay(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (display && *display) return true;
    state.SkipWithError("no display: set DISPLAY (for example to a virtual one from Xvfb) to measure the window");
    return false;
}

}  // namespace bench
