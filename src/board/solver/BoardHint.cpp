/*
 * Answers a hint request by running the solver on the current board and, if that board is proved
 * lost, on earlier boards rebuilt by undoing the history one move at a time. The walk stops at the
 * first board with a way to win. Each step relies on a definite result for the boards before it,
 * so an undecided search ends the hint as Unknown.
 */
#include "board/solver/BoardHint.h"

#include <chrono>
#include <optional>
#include <utility>

const char* KindName(HintAnswer::Kind kind) {
    switch (kind) {
        case HintAnswer::Kind::Move: return "move";
        case HintAnswer::Kind::Undo: return "undo";
        case HintAnswer::Kind::Replay: return "replay";
        case HintAnswer::Kind::Won: return "won";
        case HintAnswer::Kind::Unknown: break;
    }
    return "unknown";
}

namespace BoardHint {

namespace {

// The kind is already Unknown by default, so only the reason is filled in.
HintAnswer Unknown(std::string reason) {
    HintAnswer answer;
    answer.reason = std::move(reason);
    return answer;
}

}  // namespace

HintAnswer FindHint(const BoardState& state, const std::vector<MoveBallData>& history, ColourRule rule,
                    const HintOptions& options) {
    HintAnswer answer;
    if (BoardRules::IsWon(state)) {
        answer.kind = HintAnswer::Kind::Won;
        return answer;
    }
    // One deadline for every search below: a lost board's walk back may take many.
    const auto end = std::chrono::steady_clock::now() +
                     std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                         std::chrono::duration<double>(options.limits.seconds));
    // Gives each search only the time still left: with a 2 second limit and 1.5 seconds spent, the
    // next one gets 0.5. The other limits are passed on whole to each search.
    auto solve = [&](const BoardState& board) {
        SolveLimits limits = options.limits;
        limits.seconds = std::chrono::duration<double>(end - std::chrono::steady_clock::now()).count();
        // With no time left the solver is not called; the default status of the result is left as
        // it is and only the reason is set.
        if (limits.seconds <= 0.0) {
            SolveResult late;
            late.reason = "time";
            return late;
        }
        return BoardSolver::Solve(board, rule, limits);
    };
    SolveResult here = solve(state);
    if (here.status == SolveStatus::Undecided) return Unknown(here.reason);
    if (here.status == SolveStatus::Solved) {
        if (here.moves.empty()) return Unknown("no move");  // cannot happen on a board not won
        answer.kind = HintAnswer::Kind::Move;
        answer.move = here.moves.front();
        return answer;
    }
    if (!options.hopeless) return Unknown("unsolvable");

    // Back through the moves made, the latest first, to the first board that can still be won.
    BoardState back = state;
    // k counts the moves taken back: with five moves made, k = 1 undoes history[4] and k = 2
    // undoes history[3].
    for (std::size_t k = 1; k <= history.size(); ++k) {
        std::optional<BoardState> before = BoardRules::Undo(back, history[history.size() - k]);
        if (!before) return Unknown("the history does not lead back");
        back = std::move(*before);
        const SolveResult r = solve(back);
        // Going further back could report more undos than needed, since this board may still be
        // winnable.
        if (r.status == SolveStatus::Undecided) return Unknown(r.reason);
        if (r.status == SolveStatus::Solved) {
            answer.kind = HintAnswer::Kind::Undo;
            answer.undos = static_cast<int>(k);
            return answer;
        }
    }
    // Reached only when the current board and every board back to the start of the history were
    // proved unsolvable; an empty history comes here directly.
    answer.kind = HintAnswer::Kind::Replay;
    return answer;
}

}  // namespace BoardHint
