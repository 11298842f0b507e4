#pragma once
// The level in progress between runs: what the board keeps of a level being played, and whether
// a stored one can be played on. Pure over the records, so a damaged or edited entry is judged
// without a scene.
//
//   Capture(level, board, colourRemoved)  the board as it stands, for the level index `level`
//   Check(stored, rule)                   why the rules refuse the stored board, or nothing: the
//                                         board's limits, four balls of every colour, a board
//                                         not won, and moves that take it back, one by one, to
//                                         a start from which each was a legal move
//   BoardOf(stored)                       the board it describes (the scene's tube layout)
//   History(stored)                       its moves as the board keeps them

#include <optional>
#include <string>

#include "board/rules/BoardRules.h"
#include "game/records/LevelInProgress.h"

class LevelSprite;

namespace LevelResume {

LevelInProgress Capture(int level, LevelSprite& board, bool colourRemoved);
std::optional<std::string> Check(const LevelInProgress& stored, ColourRule rule);
BoardState BoardOf(const LevelInProgress& stored);
std::vector<MoveBallData> History(const LevelInProgress& stored);

}  // namespace LevelResume
