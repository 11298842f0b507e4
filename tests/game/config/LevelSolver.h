#pragma once
// A small solver for level records, under the colour rule: a ball goes on an empty tube or on a
// ball of its own colour, into a tube holding fewer than four. Depth-first over board states,
// never visiting a state twice (tubes are alike, so a state is its tubes in any order).

#include <optional>
#include <vector>

#include "game/records/LevelData.h"

namespace solver {

using Board = std::vector<std::vector<int>>;  // one list per tube, top ball last: a move pops and pushes

Board FromLevel(const LevelData& level);  // numberTube tubes; those past tubeData start empty
bool CanMove(const Board& board, int from, int to);
void Move(Board& board, int from, int to);
bool IsWon(const Board& board);  // every tube empty or four balls of one colour

// A sequence of moves that wins from the level's start, or nothing when none does.
std::optional<std::vector<MoveBallData>> Solve(const LevelData& level);

}  // namespace solver
