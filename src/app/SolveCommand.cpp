/*
 * Runs the solver on one level taken from a stream and writes the answer as a single JSON line.
 * Options are parsed into a SolveRequest before any input is read, so a bad argument is refused
 * without waiting for a level. The input then becomes LevelData, passes two checks and only after
 * that is built into a board for SolveAnswer. Refusals go to the error stream and leave the output
 * stream empty.
 */
#include "app/SolveCommand.h"

#include <charconv>
#include <cmath>
#include <istream>
#include <iterator>
#include <optional>
#include <ostream>

#include <nlohmann/json.hpp>

#include "app/LevelJson.h"
#include "app/SolveJson.h"
#include "board/BoardLimits.h"
#include "board/generator/LevelText.h"
#include "board/rules/BoardRules.h"
#include "game/config/ConfigChecks.h"
#include "platform/text/NumberText.h"

namespace app {

namespace {

constexpr int USAGE_ERROR = 2;
constexpr const char* USAGE =
    "usage: huestack solve [--fewest] [--no-rule] [--bonus] [--seconds S] [--memory MIB] < LEVEL\n"
    "  LEVEL: a level record as JSON, or the developer level text (comma-separated colour ids)\n"
    "  prints one line of JSON: solvable, moves and, with --fewest, the shortest way; --seconds and\n"
    "  --memory cap each search (10 s, 512 MiB)\n";

// Returns the exit code so a caller can refuse and leave in one statement. The usage text follows
// argument mistakes only, not a level that is refused.
int Refuse(std::ostream& err, const std::string& why, bool usage) {
    err << "huestack solve: " << why << "\n";
    if (usage) err << USAGE;
    return USAGE_ERROR;
}

// NaN must stop here: it compares false with everything, so it would pass the caller's range test.
std::optional<double> ParseNumber(const std::string& text) {
    const std::optional<double> value = Platform::Text::ParseDouble(text);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

std::optional<LevelData> ReadLevel(const std::string& text, std::string& reason) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        reason = "standard input holds no level";
        return std::nullopt;
    }
    // The first non-blank character picks the format: "{" means a JSON record, while "0,1,1,0"
    // starts with "0" and is read as level text.
    if (text[first] != '{') {
        auto level = ParseLevelText(text, reason);
        if (!level) reason = "level text: " + reason;
        return level;
    }
    // With exceptions off, malformed JSON comes back as a discarded value instead of throwing.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) {
        reason = "the level record is not JSON";
        return std::nullopt;
    }
    auto level = LevelFromJson(json, reason);
    if (!level) reason = "level." + reason;
    return level;
}

}  // namespace

int RunSolveCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
    SolveRequest request;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            out << USAGE;
            return 0;
        }
        if (a == "--fewest") {
            request.fewest = true;
        } else if (a == "--no-rule") {
            request.rule = ColourRule::Free;
        } else if (a == "--bonus") {
            request.bonus = true;
        } else if (a == "--seconds" || a == "--memory") {
            const std::optional<double> v = i + 1 < args.size() ? ParseNumber(args[i + 1]) : std::nullopt;
            // An option given last, with no value after it, is refused here too. Fractions are
            // accepted: --memory 0.5 becomes 524288 bytes.
            if (!v || *v <= 0 || *v > 1e6) return Refuse(err, a + " takes a number above 0", true);
            if (a == "--seconds") request.limits.seconds = *v;
            else request.limits.memoryBytes = static_cast<std::size_t>(*v * 1024 * 1024);
            // Steps over the value, which the loop would otherwise take for an unknown option.
            ++i;
        } else {
            return Refuse(err, "unknown option \"" + a + "\"", true);
        }
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string reason;
    const std::optional<LevelData> level = ReadLevel(text, reason);
    if (!level) return Refuse(err, reason, false);
    const std::vector<int> capacities(BoardLimits::REGULAR_TUBES, BoardLimits::SLOTS_PER_TUBE);
    std::optional<std::string> refused = BoardRules::CheckLevel(*level, capacities, BoardLimits::BALL_LOOKS);
    // Runs only when the first check passed, so the earlier reason is the one reported.
    if (!refused) refused = ConfigChecks::CheckLevelBalls(*level);
    if (refused) return Refuse(err, "level refused: " + *refused, false);
    out << SolveAnswer(BoardRules::BoardOfLevel(*level, request.bonus), request).dump() << "\n";
    // An unsolvable or undecided level also ends with 0; the verdict is in the JSON.
    return 0;
}

}  // namespace app
