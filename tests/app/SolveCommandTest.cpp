// huestack solve, run in-process: the level in either form, the answer's fields, refused input.
#include <gtest/gtest.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "app/SolveCommand.h"
#include "board/BoardLimits.h"
#include "board/generator/LevelText.h"
#include "board/rules/BoardRules.h"
#include "board/solver/BoardSolver.h"

namespace {

using nlohmann::json;

struct CommandRun {
    int code;
    std::string out, err;
};

CommandRun Solve(const std::vector<std::string>& args, const std::string& input) {
    std::istringstream in(input);
    std::ostringstream out, err;
    const int code = app::RunSolveCommand(args, in, out, err);
    return {code, out.str(), err.str()};
}

// Top ball first; the third tube has no entry and so starts empty. Three moves win: the 1 of tube
// 0 goes to tube 2, the 0 of tube 1 completes tube 0, and the 1 in tube 2 completes tube 1.
constexpr const char* SWAPPED = R"({"numberTube":3,"tubeData":[{"balls":[1,0,0,0]},{"balls":[0,1,1,1]}]})";
// The same balls with no empty tube: both tubes hold four, so no first move exists unless the
// bonus tube is added.
constexpr const char* FULL = R"({"numberTube":2,"tubeData":[{"balls":[0,1,1,1]},{"balls":[1,0,0,0]}]})";
// With the colour rule this runs into a dead end: both 0s go to tube 2, one 1 fills the other tube
// to four, and the last 1 then finds a full tube and a 0 on top.
constexpr const char* PAIRS = R"({"numberTube":3,"tubeData":[{"balls":[0,1,1,0]},{"balls":[0,1,1,0]}]})";

struct AnswerCase {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    json solvable;
    json fewest;  // null: not asked for, or not known
};

const AnswerCase kAnswers[] = {
    {"Json", {}, SWAPPED, true, nullptr},
    {"JsonFewest", {"--fewest"}, SWAPPED, true, 3},
    // The same two tubes as developer text: each four ids end with the top ball.
    {"DeveloperText", {"--fewest"}, "0, 0, 0, 1,\n1,1,1,0\n", true, 3},
    {"NoRoom", {"--fewest"}, FULL, false, nullptr},
    {"NoRoomButTheBonusTube", {"--fewest", "--bonus"}, FULL, true, 3},
    {"ColourRule", {"--fewest"}, PAIRS, false, nullptr},
    {"NoColourRule", {"--fewest", "--no-rule"}, PAIRS, true, 11},
};

TEST(SolveCommand, AnswersWithOneJsonLine) {
    for (const auto& c : kAnswers) {
        SCOPED_TRACE(c.name);
        const CommandRun run = Solve(c.args, c.input);
        ASSERT_EQ(run.code, 0) << run.err;
        // Guards the next check: on empty output find gives npos and size() - 1 wraps to the same
        // value, so the comparison would pass.
        ASSERT_FALSE(run.out.empty());
        EXPECT_EQ(run.out.find('\n'), run.out.size() - 1);
        const json answer = json::parse(run.out);
        EXPECT_EQ(answer["solvable"], c.solvable);
        const bool fewest = std::find(c.args.begin(), c.args.end(), "--fewest") != c.args.end();
        // The key follows the option, not the result: NoRoom asks for it and gets null, Json does
        // not ask and gets no key.
        EXPECT_EQ(answer.contains("fewest"), fewest);
        if (fewest) {
            EXPECT_EQ(answer["fewest"], c.fewest);
        }
        EXPECT_FALSE(answer.contains("undecided"));

        // The moves win the level when replayed through the rules, as the board would play them.
        std::string reason;
        // Without exceptions a failed parse yields a discarded value, which is how the developer
        // text case is told from the JSON ones.
        const json record = json::parse(c.input, nullptr, false);
        LevelData level;
        if (record.is_discarded()) {
            level = *ParseLevelText(c.input, reason);
        } else {
            level.numberTube = record["numberTube"];
            for (const auto& t : record["tubeData"]) level.tubeData.push_back({t["balls"].get<std::vector<int>>()});
        }
        // The replay has to use the same options as the run: FULL cannot be won on a board without
        // the bonus tube, nor PAIRS under the colour rule.
        const bool bonus = std::find(c.args.begin(), c.args.end(), "--bonus") != c.args.end();
        const bool noRule = std::find(c.args.begin(), c.args.end(), "--no-rule") != c.args.end();
        std::vector<MoveBallData> moves;
        for (const auto& m : answer["moves"]) moves.push_back({m[0].get<int>(), m[1].get<int>()});
        if (c.solvable == true) {
            EXPECT_TRUE(BoardSolver::Replays(BoardRules::BoardOfLevel(level, bonus), moves,
                                             noRule ? ColourRule::Free : ColourRule::Match));
            if (fewest) {
                EXPECT_EQ(answer["fewest"], moves.size());
            }
        } else {
            EXPECT_TRUE(moves.empty());
        }
    }
}

TEST(SolveCommand, ACapThatRunsOutAnswersUndecided) {
    // Twelve colours in a tiny memory cap: the search stops and says so.
    std::string text;
    // Each pass over k uses every colour once, giving four balls per colour, so the level passes
    // the count check. Tube 0 gets 0, 5, 10, 3, with no colour twice in a tube.
    for (int c = 0; c < 12; ++c)
        for (int k = 0; k < 4; ++k) text += std::to_string((c + k * 5) % 12) + ",";
    text.pop_back();
    const CommandRun run = Solve({"--fewest", "--memory", "0.001"}, text);
    // Running out is an answer, not a refusal, so the exit code stays 0; null keeps it distinct
    // from a level proved unsolvable.
    ASSERT_EQ(run.code, 0) << run.err;
    const json answer = json::parse(run.out);
    EXPECT_TRUE(answer["solvable"].is_null());
    EXPECT_EQ(answer["moves"], json::array());
    EXPECT_EQ(answer["undecided"], "memory");
}

TEST(SolveCommand, RefusesWhatItCannotUse) {
    // The why field is a fragment of the message, so the rest of the wording is free. The limits
    // are tested one step outside: 15 tubes against 14, colour 12 against 11.
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string input;
        const char* why;
    } cases[] = {
        {"UnknownOption", {"--fast"}, SWAPPED, "unknown option \"--fast\""},
        {"SecondsWithoutValue", {"--seconds"}, SWAPPED, "--seconds takes a number above 0"},
        {"NegativeMemory", {"--memory", "-1"}, SWAPPED, "--memory takes a number above 0"},
        {"Nothing", {}, " \n", "standard input holds no level"},
        {"BrokenJson", {}, "{\"numberTube\":", "the level record is not JSON"},
        {"MistypedField", {}, R"({"numberTube":"three"})", "level.numberTube: must be a whole number"},
        {"TooManyTubes", {}, R"({"numberTube":15})", "level refused: numberTube is 15: the board has 14 regular tubes"},
        {"UnknownColour", {}, R"({"numberTube":1,"tubeData":[{"balls":[12]}]})", "colour ids run from 0 to 11"},
        {"TextNotANumber", {}, "0,1,x,2", "level text: entry 3 \"x\" is not a whole number"},
        {"TextEmptyEntry", {}, "0,,1", "level text: entry 2 is empty"},
        // Levels that can never be won, in the words of the configuration checks.
        {"NoBalls", {}, R"({"numberTube":4})", "level refused: the level holds no balls"},
        {"ThreeOfAColour", {}, "0,0,0", "level refused: colour 0 has 3 balls: every colour used has exactly 4"},
        {"EightOfAColour", {}, R"({"numberTube":3,"tubeData":[{"balls":[1,1,1,1]},{"balls":[1,1,1,1]}]})",
         "level refused: colour 1 has 8 balls"},
    };
    for (const auto& c : cases) {
        const CommandRun run = Solve(c.args, c.input);
        EXPECT_EQ(run.code, 2) << c.name;
        EXPECT_TRUE(run.out.empty()) << c.name;
        EXPECT_NE(run.err.find(c.why), std::string::npos) << c.name << ": " << run.err;
    }
}

}  // namespace
