/*
 * Flattens a board in play into a plain record, and judges and unpacks such a record later.
 * Capture is the one function that reads the scene; the others work from the record alone and
 * share no state. Check tests the stored values first, then builds the board through BoardOf and
 * the moves through History, undoes those moves to find the start and replays them under the
 * colour rule. The first test that fails returns its reason as text, so later tests can rely on
 * the earlier ones.
 */
#include "game/flow/LevelResume.h"

#include <map>

#include "board/BoardLimits.h"
#include "board/LevelSprite.h"

namespace LevelResume {

namespace {

std::string Str(int value) { return std::to_string(value); }

// Counts from 1 for the reader while tube numbers stay as stored: index 0 with tubes 2 and 5 gives
// "move 1 (2 -> 5)".
std::string MoveText(std::size_t index, const MoveBallData& move) {
    return "move " + std::to_string(index + 1) + " (" + Str(move.tubeStart) + " -> " + Str(move.tubeDestination) + ")";
}

}  // namespace

LevelInProgress Capture(int level, LevelSprite& board, bool colourRemoved) {
    LevelInProgress stored;
    stored.level = level;
    stored.board.numberTube = board.NumberTube();
    stored.board.ballToRemove = board.CurrentLevel().ballToRemove;
    for (int i = 0; i < board.NumberTube(); ++i) {
        TubeData tube;
        if (TubeSprite* sprite = board.Tube(i))
            for (BallSprite* ball : sprite->listBall) tube.balls.push_back(ball->ballIndex);
        // Pushed even when the sprite is null, as an empty tube, so that positions in tubeData
        // still match the tube numbers.
        stored.board.tubeData.push_back(std::move(tube));
    }
    stored.bonusShown = board.BonusTubeShown();
    if (board.tubeBonus4Ball)
        for (BallSprite* ball : board.tubeBonus4Ball->listBall) stored.bonusBalls.push_back(ball->ballIndex);
    stored.colourRemoved = colourRemoved;
    // Each move becomes two neighbouring entries: 0 -> 3 then 3 -> 1 is stored as 0, 3, 3, 1.
    for (const MoveBallData& move : board.MoveHistory()) {
        stored.moves.push_back(move.tubeStart);
        stored.moves.push_back(move.tubeDestination);
    }
    return stored;
}

BoardState BoardOf(const LevelInProgress& stored) {
    BoardState state = BoardRules::BoardOfLevel(stored.board, stored.bonusShown);
    state.tubes.back().balls = stored.bonusBalls;
    return state;
}

std::vector<MoveBallData> History(const LevelInProgress& stored) {
    std::vector<MoveBallData> history;
    // The i + 1 bound leaves out an unpaired last entry, so Check tests for an odd count before it
    // calls this.
    for (std::size_t i = 0; i + 1 < stored.moves.size(); i += 2) history.push_back({stored.moves[i], stored.moves[i + 1]});
    return history;
}

std::optional<std::string> Check(const LevelInProgress& stored, ColourRule rule) {
    if (stored.level < 0) return "its level index is " + Str(stored.level);
    const std::vector<int> capacities(BoardLimits::REGULAR_TUBES, BoardLimits::SLOTS_PER_TUBE);
    if (auto reason = BoardRules::CheckLevel(stored.board, capacities, BoardLimits::BALL_LOOKS)) return reason;
    if (!stored.bonusShown && !stored.bonusBalls.empty()) return std::string("the hidden extra tube holds balls");
    if (static_cast<int>(stored.bonusBalls.size()) > BoardLimits::SLOTS_PER_TUBE)
        return "the extra tube holds " + Str(static_cast<int>(stored.bonusBalls.size())) + " balls";

    const BoardState now = BoardOf(stored);
    std::map<int, int> count;  // colour id -> balls
    for (const TubeState& tube : now.tubes)
        for (int colour : tube.balls) {
            if (colour < 0 || colour >= BoardLimits::BALL_LOOKS) return "colour id " + Str(colour) + " has no look";
            ++count[colour];
        }
    if (count.empty()) return std::string("it holds no ball");
    // Only colours found on the board are in the map, so a colour with no balls at all passes.
    for (const auto& [colour, balls] : count)
        if (balls != MAX_BALL_IN_TUBE) return "colour " + Str(colour) + " has " + Str(balls) + " balls, not 4";
    if (stored.colourRemoved && count.count(stored.board.ballToRemove))
        return "the removed colour " + Str(stored.board.ballToRemove) + " is still on the board";
    if (BoardRules::IsWon(now)) return std::string("it is won already");

    if (stored.moves.size() % 2 != 0) return std::string("its last move has no destination");
    const std::vector<MoveBallData> moves = History(stored);

    // Back to where the moves began, then forward again: each must have been a legal move there.
    BoardState start = now;
    // The newest move is undone first; with three moves i runs 2, 1, 0, and with none the start is
    // the present board.
    for (std::size_t i = moves.size(); i-- > 0;) {
        std::optional<BoardState> before = BoardRules::Undo(start, moves[i]);
        if (!before) return MoveText(i, moves[i]) + " cannot be taken back";
        start = std::move(*before);
    }
    for (const TubeState& tube : start.tubes)
        if (static_cast<int>(tube.balls.size()) > tube.capacity) return std::string("its moves begin on an overfull tube");
    BoardState replay = start;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        if (!BoardRules::IsLegal(replay, moves[i], rule)) return MoveText(i, moves[i]) + " is not a legal move";
        // Apply's result is dereferenced untested, which relies on the legality test just before
        // it.
        replay = *BoardRules::Apply(replay, moves[i]);
    }
    return std::nullopt;
}

}  // namespace LevelResume
