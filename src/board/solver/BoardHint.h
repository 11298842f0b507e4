#pragma once
// What a hint says about a board, from the solver: the next move of a way to win, or, when no
// way is left, how many of the moves made must be taken back before one is.
//
//   FindHint(state, history, rule, options)  the hint for `state`; `history` holds the moves
//                                            that led to it, oldest first, as undo takes them back
//
// Kinds of answer:
//   Move     `move` starts a way to win
//   Undo     no way to win from here; taking back the last `undos` moves reaches a board that has one
//   Replay   no way to win from here nor from any board the history leads back to
//   Won      nothing to do
//   Unknown  the search ran out of time or memory, was cancelled, or the board does not fit it;
//            also an unsolvable board when `hopeless` is off (the plain hint does not judge it)

#include <string>
#include <vector>

#include "board/solver/BoardSolver.h"

struct HintOptions {
    bool hopeless = true;  // judge an unsolvable board (Undo / Replay) rather than answer Unknown
    // The whole hint's caps: its searches share the time, and each may take the memory.
    SolveLimits limits = BoardSolver::PLAY_LIMITS;
};

struct HintAnswer {
    enum class Kind { Move, Undo, Replay, Won, Unknown };
    Kind kind = Kind::Unknown;
    MoveBallData move;  // Kind::Move
    int undos = 0;      // Kind::Undo: at least 1
    std::string reason; // Kind::Unknown: why
};

const char* KindName(HintAnswer::Kind kind);  // "move", "undo", "replay", "won", "unknown"

namespace BoardHint {

HintAnswer FindHint(const BoardState& state, const std::vector<MoveBallData>& history, ColourRule rule,
                    const HintOptions& options = {});

}  // namespace BoardHint
