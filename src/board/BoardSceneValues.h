#pragma once
// The scene values of the board: row width and distances, the tubes and their slots, the lift
// point, the bounce steps and the ball looks. The shipped values live in assets/scene/board.json;
// these defaults are the same, for tests that build a board without the file.

#include <vector>

#include "board/BoardLimits.h"
#include "game/records/Color.h"
#include "platform/json/RecordFields.h"

// One squash step of a landing ball: the Y scale to reach, and when it starts and how long it
// takes, as fractions of the bounce time.
struct BounceStep {
    float scale = 1.0f;
    float start = 0.0f;
    float length = 0.0f;
};

struct BoardSceneValues {
    float maxTubePosX = 4.0f;
    float maxTubePosXDistance = 2.2f;
    float tubePosYDistance = 8.0f;
    int regularTubes = BoardLimits::REGULAR_TUBES;
    int slotsPerTube = BoardLimits::SLOTS_PER_TUBE;
    float slotSpacing = 1.0f;   // a ball is one unit across
    float bottomSlotY = -1.5f;  // the bottom slot, from the tube's origin
    float liftY = 3.2f;         // where a lifted ball hovers
    int testNumberTube = 6;  // the tube count of the editor's layout preview
    std::vector<BounceStep> tweenBounceValue{{0.8f, 0.0f, 0.15f}, {0.9f, 0.4f, 0.1f}};
    // Ordered so that the first k looks are as far apart as they can be for every k, for normal
    // vision and with protan, deutan or tritan vision, and bright enough to stand out on the
    // water: early levels (few colours) are the easiest to tell apart. scripts/palette measures it.
    std::vector<Color> ballColors{
        {0.7f, 0.1f, 0.0f, 1}, {0.6f, 1.0f, 1.0f, 1}, {1.0f, 1.0f, 0.0f, 1}, {0.0f, 0.4f, 1.0f, 1},
        {0.9f, 0.5f, 0.6f, 1}, {0.1f, 0.7f, 0.0f, 1}, {0.2f, 0.4f, 0.4f, 1}, {1.0f, 0.8f, 0.6f, 1},
        {0.5f, 0.5f, 0.4f, 1}, {0.3f, 0.7f, 1.0f, 1}, {0.7f, 0.2f, 0.6f, 1}, {0.7f, 0.7f, 0.8f, 1},
    };
    Color tubeColor{0.85f, 0.90f, 1.0f, 0.35f};
};

template <>
struct Records::Description<BounceStep> {
    static const RecordType<BounceStep>& Get() {
        static const RecordType<BounceStep> type{
            "BounceStep",
            {Member("scale", &BounceStep::scale), Member("start", &BounceStep::start), Member("length", &BounceStep::length)}};
        return type;
    }
};

template <>
struct Records::Description<BoardSceneValues> {
    static const RecordType<BoardSceneValues>& Get() {
        static const RecordType<BoardSceneValues> type{"BoardSceneValues",
                                                       {
                                                           Member("maxTubePosX", &BoardSceneValues::maxTubePosX),
                                                           Member("maxTubePosXDistance", &BoardSceneValues::maxTubePosXDistance),
                                                           Member("tubePosYDistance", &BoardSceneValues::tubePosYDistance),
                                                           Member("regularTubes", &BoardSceneValues::regularTubes),
                                                           Member("slotsPerTube", &BoardSceneValues::slotsPerTube),
                                                           Member("slotSpacing", &BoardSceneValues::slotSpacing),
                                                           Member("bottomSlotY", &BoardSceneValues::bottomSlotY),
                                                           Member("liftY", &BoardSceneValues::liftY),
                                                           Member("testNumberTube", &BoardSceneValues::testNumberTube),
                                                           Member("tweenBounceValue", &BoardSceneValues::tweenBounceValue),
                                                           Member("ballColors", &BoardSceneValues::ballColors),
                                                           Member("tubeColor", &BoardSceneValues::tubeColor),
                                                       }};
        return type;
    }
};
