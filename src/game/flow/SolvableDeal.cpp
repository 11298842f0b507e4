/*
 * Replaces a deal for as long as the solver proves it unsolvable; a solved or undecided deal is
 * kept.
 */
#include "game/flow/SolvableDeal.h"

#include <utility>

#include "board/generator/LevelGenerator.h"
#include "board/rules/BoardRules.h"

namespace SolvableDeal {

SolvableDealResult Redeal(LevelData first, int levelSeed, int colours, int regularTubes, ColourRule rule) {
    SolvableDealResult result{std::move(first), 0};
    SolveLimits limits;
    limits.seconds = SECONDS;
    // The count is tested first, so the twentieth re-deal is returned without a proof.
    while (result.redeals < MAX_REDEALS &&
           BoardSolver::Solve(BoardRules::BoardOfLevel(result.level, false), rule, limits).status ==
               SolveStatus::Unsolvable) {
        // Counted before dealing: with levelSeed 7 the re-deals use seeds 8 to 27.
        ++result.redeals;
        result.level = LevelGenerator::SimpleGenerateLevel(levelSeed + result.redeals, colours, regularTubes);
    }
    return result;
}

}  // namespace SolvableDeal
