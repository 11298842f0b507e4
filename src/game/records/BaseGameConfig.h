#pragma once
// The game configuration: the designed and tutorial level lists, the undo economy and the
// background colours. Read-only at run time; one shared instance in the pool.

#include <cstdint>
#include <optional>
#include <vector>

#include "game/records/Color.h"
#include "game/records/LevelList.h"

struct BaseGameConfig {
    LevelList listLevelData;      // designed levels, for the developer tools only
    LevelList listLevelTutorial;  // level indexes 0 .. N-1 are played from these entries
    std::int32_t numberUndoStart = 0;
    std::int32_t numberUndoRewardAd = 0;  // undos for one watched rewarded advertisement
    std::vector<Color> listWaterColor;    // entry 0 is the fixed background

    // One entry of listWaterColor, drawn uniformly with the engine's shared random source;
    // nothing (and no draw) when the list is empty.
    std::optional<Color> GetRandomColor() const;
};

template <>
struct Records::Description<BaseGameConfig> {
    static const RecordType<BaseGameConfig>& Get() {
        static const RecordType<BaseGameConfig> type{
            "BaseGameConfig",
            {
                Member("listLevelData", &BaseGameConfig::listLevelData),
                Member("listLevelTutorial", &BaseGameConfig::listLevelTutorial),
                Member("numberUndoStart", &BaseGameConfig::numberUndoStart),
                Member("numberUndoRewardAd", &BaseGameConfig::numberUndoRewardAd),
                Member("listWaterColor", &BaseGameConfig::listWaterColor),
            }};
        return type;
    }
};
