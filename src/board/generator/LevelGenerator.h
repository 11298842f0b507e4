#pragma once
// Levels dealt at random, and a developer routine that scrambles a solved layout. Layouts are
// lists of tubes, each a list of colour ids with the top ball first.

#include <vector>

#include "board/BoardLimits.h"
#include "game/records/LevelData.h"

class LevelGenerator {
public:
    using Layout = std::vector<std::vector<int>>;

    // n colours, four balls each, dealt into n full tubes, plus two empty tubes (one in the
    // no-colour-rule variant, Game.isGameHaveNoRule). The deal draws from the shuffle generator
    // (RandomUtils::Rng), so the same seed deals anew each call; the seed drives only the pick of
    // ballToRemove. n outside 1 .. MaxColours(noRule, regularTubes) is clamped, with an error
    // logged, so the level fits a board of regularTubes regular tubes (the bonus tube not
    // counted). The record is logged as JSON text.
    static LevelData SimpleGenerateLevel(int levelSeed, int numberTypeBall,
                                         int regularTubes = BoardLimits::REGULAR_TUBES);
    // The most colours a board of regularTubes regular tubes holds: its tubes less the empty
    // ones (at least 1), and no more than the ball looks.
    static int MaxColours(bool noRule, int regularTubes = BoardLimits::REGULAR_TUBES);

    // Developer routine: scrambles GenerateEndData(7, 4, 2) by reversed moves until two tubes
    // are empty again or 1000 moves are made; only logs. A reversed move never empties a tube,
    // so in practice it makes all 1000.
    static void GenerateLevel();
    // The solved layout: tube c holds `ballEachTube` copies of c, then `emptyTube` empty tubes;
    // a negative count is taken as 0, with an error logged.
    static Layout GenerateEndData(int numberTypeBall, int ballEachTube, int emptyTube);
    // One reversed move in place: shuffles the tube order, then moves the top ball of the first
    // tube whose two top balls match to another tube holding fewer than `ballEachTube` balls; no
    // ball moves when no tube qualifies.
    static void OneMove(Layout& endData, int ballEachTube);
    // The top id of `current` goes on top of `destination`; an empty `current` moves nothing
    // and logs an error.
    static void MoveBall(std::vector<int>& current, std::vector<int>& destination);
};
