/*
 * Turns the argument list into generated levels in two stages. The first checks every argument and
 * leaves through Usage at the first one it cannot use, so a rejected call has printed nothing on
 * `out`. The second sets the rule variant on the shared Game record, then reseeds the random
 * sources and deals once per level. The order matters because the generator takes the variant and
 * its random draws from that shared state, not from its parameters.
 */
#include "board/generator/LevelsCommand.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>

#include "board/generator/LevelGenerator.h"
#include "board/generator/LevelText.h"
#include "board/generator/RandomSeeds.h"
#include "framework/Pool.h"
#include "game/records/Game.h"

namespace {

constexpr int USAGE_ERROR = 2;
std::string UsageText() {
    return "usage: huestack-levels generate SEED COLOURS [--no-rule] [--count K]\n"
           "  prints K generated levels (1 unless given), one a line as JSON, for the seeds SEED to\n"
           "  SEED + K - 1; COLOURS is from 1 to " +
           std::to_string(LevelGenerator::MaxColours(false)) + "\n";
}
// Upper limit for --count, checked before any level is dealt.
constexpr int MOST_DEALS = 1000000;

// The whole text must be one decimal int: "-7" gives -7, while "", "+7", " 7", "12x" and a value
// beyond 32 bits give nothing. The pointer test catches "12x", where from_chars succeeds after
// reading 12.
std::optional<int> ParseInt(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

int Usage(std::ostream& err, const std::string& why) {
    err << "huestack-levels: " << why << "\n" << UsageText();
    return USAGE_ERROR;
}

}  // namespace

int RunLevelsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Help wins wherever it stands, even after arguments that would otherwise be refused.
    for (const std::string& a : args) {
        if (a == "--help" || a == "-h") {
            out << UsageText();
            return 0;
        }
    }
    if (args.empty()) return Usage(err, "missing command");
    if (args[0] != "generate") return Usage(err, "unknown command \"" + args[0] + "\"");
    if (args.size() < 3) return Usage(err, "generate takes SEED and COLOURS");
    const std::optional<int> seed = ParseInt(args[1]);
    if (!seed) return Usage(err, "SEED must be a whole number, not \"" + args[1] + "\"");
    const std::optional<int> colours = ParseInt(args[2]);
    if (!colours) return Usage(err, "COLOURS must be a whole number, not \"" + args[2] + "\"");
    bool noRule = false;
    int count = 1;
    for (std::size_t i = 3; i < args.size(); ++i) {
        if (args[i] == "--no-rule") {
            noRule = true;
        } else if (args[i] == "--count") {
            // A --count at the end of the line has no value to read and is refused like a
            // malformed one. When it is given twice, the last value holds.
            const std::optional<int> k = i + 1 < args.size() ? ParseInt(args[i + 1]) : std::nullopt;
            if (!k || *k < 1 || *k > MOST_DEALS)
                return Usage(err, "--count takes a whole number from 1 to " + std::to_string(MOST_DEALS));
            count = *k;
            ++i;
        } else if (args[i].rfind("--", 0) == 0) {
            return Usage(err, "unknown option \"" + args[i] + "\"");
        } else {
            return Usage(err, "generate takes SEED and COLOURS");
        }
    }
    // The generator would clamp a count it cannot deal and say so only in its log.
    const int most = LevelGenerator::MaxColours(noRule);
    if (*colours < 1 || *colours > most)
        return Usage(err, "COLOURS must be from 1 to " + std::to_string(most) + (noRule ? " with --no-rule" : "") +
                              ", not " + std::to_string(*colours));
    // Added in 64 bits, since the int sum could itself overflow. SEED 2147483647 passes with K = 1
    // and is refused with K = 2; this also keeps `*seed + k` in range in the loop below.
    if (static_cast<long long>(*seed) + count - 1 > std::numeric_limits<int>::max())
        return Usage(err, "SEED + K - 1 must be a whole number that fits 32 bits");

    ZEQ::Pool::Get<ZEQ::Game>()->isGameHaveNoRule = noRule;
    // Deal k is the level `generate SEED+k COLOURS` prints: each is seeded on its own.
    for (int k = 0; k < count; ++k) {
        // The deal draws from the shuffle generator, so without this reseeding a level would
        // depend on how many were dealt before it.
        SeedAllRandomSources(*seed + k);
        out << LevelJsonText(LevelGenerator::SimpleGenerateLevel(*seed + k, *colours)) << "\n";
    }
    return 0;
}
