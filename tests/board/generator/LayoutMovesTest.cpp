// The solved layout, reversed moves and the developer routine that scrambles with them.

#include <nlohmann/json.hpp>

#include "board/generator/RandomUtils.h"
#include "board/generator/GeneratorFixture.h"

namespace generatortest {
namespace {

// ---- GenerateEndData -------------------------------------------------------------------------

struct EndDataCase {
    const char* name;
    // The number of colours, the balls of each, and the empty tubes that follow the filled ones.
    int colours, each, empty;
    Layout expected;
    // Whether an error is logged as well. The layout is checked in either case, since bad counts
    // still return a result.
    bool error;
};

class EndData : public GeneratorTest, public ::testing::WithParamInterface<EndDataCase> {};

TEST_P(EndData, BuildsTheSolvedLayout) {
    const auto& c = GetParam();
    EXPECT_EQ(LevelGenerator::GenerateEndData(c.colours, c.each, c.empty), c.expected);
    EXPECT_EQ(Logged(Engine::LogSeverity::Error, "GenerateEndData:"), c.error);
}

// A negative count is treated as zero and logged. With -2 colours only the one empty tube is left,
// while -1 balls each still gives two tubes, both empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, EndData,
    ::testing::Values(EndDataCase{"TwoColours", 2, 4, 2, {{0, 0, 0, 0}, {1, 1, 1, 1}, {}, {}}, false},
                      EndDataCase{"ShortTubes", 3, 1, 0, {{0}, {1}, {2}}, false},
                      EndDataCase{"OnlyEmpty", 0, 4, 1, {{}}, false},
                      EndDataCase{"NegativeColours", -2, 4, 1, {{}}, true},
                      EndDataCase{"NegativeEach", 2, -1, 0, {{}, {}}, true},
                      EndDataCase{"NegativeEmpty", 1, 2, -5, {{0, 0}}, true}),
    CaseName());

// ---- MoveBall --------------------------------------------------------------------------------

struct MoveBallCase {
    const char* name;
    std::vector<int> current, destination;
    std::vector<int> currentAfter, destinationAfter;
    bool error;
};

class MoveBall : public GeneratorTest, public ::testing::WithParamInterface<MoveBallCase> {};

TEST_P(MoveBall, TakesTheTopAndPutsItOnTop) {
    const auto& c = GetParam();
    std::vector<int> current = c.current, destination = c.destination;
    // Changes both lists in place. Index 0 is the top: {1, 2, 3} onto {4, 5} leaves {2, 3} and {1,
    // 4, 5}. An empty source logs an error and leaves the destination as it was.
    LevelGenerator::MoveBall(current, destination);
    EXPECT_EQ(current, c.currentAfter);
    EXPECT_EQ(destination, c.destinationAfter);
    EXPECT_EQ(Logged(Engine::LogSeverity::Error, "MoveBall: the tube to take from is empty"), c.error);
}

INSTANTIATE_TEST_SUITE_P(Cases, MoveBall,
                         ::testing::Values(MoveBallCase{"OntoBalls", {1, 2, 3}, {4, 5}, {2, 3}, {1, 4, 5}, false},
                                           MoveBallCase{"OntoEmpty", {7}, {}, {}, {7}, false},
                                           MoveBallCase{"FromEmpty", {}, {4}, {}, {4}, true}),
                         CaseName());

// ---- OneMove ---------------------------------------------------------------------------------

struct OneMoveCase {
    const char* name;
    Layout layout;
    // Both the number of balls per colour and the capacity of a tube: with 2, a tube of two balls
    // is full and cannot receive.
    int each;
    Layout expected;  // tube order aside: OneMove also shuffles the tubes
};

class OneMove : public GeneratorTest, public ::testing::WithParamInterface<OneMoveCase> {};

TEST_P(OneMove, MakesOneReversedMoveOrNone) {
    const auto& c = GetParam();
    for (std::uint64_t seed = 0; seed < 12; ++seed) {  // several tube orders
        RandomUtils::SetSeed(seed);
        Layout layout = c.layout;
        LevelGenerator::OneMove(layout, c.each);
        // Both sides are sorted because the shuffle makes the tube order depend on the seed; the
        // order of balls within a tube still counts.
        EXPECT_EQ(Sorted(layout), Sorted(c.expected)) << "shuffle seed " << seed;
    }
}

// A tube can give its top ball only if the ball beneath has the same colour, so that playing the
// move forwards again is legal. The receiver needs only room, not a matching colour: {0, 0} and
// {1} become {0} and {0, 1}. Where no such pair of tubes exists the layout stays as it is.
INSTANTIATE_TEST_SUITE_P(
    Cases, OneMove,
    ::testing::Values(
        OneMoveCase{"PairOnTopMovesToTheRoom", {{0, 0}, {1}}, 4, {{0}, {0, 1}}},
        OneMoveCase{"NoMatchingTopPair", {{0, 1}, {1, 0}, {2}, {}}, 4, {{0, 1}, {1, 0}, {2}, {}}},
        OneMoveCase{"MatchBelowTheTopDoesNotCount", {{1, 0, 0}, {}}, 4, {{1, 0, 0}, {}}},
        OneMoveCase{"MatchOnTopAboveOthers", {{0, 0, 1}, {}}, 4, {{0, 1}, {0}}},
        OneMoveCase{"SingleBallIsNoSource", {{3}, {}}, 4, {{3}, {}}},
        OneMoveCase{"NoRoomAnywhere", {{0, 0, 1, 1}, {1, 1, 0, 0}}, 4, {{0, 0, 1, 1}, {1, 1, 0, 0}}},
        OneMoveCase{"NeverOntoItself", {{0, 0}}, 4, {{0, 0}}},
        OneMoveCase{"CapacityIsBallEachTube", {{2, 2}, {5, 6}}, 2, {{2, 2}, {5, 6}}},
        OneMoveCase{"EmptyLayout", {}, 4, {}}),
    CaseName());

// From the solved layout, the top ball of one full tube goes to one of the two empty tubes.
TEST_F(GeneratorTest, OneMoveOnTheSolvedLayoutStartsAnEmptyTube) {
    const Layout solved = LevelGenerator::GenerateEndData(7, 4, 2);
    for (std::uint64_t seed = 0; seed < 20; ++seed) {
        RandomUtils::SetSeed(seed);
        Layout layout = solved;
        LevelGenerator::OneMove(layout, 4);
        // The tube that received the ball is the only one with a single ball: the source keeps
        // three, the other full tubes four, and the last one none.
        const auto single = std::find_if(layout.begin(), layout.end(), [](const auto& tube) { return tube.size() == 1; });
        ASSERT_NE(single, layout.end()) << "seed " << seed;
        const int moved = single->front();
        Layout expected = solved;
        // In the solved layout a tube's index equals its colour, so the moved colour names the
        // tube that lost a ball.
        expected[static_cast<std::size_t>(moved)] = {moved, moved, moved};
        // Tubes 7 and 8 are the empty ones. Either may have received the ball, but sorting makes
        // the two results equal.
        expected[7] = {moved};
        EXPECT_EQ(Sorted(layout), Sorted(expected)) << "seed " << seed;
    }
}

// Runs far past the first move, into layouts where many tubes are full or have no pair on top. The
// nine tubes are the seven colours plus two empty ones; balls may change places but not number or
// colour.
TEST_F(GeneratorTest, RepeatedMovesKeepEveryBallAndTheTubeLimit) {
    Layout layout = LevelGenerator::GenerateEndData(7, 4, 2);
    const auto counts = ColourCounts(layout);
    for (int i = 0; i < 300; ++i) {
        LevelGenerator::OneMove(layout, 4);
        ASSERT_EQ(layout.size(), 9u);
        for (const auto& tube : layout) ASSERT_LE(tube.size(), 4u);
    }
    EXPECT_EQ(ColourCounts(layout), counts);
}

// ---- GenerateLevel ---------------------------------------------------------------------------

Layout ParseLayout(const std::string& text) { return nlohmann::json::parse(text).get<Layout>(); }

// A reversed move never empties a tube (its source keeps the ball beneath the top), so once the
// first move fills one of the two empty tubes, "two empty tubes" cannot come back: the routine
// makes all its 1000 moves and reports every hundredth.
TEST_F(GeneratorTest, GenerateLevelLogsTheSolvedLayoutThenEveryHundredthMove) {
    const Layout solved = LevelGenerator::GenerateEndData(7, 4, 2);
    for (std::uint64_t seed = 0; seed < 4; ++seed) {
        SCOPED_TRACE(seed);
        // Drops the previous seed's lines, so that the count below covers a single run.
        m_Log->Clear();
        RandomUtils::SetSeed(seed);
        LevelGenerator::GenerateLevel();
        const auto lines = Messages();
        // One line for the solved layout and ten for moves 0, 100 and so on up to 900.
        ASSERT_EQ(lines.size(), 11u);
        ASSERT_EQ(lines[0].rfind("EndData: ", 0), 0u);
        // "EndData: " is nine characters long; the rest of the line is the layout as JSON.
        EXPECT_EQ(ParseLayout(lines[0].substr(9)), solved);
        for (std::size_t k = 1; k < lines.size(); ++k) {
            const std::string prefix = std::to_string((k - 1) * 100) + ": ";
            ASSERT_EQ(lines[k].rfind(prefix, 0), 0u) << lines[k];
            const Layout layout = ParseLayout(lines[k].substr(prefix.size()));
            EXPECT_EQ(ColourCounts(layout), ColourCounts(solved));
            // At most one empty tube, even on the line for move 0, so each layout is logged after
            // its move and not before.
            EXPECT_LE(std::count(layout.begin(), layout.end(), std::vector<int>{}), 1);
        }
    }
}

}  // namespace
}  // namespace generatortest
