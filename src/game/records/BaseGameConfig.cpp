/*
 * Draws one configured colour by random index.
 */
#include "game/records/BaseGameConfig.h"

#include "platform/scene/Random.h"

std::optional<Color> BaseGameConfig::GetRandomColor() const {
    if (listWaterColor.empty()) return std::nullopt;
    // The upper bound has to be exclusive, since size() itself is no valid index.
    const auto index = Engine::Random::Range(0, static_cast<std::int32_t>(listWaterColor.size()));
    return listWaterColor[static_cast<std::size_t>(index)];
}
