#include "board/generator/LevelsCommand.h"

#include <charconv>
#include <cstdint>
#include <optional>

#include "board/generator/LevelGenerator.h"
#include "board/generator/LevelText.h"
#include "board/generator/RandomSeeds.h"
#include "framework/Pool.h"
#include "game/records/Game.h"

namespace {

constexpr int USAGE_ERROR = 2;
constexpr const char* USAGE = "usage: huestack-levels generate SEED COLOURS [--no-rule]\n";

std::optional<int> ParseInt(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

int Usage(std::ostream& err, const std::string& why) {
    err << "huestack-levels: " << why << "\n" << USAGE;
    return USAGE_ERROR;
}

}  // namespace

int RunLevelsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) return Usage(err, "missing command");
    if (args[0] != "generate") return Usage(err, "unknown command \"" + args[0] + "\"");
    if (args.size() < 3 || args.size() > 4) return Usage(err, "generate takes SEED and COLOURS");
    const std::optional<int> seed = ParseInt(args[1]);
    if (!seed) return Usage(err, "SEED must be a whole number, not \"" + args[1] + "\"");
    const std::optional<int> colours = ParseInt(args[2]);
    if (!colours) return Usage(err, "COLOURS must be a whole number, not \"" + args[2] + "\"");
    bool noRule = false;
    if (args.size() == 4) {
        if (args[3] != "--no-rule") return Usage(err, "unknown option \"" + args[3] + "\"");
        noRule = true;
    }

    ZEQ::Pool::Get<ZEQ::Game>()->isGameHaveNoRule = noRule;
    SeedAllRandomSources(*seed);
    out << LevelJsonText(LevelGenerator::SimpleGenerateLevel(*seed, *colours)) << "\n";
    return 0;
}
