/*
 * Builds a level record from parsed JSON, checking the kind of each member it uses before reading
 * it and stopping at the first wrong one. The error names the place, for example
 * "tubeData[2].balls[0]: must be a whole number". The record is handed back only when it is
 * complete, so a caller never sees a half-filled level. Members it does not know are ignored, and
 * it does not compare numberTube with the length of the tube list.
 */
#include "app/LevelJson.h"

#include <limits>

namespace app {

namespace {
// Reads the number as 64 bits first so that the range can be compared: 3000000000 is refused
// instead of being cut to fit an int. A number written as 3.0 is a float to the JSON library and
// is refused too.
bool SmallInt(const nlohmann::json& v) {
    if (!v.is_number_integer()) return false;
    const auto n = v.get<std::int64_t>();
    return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
}
}  // namespace

std::optional<LevelData> LevelFromJson(const nlohmann::json& json, std::string& error) {
    if (!json.is_object()) {
        error = "level: must be an object";
        return std::nullopt;
    }
    LevelData data;
    for (const char* field : {"numberTube", "ballToRemove"}) {
        auto it = json.find(field);
        if (it == json.end()) continue;  // absent members keep their defaults
        if (!SmallInt(*it)) {
            error = std::string(field) + ": must be a whole number";
            return std::nullopt;
        }
        (std::string(field) == "numberTube" ? data.numberTube : data.ballToRemove) = it->get<int>();
    }
    if (auto tubes = json.find("tubeData"); tubes != json.end()) {
        if (!tubes->is_array()) {
            error = "tubeData: must be a list";
            return std::nullopt;
        }
        for (std::size_t i = 0; i < tubes->size(); ++i) {
            const auto& entry = (*tubes)[i];
            const std::string where = "tubeData[" + std::to_string(i) + "]";
            if (!entry.is_object()) {
                error = where + ": must be an object with \"balls\"";
                return std::nullopt;
            }
            TubeData tube;
            // An entry without "balls" is still added, so {} keeps its place and the tubes after
            // it keep their index.
            if (auto balls = entry.find("balls"); balls != entry.end()) {
                if (!balls->is_array()) {
                    error = where + ".balls: must be a list of colour ids";
                    return std::nullopt;
                }
                for (std::size_t j = 0; j < balls->size(); ++j) {
                    if (!SmallInt((*balls)[j])) {
                        error = where + ".balls[" + std::to_string(j) + "]: must be a whole number";
                        return std::nullopt;
                    }
                    tube.balls.push_back((*balls)[j].get<int>());
                }
            }
            data.tubeData.push_back(std::move(tube));
        }
    }
    return data;
}

}  // namespace app
