/*
 * Decides moves, wins and level validity from plain board values and keeps nothing between calls.
 * CanCarry guards the indices and the non-empty start, IsLegal adds visibility and CanDrop, and
 * LegalMoves puts each ordered pair of tubes to IsLegal. Apply rests on CanCarry alone, and Undo
 * is Apply with the ends swapped. CheckLevel belongs before BoardOfLevel, which copies balls
 * without testing them.
 */
#include "board/rules/BoardRules.h"

#include "board/BoardLimits.h"

namespace {

std::string Str(int v) { return std::to_string(v); }

bool InRange(const BoardState& state, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < state.tubes.size();
}

// No range test here: the index must have passed InRange.
const TubeState& At(const BoardState& state, int index) { return state.tubes[static_cast<std::size_t>(index)]; }

}  // namespace

bool operator==(const TubeState& a, const TubeState& b) {
    return a.balls == b.balls && a.capacity == b.capacity && a.shown == b.shown;
}

bool operator==(const BoardState& a, const BoardState& b) { return a.tubes == b.tubes; }

namespace BoardRules {

bool CanDrop(int colour, const TubeState& destination, ColourRule rule) {
    if (destination.balls.empty()) return true;
    if (static_cast<int>(destination.balls.size()) >= destination.capacity) return false;
    if (rule == ColourRule::Free) return true;
    // front() has a ball to read because the empty tube returned above.
    return destination.balls.front() == colour;
}

bool CanCarry(const BoardState& state, const MoveBallData& move) {
    // The range tests must stay first, since At reads the start tube unchecked.
    return InRange(state, move.tubeStart) && InRange(state, move.tubeDestination) &&
           move.tubeStart != move.tubeDestination && !At(state, move.tubeStart).balls.empty();
}

bool IsLegal(const BoardState& state, const MoveBallData& move, ColourRule rule) {
    if (!CanCarry(state, move)) return false;
    const TubeState& start = At(state, move.tubeStart);
    const TubeState& destination = At(state, move.tubeDestination);
    return start.shown && destination.shown && CanDrop(start.balls.front(), destination, rule);
}

std::optional<BoardState> Apply(const BoardState& state, const MoveBallData& move) {
    if (!CanCarry(state, move)) return std::nullopt;
    BoardState after = state;
    auto& start = after.tubes[static_cast<std::size_t>(move.tubeStart)].balls;
    auto& destination = after.tubes[static_cast<std::size_t>(move.tubeDestination)].balls;
    // The ball is copied before it is erased, and CanCarry has ruled out equal indices, so these
    // are two separate lists. Start {2, 5} and destination {2} become {5} and {2, 2}.
    destination.insert(destination.begin(), start.front());
    start.erase(start.begin());
    return after;
}

std::optional<BoardState> Undo(const BoardState& state, const MoveBallData& move) {
    // Taking back {0, 3} applies {3, 0}; it gives nullopt when tube 3 is empty or an index is out
    // of range.
    return Apply(state, MoveBallData{move.tubeDestination, move.tubeStart});
}

bool IsSameColour(const TubeState& tube) {
    // Starting at 1 lets empty and one-ball tubes pass without a comparison.
    for (std::size_t i = 1; i < tube.balls.size(); ++i)
        if (tube.balls[i] != tube.balls[i - 1]) return false;
    return true;
}

bool IsComplete(const TubeState& tube) {
    // The count is needed as well: IsSameColour alone would accept an empty or partly filled tube.
    return static_cast<int>(tube.balls.size()) == MAX_BALL_IN_TUBE && IsSameColour(tube);
}

bool IsWon(const BoardState& state) {
    for (const TubeState& tube : state.tubes)
        if (!tube.balls.empty() && !IsComplete(tube)) return false;
    return true;
}

std::vector<MoveBallData> LegalMoves(const BoardState& state, ColourRule rule) {
    std::vector<MoveBallData> moves;
    const int n = static_cast<int>(state.tubes.size());
    // Pairs with from equal to to need no test here, as CanCarry refuses them.
    for (int from = 0; from < n; ++from)
        for (int to = 0; to < n; ++to)
            if (IsLegal(state, {from, to}, rule)) moves.push_back({from, to});
    return moves;
}

std::optional<std::string> CheckLevel(const LevelData& level, const std::vector<int>& capacities, int looks) {
    const int regular = static_cast<int>(capacities.size());
    if (level.numberTube < 0) return "numberTube is " + Str(level.numberTube) + ": it must not be negative";
    if (level.numberTube > regular)
        return "numberTube is " + Str(level.numberTube) + ": the board has " + Str(regular) + " regular tubes";
    if (static_cast<int>(level.tubeData.size()) > level.numberTube)
        return "tubeData has " + Str(static_cast<int>(level.tubeData.size())) + " entries for " +
               Str(level.numberTube) + " tubes";
    for (std::size_t i = 0; i < level.tubeData.size(); ++i) {
        const auto& balls = level.tubeData[i].balls;
        // In range because the earlier checks give tubeData.size() <= numberTube <=
        // capacities.size(); moving this loop above them would lose that.
        const int capacity = capacities[i];
        if (static_cast<int>(balls.size()) > capacity)
            return "tubeData[" + Str(static_cast<int>(i)) + "] holds " + Str(static_cast<int>(balls.size())) +
                   " balls: its tube holds " + Str(capacity);
        for (std::size_t j = 0; j < balls.size(); ++j)
            if (balls[j] < 0 || balls[j] >= looks)
                return "tubeData[" + Str(static_cast<int>(i)) + "].balls[" + Str(static_cast<int>(j)) +
                       "] is colour " + Str(balls[j]) + ": colour ids run from 0 to " + Str(looks - 1);
    }
    return std::nullopt;
}

BoardState BoardOfLevel(const LevelData& level, bool bonusShown) {
    BoardState state;
    // The extra last tube is the bonus one: it starts empty, and bonusShown alone decides whether
    // it is shown.
    state.tubes.resize(BoardLimits::REGULAR_TUBES + 1);
    for (int i = 0; i <= BoardLimits::REGULAR_TUBES; ++i) {
        TubeState& tube = state.tubes[static_cast<std::size_t>(i)];
        tube.capacity = BoardLimits::SLOTS_PER_TUBE;
        tube.shown = i < BoardLimits::REGULAR_TUBES ? i < level.numberTube : bonusShown;
        if (i < BoardLimits::REGULAR_TUBES && static_cast<std::size_t>(i) < level.tubeData.size())
            tube.balls = level.tubeData[static_cast<std::size_t>(i)].balls;
    }
    return state;
}

}  // namespace BoardRules
