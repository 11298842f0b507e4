#include "board/generator/LevelText.h"

#include <nlohmann/json.hpp>

#include "game/records/LevelDataFields.h"

std::string LevelJsonText(const LevelData& level) { return Records::ToJson(level); }

std::string LayoutJsonText(const std::vector<std::vector<int>>& layout) { return nlohmann::json(layout).dump(); }
