/*
 * Turns levels and layouts into JSON text and reads the developer's comma-separated level text.
 * The parser first collects the ids, stopping at the first bad entry with a reason that counts
 * entries from 1, and builds tubes only once the whole text has been read.
 */
#include "board/generator/LevelText.h"

#include <charconv>

#include <nlohmann/json.hpp>

#include "game/records/LevelDataFields.h"

namespace {

std::string Trim(const std::string& text) {
    const char* space = " \t\r\n\f\v";
    const auto first = text.find_first_not_of(space);
    if (first == std::string::npos) return {};
    // For " 12 " the first kept index is 1 and the last is 2, so the length is 2 - 1 + 1 = 2.
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

}  // namespace

std::string LevelJsonText(const LevelData& level) { return Records::ToJson(level); }

std::string LayoutJsonText(const std::vector<std::vector<int>>& layout) { return nlohmann::json(layout).dump(); }

std::optional<LevelData> ParseLevelText(const std::string& tempData, std::string& reason) {
    std::vector<int> ids;
    std::size_t start = 0;
    for (int entry = 1;; ++entry) {
        const std::size_t comma = tempData.find(',', start);
        const std::string text =
            Trim(tempData.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        // An empty text fails here as entry 1, and a trailing comma fails as well: "1,2," has an
        // empty entry 3.
        if (text.empty()) {
            reason = "entry " + std::to_string(entry) + " is empty";
            return std::nullopt;
        }
        int id = 0;
        // std::from_chars accepts a minus sign but no plus, so a leading plus is stepped over.
        const char* first = text.data() + (text.size() > 1 && text[0] == '+' ? 1 : 0);
        const auto [end, error] = std::from_chars(first, text.data() + text.size(), id);
        // The end check refuses leftovers such as the "x" in "3x"; a number too large for an int
        // fails through the error code.
        if (error != std::errc() || end != text.data() + text.size()) {
            reason = "entry " + std::to_string(entry) + " \"" + text + "\" is not a whole number";
            return std::nullopt;
        }
        ids.push_back(id);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    LevelData level;
    // Eight ids give 8 / 4 + 2 = 4 tubes, two of them filled.
    level.numberTube = static_cast<int>(ids.size()) / MAX_BALL_IN_TUBE + 2;
    int counter = 0;
    for (int id : ids) {
        if (counter == 0) level.tubeData.emplace_back();
        auto& balls = level.tubeData.back().balls;
        // Each id goes in front of the earlier ones, so "0,1,2,3" is stored as {3, 2, 1, 0} with 3
        // on top.
        balls.insert(balls.begin(), id);
        if (++counter == MAX_BALL_IN_TUBE) counter = 0;
    }
    return level;
}
