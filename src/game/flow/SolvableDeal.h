#pragma once
// Deals that can be won: a generated deal the solver proves unsolvable is dealt again from the
// next seed, until one is not proved so (a search that runs out of time lets the deal stand) or
// MAX_REDEALS deals were thrown away.

#include "board/solver/BoardSolver.h"
#include "game/records/LevelData.h"

struct SolvableDealResult {
    LevelData level;
    int redeals = 0;  // deals proved unsolvable and dealt again
};

namespace SolvableDeal {

constexpr int MAX_REDEALS = 20;
constexpr double SECONDS = 2.0;  // each proof's cap: the level waits for it

// `first` is the deal made with `levelSeed`; the re-deals use levelSeed + 1, + 2 ...
SolvableDealResult Redeal(LevelData first, int levelSeed, int colours, int regularTubes, ColourRule rule);

}  // namespace SolvableDeal
