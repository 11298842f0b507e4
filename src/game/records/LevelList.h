#pragma once
// An ordered list of levels: the tutorial levels or the designed levels of the game configuration.

#include <vector>

#include "game/records/LevelDataFields.h"

struct LevelList {
    std::vector<LevelData> data;
};

template <>
struct Records::Description<LevelList> {
    static const RecordType<LevelList>& Get() {
        static const RecordType<LevelList> type{"LevelList", {Member("data", &LevelList::data)}};
        return type;
    }
};
