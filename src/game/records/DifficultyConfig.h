#pragma once
// A difficulty table: how many ball colours a generated level has, by level number.
//
//   row (x, y, z, w)   from level number y on, levels have x colours; when z > 0, every level
//                      whose number is a whole multiple of z has w colours instead
//
// Several versions exist; the AB tests put the one in force into Game.difficultyConfigVersion.

#include <optional>
#include <vector>

#include "game/records/Vector4.h"

struct DifficultyConfig {
    std::vector<Vector4> config;
};

template <>
struct Records::Description<DifficultyConfig> {
    static const RecordType<DifficultyConfig>& Get() {
        static const RecordType<DifficultyConfig> type{"DifficultyConfig", {Member("config", &DifficultyConfig::config)}};
        return type;
    }
};

// The colour count for level number levelName (the 1-based LevelName): the last row in list
// order whose y is at most levelName, x truncated toward zero, or w on the row's periodic
// levels. Nothing when no row applies. Values a loaded table cannot hold (fractional or huge
// periods, non-finite numbers) are read safely rather than trusted.
std::optional<int> GetNumberTypeBall(const DifficultyConfig& table, int levelName);
