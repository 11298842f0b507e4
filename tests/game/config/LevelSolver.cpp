/*
 * Searches for a winning move sequence depth-first, with an explicit stack in place of recursion.
 * FromLevel builds the starting board, CanMove and Move produce the next states, Key identifies a
 * state for the visited set, and IsWon ends the search. Move checks nothing itself, so CanMove has
 * to approve a pair first.
 */
#include "LevelSolver.h"

#include <algorithm>
#include <set>
#include <string>

#include "board/BoardLimits.h"

namespace solver {

namespace {

// Sorting makes tube order irrelevant: {{1, 0}, {}} and {{}, {1, 0}} both give "|ba|". Ball ids
// must stay below 27, where 'a' + id would become the separator itself.
std::string Key(const Board& board) {
    std::vector<std::string> tubes;
    for (const auto& tube : board) {
        std::string t;
        for (int id : tube) t += static_cast<char>('a' + id);
        tubes.push_back(t);
    }
    std::sort(tubes.begin(), tubes.end());
    std::string key;
    for (const auto& t : tubes) key += t + '|';
    return key;
}

}  // namespace

Board FromLevel(const LevelData& level) {
    // A negative count would turn into a huge size_t, so it is raised to 0 and gives an empty
    // board.
    Board board(static_cast<std::size_t>(std::max(level.numberTube, 0)));
    // Level records list the top ball first, so the copy is reversed: {0, 1, 1} becomes {1, 1, 0}
    // with 0 on top. Records past numberTube are dropped.
    for (std::size_t i = 0; i < level.tubeData.size() && i < board.size(); ++i)
        board[i].assign(level.tubeData[i].balls.rbegin(), level.tubeData[i].balls.rend());
    return board;
}

bool CanMove(const Board& board, int from, int to) {
    if (from == to) return false;
    const auto& source = board[static_cast<std::size_t>(from)];
    const auto& target = board[static_cast<std::size_t>(to)];
    if (source.empty()) return false;
    // Must precede the colour test, since back() on an empty vector is undefined.
    if (target.empty()) return true;
    if (static_cast<int>(target.size()) >= BoardLimits::SLOTS_PER_TUBE) return false;
    return target.back() == source.back();
}

void Move(Board& board, int from, int to) {
    auto& source = board[static_cast<std::size_t>(from)];
    auto& target = board[static_cast<std::size_t>(to)];
    target.push_back(source.back());
    source.pop_back();
}

bool IsWon(const Board& board) {
    // A board with no tubes counts as won, because all_of is true for an empty range.
    return std::all_of(board.begin(), board.end(), [](const std::vector<int>& tube) {
        return tube.empty() || (static_cast<int>(tube.size()) == MAX_BALL_IN_TUBE &&
                                std::count(tube.begin(), tube.end(), tube.front()) == MAX_BALL_IN_TUBE);
    });
}

// Returns the first win found, not the shortest. While searching, path holds one move fewer than
// stack has frames, as the start frame was reached by no move.
std::optional<std::vector<MoveBallData>> Solve(const LevelData& level) {
    struct Frame {
        Board board;
        int next = 0;  // the next (from, to) pair to try, as from * tubes + to
    };
    const Board start = FromLevel(level);
    const int tubes = static_cast<int>(start.size());
    std::set<std::string> visited{Key(start)};
    std::vector<Frame> stack{{start, 0}};
    std::vector<MoveBallData> path;
    while (!stack.empty()) {
        // This reference dies when push_back reallocates the stack, so the inner loop breaks right
        // after pushing and the frame is fetched again here.
        Frame& top = stack.back();
        if (IsWon(top.board)) return path;
        bool descended = false;
        while (top.next < tubes * tubes) {
            const int from = top.next / tubes;
            const int to = top.next % tubes;
            // Advanced before any continue or push, so a frame resumes at its next pair after
            // backtracking. With 3 tubes, next = 5 means from 1 to 2.
            ++top.next;
            if (!CanMove(top.board, from, to)) continue;
            Board after = top.board;
            Move(after, from, to);
            // States stay marked after backtracking: whether a board can be won does not depend on
            // how it was reached, and this also stops endless back-and-forth moves.
            if (!visited.insert(Key(after)).second) continue;
            path.push_back({from, to});
            stack.push_back({std::move(after), 0});
            descended = true;
            break;
        }
        if (!descended) {
            stack.pop_back();
            // Undoes the move that led to the dropped frame; for the start frame there is none.
            if (!path.empty()) path.pop_back();
        }
    }
    return std::nullopt;
}

}  // namespace solver
