#pragma once
// Level records from JSON text, as designers and the driver write them:
// {"numberTube":4,"ballToRemove":1,"tubeData":[{"balls":[0,1]}]}

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "game/records/LevelData.h"

namespace app {

// On a malformed record, returns nothing and names the field and the rule in `error`.
std::optional<LevelData> LevelFromJson(const nlohmann::json& json, std::string& error);

}  // namespace app
