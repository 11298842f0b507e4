#pragma once
// The solver's answer as the command line and the driver print it:
//   solvable   true, false (proved: no sequence wins) or null (a cap ran out)
//   moves      a way to win as [from, to] tube indices, the shortest one when fewest was asked
//   fewest     with `fewest`: the length of the shortest way, null unless solvable and decided
//   undecided  only when a search was stopped: "time", "memory", or why the board does not fit

#include <nlohmann/json.hpp>

#include "board/solver/BoardSolver.h"

namespace app {

struct SolveRequest {
    bool fewest = false;
    bool bonus = false;  // the command line only: the bonus tube is shown
    ColourRule rule = ColourRule::Match;
    SolveLimits limits{10.0, std::size_t{512} << 20};
};

nlohmann::ordered_json SolveAnswer(const BoardState& board, const SolveRequest& request);

}  // namespace app
