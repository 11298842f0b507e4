#pragma once
// The board of the level being played, kept in the secure store under "LevelInProgress" (with
// GameExtras.resumeLevel on) so the next start can put it back: the tubes as they stand, the
// extra tube, whether the colour was removed, and the moves undo can still take back.

#include <cstdint>
#include <vector>

#include "game/records/LevelData.h"
#include "game/records/LevelDataFields.h"  // the board's LevelData
#include "platform/json/RecordFields.h"

struct LevelInProgress {
    std::int32_t level = -1;  // the 0-based level index the board belongs to
    // numberTube and ballToRemove of the level; tubeData: each shown regular tube now, top first.
    LevelData board;
    bool bonusShown = false;
    std::vector<int> bonusBalls;  // the extra tube now, top first
    bool colourRemoved = false;
    // The undo history, oldest first: the start tube and the destination tube of each move in
    // turn. One flat list keeps a long history short and quick to write, as it is at every move.
    std::vector<int> moves;
};

template <>
struct Records::Description<LevelInProgress> {
    static const RecordType<LevelInProgress>& Get() {
        static const RecordType<LevelInProgress> type{
            "LevelInProgress",
            {
                Member("level", &LevelInProgress::level),
                Member("board", &LevelInProgress::board),
                Member("bonusShown", &LevelInProgress::bonusShown),
                Member("bonusBalls", &LevelInProgress::bonusBalls),
                Member("colourRemoved", &LevelInProgress::colourRemoved),
                Member("moves", &LevelInProgress::moves),
            }};
        return type;
    }
};
