#pragma once
// A level: how many tubes are shown, the colour the colour-removal booster takes, and the
// contents of the first tubes (top ball first). Colour ids are non-negative and index the looks.

#include <vector>

// Balls of one colour in a level, and balls of a complete tube.
constexpr int MAX_BALL_IN_TUBE = 4;

struct TubeData {
    std::vector<int> balls;  // top ball first
};

struct LevelData {
    int numberTube = 0;  // without the bonus tube
    int ballToRemove = 0;
    std::vector<TubeData> tubeData;  // tubes after the end of this list start empty
};

// One entry of the move history.
struct MoveBallData {
    int tubeStart = 0;
    int tubeDestination = 0;
};
