#pragma once
// The rules of the board as pure functions over a plain value, so they run without a scene, a
// pool or a window. `LevelSprite` asks them for every decision and only animates the answer;
// the solver and the command-line tools use the same functions.
//
//   BoardState                  every tube of the board: colour ids top first, capacity, shown
//   ColourRule                  Match: a ball goes on an empty tube or on its own colour;
//                               Free: the no-colour-rule variant, any ball on any tube with room
//
//   CanDrop(colour, tube, rule)  may a ball of that colour be dropped on the tube
//   CanCarry(state, move)        the move names two different tubes and its start holds a ball
//   IsLegal(state, move, rule)   CanCarry, both tubes shown, and CanDrop on the destination
//   Apply(state, move)           the state after the start's top ball went on the destination
//                                (no legality test: undo and the board's own moves use it too)
//   Undo(state, move)            the state before the move: the destination's top ball goes back
//   IsSameColour(tube)           0 or 1 balls, or every two neighbours of one colour
//   IsComplete(tube)             exactly MAX_BALL_IN_TUBE balls of one colour, whatever the capacity
//   IsWon(state)                 every tube, hidden ones included, empty or complete
//   LegalMoves(state, rule)      every legal move, by start tube then destination tube
//
//   CheckLevel(level, capacities, looks)  why the level does not fit a board whose regular tubes
//                                         have these capacities and whose balls have `looks` looks
//   BoardOfLevel(level, bonusShown)       the board as the scene builds it, with the level loaded

#include <optional>
#include <string>
#include <vector>

#include "game/records/LevelData.h"

struct TubeState {
    std::vector<int> balls;  // colour ids, the top ball first
    int capacity = MAX_BALL_IN_TUBE;
    bool shown = true;  // a hidden tube takes no taps but counts for the win
};

struct BoardState {
    std::vector<TubeState> tubes;
};

bool operator==(const TubeState& a, const TubeState& b);
bool operator==(const BoardState& a, const BoardState& b);

enum class ColourRule { Match, Free };

namespace BoardRules {

bool CanDrop(int colour, const TubeState& destination, ColourRule rule);
bool CanCarry(const BoardState& state, const MoveBallData& move);
bool IsLegal(const BoardState& state, const MoveBallData& move, ColourRule rule);
std::optional<BoardState> Apply(const BoardState& state, const MoveBallData& move);  // none unless CanCarry
std::optional<BoardState> Undo(const BoardState& state, const MoveBallData& move);   // none when it cannot go back
bool IsSameColour(const TubeState& tube);
bool IsComplete(const TubeState& tube);
bool IsWon(const BoardState& state);
std::vector<MoveBallData> LegalMoves(const BoardState& state, ColourRule rule);

std::optional<std::string> CheckLevel(const LevelData& level, const std::vector<int>& capacities, int looks);
BoardState BoardOfLevel(const LevelData& level, bool bonusShown);

}  // namespace BoardRules
