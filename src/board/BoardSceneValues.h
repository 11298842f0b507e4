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
    float tubePosYDistance = 6.5f;
    int regularTubes = BoardLimits::REGULAR_TUBES;
    int slotsPerTube = BoardLimits::SLOTS_PER_TUBE;
    float slotSpacing = 1.0f;   // a ball is one unit across
    float bottomSlotY = -1.5f;  // the bottom slot, from the tube's origin
    float liftY = 3.2f;         // where a lifted ball hovers
    int testNumberTube = 6;  // the tube count of the editor's layout preview
    std::vector<BounceStep> tweenBounceValue{{0.8f, 0.0f, 0.15f}, {0.9f, 0.4f, 0.1f}};
    // Told apart at a glance, also with the common colour-vision deficiencies: the first seven
    // follow the Okabe-Ito palette, so early levels (few colours) are safe for everyone.
    std::vector<Color> ballColors{
        {0.90f, 0.62f, 0.00f, 1}, {0.34f, 0.71f, 0.91f, 1}, {0.00f, 0.62f, 0.45f, 1}, {0.94f, 0.89f, 0.26f, 1},
        {0.00f, 0.45f, 0.70f, 1}, {0.84f, 0.37f, 0.00f, 1}, {0.80f, 0.47f, 0.65f, 1}, {0.95f, 0.95f, 0.95f, 1},
        {0.45f, 0.29f, 0.16f, 1}, {0.55f, 0.80f, 0.20f, 1}, {0.40f, 0.42f, 0.48f, 1}, {0.55f, 0.30f, 0.85f, 1},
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
