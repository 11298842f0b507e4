// huestack-levels, run in-process: the printed level, reproducibility and refused arguments.

#include <algorithm>
#include <sstream>

#include <nlohmann/json.hpp>

#include "board/generator/LevelsCommand.h"
#include "board/generator/GeneratorFixture.h"

namespace generatortest {
namespace {

// Calls RunLevelsCommand with an argument list and checks its return value and the text it leaves
// on two string streams, one for output and one for errors. Tests that expect success look for 0
// and mostly parse the printed JSON or compare it as text; the refusal cases look for 2 and search
// the error text. Run clears both streams on entry, so a test that needs an earlier run's text
// must copy it before running again. The fixture seeds the random sources before each test, but
// the command's output has to depend on its arguments alone.
class LevelsCommand : public GeneratorTest {
protected:
    int Run(const std::vector<std::string>& args) {
        out.str("");
        err.str("");
        return RunLevelsCommand(args, out, err);
    }
    std::ostringstream out, err;
};

// With 7 colours the level has 9 tubes, but tubeData lists just the 7 filled ones; the two empty
// tubes show up in numberTube alone.
TEST_F(LevelsCommand, GeneratePrintsTheLevelAsOneJsonLine) {
    ASSERT_EQ(Run({"generate", "3", "7"}), 0);
    const std::string text = out.str();
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    // The first newline is also the last character, so the level cannot be spread over several
    // lines.
    EXPECT_EQ(text.find('\n'), text.size() - 1);
    // rfind with position 0 can match only at the start, which makes this a prefix check. It reads
    // the raw text because the parsed object would not show the order of the keys.
    EXPECT_EQ(text.rfind("{\"numberTube\":9,\"ballToRemove\":", 0), 0u);
    const auto json = nlohmann::json::parse(text);
    ASSERT_EQ(json["tubeData"].size(), 7u);
    Layout tubes;
    for (const auto& tube : json["tubeData"]) tubes.push_back(tube.at("balls").get<std::vector<int>>());
    std::map<int, int> expected;
    for (int c = 0; c < 7; ++c) expected[c] = 4;
    // Comparing whole maps also rules out a colour id outside 0 to 6: exactly 28 balls, four of
    // each.
    EXPECT_EQ(ColourCounts(tubes), expected);
    EXPECT_TRUE(err.str().empty());
}

TEST_F(LevelsCommand, SameArgumentsPrintTheSameLevel) {
    ASSERT_EQ(Run({"generate", "41", "9"}), 0);
    const std::string first = out.str();
    // Draws from the random sources between the two runs, so the second run matches only if the
    // command seeds them again itself.
    LevelGenerator::SimpleGenerateLevel(0, 5);  // sources moved in between
    ASSERT_EQ(Run({"generate", "41", "9"}), 0);
    EXPECT_EQ(out.str(), first);
    ASSERT_EQ(Run({"generate", "42", "9"}), 0);
    EXPECT_NE(out.str(), first);
}

TEST_F(LevelsCommand, CountPrintsOneDealASeedEachAsGenerateWouldPrintIt) {
    for (const bool noRule : {false, true}) {
        std::vector<std::string> args{"generate", "40", "9", "--count", "3"};
        // Puts the switch before --count, while the single runs below have it last, so both
        // positions must be accepted.
        if (noRule) args.insert(args.begin() + 3, "--no-rule");
        ASSERT_EQ(Run(args), 0);
        const std::string all = out.str();
        std::string alone;
        for (const char* seed : {"40", "41", "42"}) {
            std::vector<std::string> one{"generate", seed, "9"};
            if (noRule) one.push_back("--no-rule");
            ASSERT_EQ(Run(one), 0);
            alone += out.str();
        }
        // Seed 40 with a count of 3 must equal the runs for 40, 41 and 42 joined together, byte
        // for byte.
        EXPECT_EQ(all, alone);
        EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 3);
    }
}

TEST_F(LevelsCommand, NoRuleLeavesOneEmptyTube) {
    ASSERT_EQ(Run({"generate", "3", "7", "--no-rule"}), 0);
    // One tube fewer than the 9 that the same seed and colours give without the switch.
    EXPECT_EQ(nlohmann::json::parse(out.str())["numberTube"], 8);
}

TEST_F(LevelsCommand, TheMostColoursABoardHoldsAreDealt) {
    const int most = LevelGenerator::MaxColours(false);
    for (const bool noRule : {false, true}) {
        std::vector<std::string> args{"generate", "3", std::to_string(most)};
        if (noRule) args.emplace_back("--no-rule");
        ASSERT_EQ(Run(args), 0) << err.str();
        EXPECT_EQ(nlohmann::json::parse(out.str())["tubeData"].size(), static_cast<std::size_t>(most));
    }
}

TEST_F(LevelsCommand, HelpPrintsTheUsageOnStandardOutput) {
    // The second list has no SEED or COLOURS, so help must win over the refusal for missing
    // arguments. The first list spells out its type because the element type cannot be deduced
    // from bare braces.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"}, {"generate", "-h"}}) {
        ASSERT_EQ(Run(args), 0);
        EXPECT_EQ(out.str().rfind("usage: huestack-levels generate SEED COLOURS", 0), 0u) << out.str();
        EXPECT_TRUE(err.str().empty());
    }
}

struct BadArgsCase {
    // Becomes the test's suffix through CaseName, so it must be unique and hold only characters
    // that a test name allows.
    const char* name;
    std::vector<std::string> args;
    // A part of the expected message, not all of it.
    const char* why;
};

// Takes WithParamInterface rather than TestWithParam, since LevelsCommand already derives from the
// test base class.
class LevelsCommandRefuses : public LevelsCommand, public ::testing::WithParamInterface<BadArgsCase> {};

TEST_P(LevelsCommandRefuses, WithTheUsage) {
    const auto& c = GetParam();
    EXPECT_EQ(Run(c.args), 2);
    EXPECT_TRUE(out.str().empty());
    EXPECT_NE(err.str().find(c.why), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("usage: huestack-levels generate SEED COLOURS"), std::string::npos);
}

// Some cases sit right at a limit: 13 colours is one past the largest count, and seed 2147483647
// is the largest 32-bit int, so a count of 2 would need 2147483648. In NegativeColours, -3 must be
// read as a number out of range and not as an unknown option.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelsCommandRefuses,
    ::testing::Values(BadArgsCase{"Nothing", {}, "missing command"},
                      BadArgsCase{"UnknownCommand", {"solve", "1"}, "unknown command \"solve\""},
                      BadArgsCase{"MissingColours", {"generate", "3"}, "generate takes SEED and COLOURS"},
                      BadArgsCase{"SeedNotANumber", {"generate", "x", "7"}, "SEED must be a whole number"},
                      BadArgsCase{"SeedTooBig", {"generate", "99999999999", "7"}, "SEED must be a whole number"},
                      BadArgsCase{"ColoursWithTrailingText", {"generate", "3", "7x"}, "COLOURS must be a whole number"},
                      BadArgsCase{"EmptyColours", {"generate", "3", ""}, "COLOURS must be a whole number"},
                      BadArgsCase{"ColoursPastTheBoard", {"generate", "1", "99"}, "COLOURS must be from 1 to 12, not 99"},
                      BadArgsCase{"ColoursOneTooMany", {"generate", "1", "13"}, "COLOURS must be from 1 to 12, not 13"},
                      BadArgsCase{"ZeroColours", {"generate", "1", "0"}, "COLOURS must be from 1 to 12, not 0"},
                      BadArgsCase{"NegativeColours", {"generate", "1", "-3", "--count", "5"}, "not -3"},
                      BadArgsCase{"UnknownOption", {"generate", "3", "7", "--fast"}, "unknown option \"--fast\""},
                      BadArgsCase{"TooMany", {"generate", "3", "7", "--no-rule", "x"}, "generate takes SEED and COLOURS"},
                      BadArgsCase{"CountMissing", {"generate", "3", "7", "--count"}, "--count takes a whole number"},
                      BadArgsCase{"CountZero", {"generate", "3", "7", "--count", "0"}, "--count takes a whole number"},
                      BadArgsCase{"CountNotANumber", {"generate", "3", "7", "--count", "x"}, "--count takes a whole number"},
                      BadArgsCase{"SeedsPastTheLargest", {"generate", "2147483647", "7", "--count", "2"}, "SEED + K - 1"}),
    CaseName());

}  // namespace
}  // namespace generatortest
