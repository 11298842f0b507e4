#pragma once
// Whether a ball of colour 0 may be dropped onto a tube, one row per kind of destination, with
// and without the colour rule. The move rules answer every row; the board answers the rows it
// can lay out (OnBoard), through its check and through the taps.

#include <vector>

namespace testsupport {

struct DropCase {
    const char* name;
    std::vector<int> destination;  // its balls, top first
    int capacity;                  // its slots
    bool shown;
    bool withColourRule;
    bool withoutColourRule;
};

inline const DropCase DROP_CASES[] = {
    {"Empty", {}, 4, true, true, true},
    {"EmptyHidden", {}, 4, false, true, true},
    {"FullOfSameColour", {0, 0, 0, 0}, 4, true, false, false},
    {"FullOfOtherColour", {1, 1, 1, 1}, 4, true, false, false},
    {"SameColourOnTop", {0, 1, 1}, 4, true, true, true},
    {"OtherColourOnTop", {1, 0, 0}, 4, true, false, true},
    {"FiveSlotsHoldingFourOfSameColour", {0, 0, 0, 0}, 5, true, true, true},
    {"FiveSlotsHoldingFourOfOtherColour", {1, 1, 1, 1}, 5, true, false, true},
    {"FiveSlotsFull", {0, 0, 0, 0, 0}, 5, true, false, false},
    {"OneSlotTaken", {1}, 1, true, false, false},
};

// The board's tubes are shown and hold four balls, but for its one five-slot tube.
inline bool OnBoard(const DropCase& c) { return c.shown && (c.capacity == 4 || c.capacity == 5); }

}  // namespace testsupport
