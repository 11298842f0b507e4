// The JSON text of levels and layouts reads back as the same record.

#include <climits>

#include <nlohmann/json.hpp>

#include "board/generator/LevelText.h"
#include "board/generator/GeneratorFixture.h"

namespace generatortest {
namespace {

// Tests two text forms of a level. A record is written as compact JSON, parsed again and compared
// field by field; comma-separated text is parsed into a record or refused with a reason. Both
// halves pair a case struct with a parameterized test and a list of named cases, so a new input is
// one more entry in a list. A last test does the same round trip for a bare layout.
struct TextCase {
    const char* name;
    LevelData level;
};

class LevelText : public ::testing::TestWithParam<TextCase> {};

TEST_P(LevelText, ReadsBackAsTheRecordInFieldOrder) {
    const LevelData& level = GetParam().level;
    const std::string text = LevelJsonText(level);
    // ordered_json keeps the keys as they stand in the text. Plain json would sort ballToRemove
    // first, and both the dump and the key check below would fail.
    const auto json = nlohmann::ordered_json::parse(text);
    EXPECT_EQ(json.dump(), text) << "compact, no white space";
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"numberTube", "ballToRemove", "tubeData"}));
    EXPECT_EQ(json["numberTube"], level.numberTube);
    EXPECT_EQ(json["ballToRemove"], level.ballToRemove);
    Layout tubes;
    for (const auto& tube : json["tubeData"]) {
        // A tube object holds "balls" and nothing else; at() throws if that key is missing.
        EXPECT_EQ(tube.size(), 1u);
        tubes.push_back(tube.at("balls").get<std::vector<int>>());
    }
    EXPECT_EQ(tubes, Tubes(level));
}

// numberTube is written as given and need not match the tube list: "Dealt" says 9 but lists two
// tubes.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelText,
    ::testing::Values(TextCase{"Empty", LevelData{}},
                      TextCase{"Dealt", LevelData{9, 3, {TubeData{{0, 1, 2, 3}}, TubeData{{3, 2, 1, 0}}}}},
                      TextCase{"EmptyTubeEntries", LevelData{4, 1, {TubeData{}, TubeData{{0, 1}}, TubeData{}}}},
                      TextCase{"Extremes", LevelData{INT_MAX, INT_MIN, {TubeData{{-1, INT_MIN, INT_MAX, 10, 123456}}}}}),
    CaseName());

// The developer's short level text: four entries a tube, the last of the four on top, two empty
// tubes more; a refused text names the entry at fault.
struct ShortTextCase {
    const char* name;
    std::string text;
    Layout tubes;        // when read
    int numberTube;      // when read: a tube per four entries (rounded down) and two more
    const char* reason;  // when refused
};

class ShortLevelText : public ::testing::TestWithParam<ShortTextCase> {};

TEST_P(ShortLevelText, ReadsOrNamesTheEntryAtFault) {
    const ShortTextCase& c = GetParam();
    std::string reason;
    const auto level = ParseLevelText(c.text, reason);
    // A non-null reason marks a refused case, whose tubes and numberTube are not looked at.
    if (c.reason) {
        EXPECT_FALSE(level) << c.text;
        EXPECT_EQ(reason, c.reason);
        return;
    }
    ASSERT_TRUE(level) << reason;
    EXPECT_EQ(Tubes(*level), c.tubes);
    EXPECT_EQ(level->numberTube, c.numberTube);
    EXPECT_EQ(level->ballToRemove, 0);
}

// In "0,1,2,3,4" the first four entries are stored reversed as {3, 2, 1, 0}, the top ball first,
// and the left-over 4 gets a tube of its own; numberTube is 5 / 4 + 2 = 3. Entries are counted
// from 1, so the trailing comma in "1,1," opens an empty entry 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShortLevelText,
    ::testing::Values(
        ShortTextCase{"TwoTubes", "1,1,1,1, 2 ,2,2,2", {{1, 1, 1, 1}, {2, 2, 2, 2}}, 4, nullptr},
        ShortTextCase{"LastOfFourOnTop", "0,1,2,3,4", {{3, 2, 1, 0}, {4}}, 3, nullptr},
        ShortTextCase{"PlusSignAndNegative", "+5,-1", {{-1, 5}}, 2, nullptr},
        ShortTextCase{"Empty", "", {}, 0, "entry 1 is empty"},
        ShortTextCase{"TrailingComma", "1,1,", {}, 0, "entry 3 is empty"},
        ShortTextCase{"BlankInside", "1,\t ,1", {}, 0, "entry 2 is empty"},
        ShortTextCase{"Fraction", "1,1.5", {}, 0, "entry 2 \"1.5\" is not a whole number"},
        ShortTextCase{"SignOnly", "+", {}, 0, "entry 1 \"+\" is not a whole number"},
        ShortTextCase{"TooLarge", "99999999999", {}, 0, "entry 1 \"99999999999\" is not a whole number"}),
    CaseName());

TEST(LayoutText, IsAListOfLists) {
    // The empty inner list must survive the round trip as a tube without balls, not be dropped.
    const Layout layout{{0, 0}, {}, {3, -1, 2}};
    EXPECT_EQ(nlohmann::json::parse(LayoutJsonText(layout)).get<Layout>(), layout);
    EXPECT_EQ(LayoutJsonText({}), "[]");
}

}  // namespace
}  // namespace generatortest
