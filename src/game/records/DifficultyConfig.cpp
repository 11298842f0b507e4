#include "game/records/DifficultyConfig.h"

#include <cmath>
#include <limits>

namespace {

// Truncation toward zero that cannot overflow: NaN reads as 0, out-of-range values stop at the
// ends of int.
int Truncate(float value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (value < -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

}  // namespace

std::optional<int> GetNumberTypeBall(const DifficultyConfig& table, int levelName) {
    const Vector4* row = nullptr;
    for (const auto& candidate : table.config)
        if (candidate.y <= static_cast<float>(levelName)) row = &candidate;  // the last match wins
    if (!row) return std::nullopt;
    const int period = row->z > 0.0f ? Truncate(row->z) : 0;
    if (period > 0 && levelName % period == 0) return Truncate(row->w);
    return Truncate(row->x);
}
