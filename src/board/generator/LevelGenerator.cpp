/*
 * Deals random levels and, separately, scrambles a solved layout for the log. A deal clamps the
 * colour count to the board, shuffles a deck of four balls per colour, cuts it into full tubes and
 * samples the ball to remove. The rule variant is read from the pooled Game record, so that flag
 * must be set before dealing. The scrambler builds its layout with GenerateEndData and changes it
 * in place, one OneMove at a time, with MoveBall keeping index 0 as the top ball.
 */
#include "board/generator/LevelGenerator.h"

#include <algorithm>
#include <numeric>
#include <string>

#include "board/BoardLimits.h"
#include "board/generator/LevelText.h"
#include "board/generator/ListUtils.h"
#include "board/generator/RandomUtils.h"
#include "framework/Pool.h"
#include "game/records/Game.h"
#include "platform/scene/Log.h"

namespace {

constexpr int EMPTY_TUBES = 2;
constexpr int EMPTY_TUBES_NO_RULE = 1;  // any ball goes anywhere, so one spare tube is enough

// The developer routine's layout and its move budget.
constexpr int DEV_COLOURS = 7;
constexpr int DEV_EMPTY_TUBES = 2;
constexpr int DEV_MOVES = 1000;
constexpr int DEV_LOG_EVERY = 100;

int EmptyTubes(bool noRule) { return noRule ? EMPTY_TUBES_NO_RULE : EMPTY_TUBES; }

int ClampColours(int numberTypeBall, bool noRule, int regularTubes) {
    // MaxColours is at least 1, which keeps the clamp's bounds in order. With 6 regular tubes and
    // the colour rule on, the limit is 6 - 2 = 4 if there are that many ball looks, so a request
    // for 9 logs an error and gives 4.
    const int most = LevelGenerator::MaxColours(noRule, regularTubes);
    const int colours = std::clamp(numberTypeBall, 1, most);
    if (colours != numberTypeBall) {
        Engine::Log::Error("SimpleGenerateLevel: numberTypeBall " + std::to_string(numberTypeBall) +
                           " is outside 1.." + std::to_string(most) + ", using " + std::to_string(colours));
    }
    return colours;
}

int NotNegative(int count, const char* name) {
    if (count >= 0) return count;
    Engine::Log::Error(std::string("GenerateEndData: ") + name + " " + std::to_string(count) + " is negative, using 0");
    return 0;
}

// Lets a deal skip building its JSON text when the log would filter the line out anyway.
bool LogsMessages() { return Engine::Log::Filter() <= Engine::LogSeverity::Message; }

}  // namespace

int LevelGenerator::MaxColours(bool noRule, int regularTubes) {
    // A board too small for any deal still gets one colour: the board then refuses the level.
    return std::max(1, std::min(regularTubes - EmptyTubes(noRule), BoardLimits::BALL_LOOKS));
}

LevelData LevelGenerator::SimpleGenerateLevel(int levelSeed, int numberTypeBall, int regularTubes) {
    const bool noRule = ZEQ::Pool::Get<ZEQ::Game>()->isGameHaveNoRule;
    const int colours = ClampColours(numberTypeBall, noRule, regularTubes);

    LevelData level;
    // Counts the empty tubes too, so it is larger than tubeData.size(): 5 colours under the normal
    // rule give 7 tubes and 5 entries.
    level.numberTube = colours + EmptyTubes(noRule);

    std::vector<int> deck;
    deck.reserve(static_cast<std::size_t>(colours) * MAX_BALL_IN_TUBE);
    for (int c = 0; c < colours; ++c) deck.insert(deck.end(), MAX_BALL_IN_TUBE, c);
    // This also restarts SeedRandom() from levelSeed, so it has to come before the two samples
    // below for them to follow the level seed.
    ListUtils::ShuffleWithSeed(deck, levelSeed);

    // The empty tubes get no entry: they are the tubes after the end of tubeData.
    level.tubeData.resize(static_cast<std::size_t>(colours));
    for (int t = 0; t < colours; ++t) {
        // With four balls a tube, tube 1 takes deck entries 4 to 7, and entry 4 becomes its top
        // ball.
        const auto first = deck.begin() + t * MAX_BALL_IN_TUBE;
        level.tubeData[static_cast<std::size_t>(t)].balls.assign(first, first + MAX_BALL_IN_TUBE);
    }

    // A tube, then one of its balls: each colour's chance follows how often it sits in the tube.
    std::vector<const TubeData*> filled;
    // The pointers refer into level.tubeData, which must not grow or shrink until the pick is
    // done. At least one colour is always dealt, so the list is not empty and Sample does not
    // throw.
    filled.reserve(level.tubeData.size());
    for (const TubeData& tube : level.tubeData)
        if (!tube.balls.empty()) filled.push_back(&tube);
    const TubeData* chosen = ListUtils::Sample(filled, ListUtils::SeedRandom());
    level.ballToRemove = ListUtils::Sample(chosen->balls, ListUtils::SeedRandom());

    if (LogsMessages()) Engine::Log::Message(LevelJsonText(level));
    return level;
}

void LevelGenerator::GenerateLevel() {
    Layout endData = GenerateEndData(DEV_COLOURS, MAX_BALL_IN_TUBE, DEV_EMPTY_TUBES);
    Engine::Log::Message("EndData: " + LayoutJsonText(endData));
    for (int i = 0; i < DEV_MOVES; ++i) {
        OneMove(endData, MAX_BALL_IN_TUBE);
        // The first move is logged too, since i starts at 0; after that comes every hundredth.
        if (i % DEV_LOG_EVERY == 0) Engine::Log::Message(std::to_string(i) + ": " + LayoutJsonText(endData));
        const auto empty = std::count_if(endData.begin(), endData.end(), [](const auto& tube) { return tube.empty(); });
        if (empty == DEV_EMPTY_TUBES) {
            Engine::Log::Message("Generated After " + std::to_string(i) + " Move");
            Engine::Log::Message(LayoutJsonText(endData));
            return;
        }
    }
}

LevelGenerator::Layout LevelGenerator::GenerateEndData(int numberTypeBall, int ballEachTube, int emptyTube) {
    const int colours = NotNegative(numberTypeBall, "numberTypeBall");
    const int each = NotNegative(ballEachTube, "ballEachTube");
    const int empty = NotNegative(emptyTube, "emptyTube");
    Layout layout;
    // Widened before adding, so two large counts cannot overflow an int.
    const std::size_t tubes = static_cast<std::size_t>(colours) + static_cast<std::size_t>(empty);
    layout.reserve(tubes);
    // The arguments build a vector of `each` copies of c: with each = 4 and c = 2 the tube is {2,
    // 2, 2, 2}.
    for (int c = 0; c < colours; ++c) layout.emplace_back(static_cast<std::size_t>(each), c);
    layout.resize(tubes);
    return layout;
}

void LevelGenerator::OneMove(Layout& endData, int ballEachTube) {
    // The tubes themselves change places, so an index does not name the same tube from one call to
    // the next.
    RandomUtils::Shuffle(endData);
    std::vector<int> order(endData.size());
    std::iota(order.begin(), order.end(), 0);
    RandomUtils::Shuffle(order);

    // A negative capacity would turn into a huge unsigned number and make every tube look open; as
    // 0 it leaves no tube with room.
    const auto capacity = static_cast<std::size_t>(std::max(ballEachTube, 0));
    for (std::size_t i = 0; i < endData.size(); ++i) {
        std::vector<int>& source = endData[i];
        // Only a ball resting on one of its own colour can have arrived by a legal move.
        if (source.size() < 2 || source[0] != source[1]) continue;
        // The search for a destination follows its own random order, independent of the search for
        // a source. If no other tube has room, the outer loop goes on to the next source.
        for (int j : order) {
            const auto d = static_cast<std::size_t>(j);
            if (d == i || endData[d].size() >= capacity) continue;
            MoveBall(source, endData[d]);
            return;
        }
    }
}

void LevelGenerator::MoveBall(std::vector<int>& current, std::vector<int>& destination) {
    if (current.empty()) {
        Engine::Log::Error("MoveBall: the tube to take from is empty");
        return;
    }
    // The id is copied out first because erase shifts the remaining balls over it.
    const int top = current.front();
    current.erase(current.begin());
    // Appended, then rotated to the front: g++ 12 sees a null store in an insert at begin().
    destination.push_back(top);
    // Seen from the back, rotating by one carries the last element to the front: {2, 3} with 1
    // appended is {2, 3, 1} and becomes {1, 2, 3}, the older balls keeping their order.
    std::rotate(destination.rbegin(), destination.rbegin() + 1, destination.rend());
}
