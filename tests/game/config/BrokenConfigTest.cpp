// Broken configuration files: each one stops the load with an error that names the file, the
// field and the rule, and a broken file never takes the others down with it.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "ConfigFixture.h"

namespace {

using configtest::ConfigCopyTest;
using configtest::Texts;

// A valid opening level: one ball in tube 0 and three in tube 1, so pouring tube 0 onto tube 1
// completes four. This constant and NAVY must stay above CASES, because objects in one file are
// initialised in the order of their definitions and the table copies from them.
const std::string FIRST_TUTORIAL = R"({"numberTube":2,"ballToRemove":0,"tubeData":[{"balls":[0]},{"balls":[0,0,0]}]})";

// The level under test goes second, behind a valid one, so its errors are expected under data[1].
std::string Tutorial(const std::string& second) { return R"({"data":[)" + FIRST_TUTORIAL + "," + second + "]}"; }

// The arguments are pasted in as raw JSON, which lets a case pass a value of the wrong type or a
// malformed one. Several tubes go in one text, separated by commas, and an empty text gives an
// empty list.
std::string Level(const std::string& numberTube, const std::string& ballToRemove, const std::string& tubes) {
    return R"({"numberTube":)" + numberTube + R"(,"ballToRemove":)" + ballToRemove + R"(,"tubeData":[)" + tubes + "]}";
}

// Also raw JSON: "5" becomes the number 5, while a text value has to bring its own quotes. Empty
// colours give an empty list.
std::string Base(const std::string& undoStart, const std::string& reward, const std::string& colours) {
    return R"({"numberUndoStart":)" + undoStart + R"(,"numberUndoRewardAd":)" + reward + R"(,"listWaterColor":[)" +
           colours + "]}";
}

// A colour with all channels within 0 to 1, for cases whose fault lies elsewhere.
const std::string NAVY = R"({"r":0.07,"g":0.1,"b":0.18,"a":1})";

std::string Rows(const std::string& rows) { return R"({"config":[)" + rows + "]}"; }

// Takes integers, so it can break the values but not the types. A count of 0 is accepted and left
// out of the rising order: with (0, 5, 0, 3, 0) the 3 is compared with the 5 of
// inter45CountRequire, not with the 0 between them. Equal counts are rejected as well, as in (0,
// 2, 6, 6, 10).
std::string Pacing(int at30, int at45, int at60, int at90, int at120) {
    return R"({"inter30CountRequire":)" + std::to_string(at30) + R"(,"inter45CountRequire":)" + std::to_string(at45) +
           R"(,"inter60CountRequire":)" + std::to_string(at60) + R"(,"inter90CountRequire":)" + std::to_string(at90) +
           R"(,"inter120CountRequire":)" + std::to_string(at120) + "}";
}

// Names('p', 3) gives "p0","p1","p2" with the quotes, ready to stand between list brackets; a
// count of 0 gives an empty text.
std::string Names(char prefix, int count) {
    std::string list;
    for (int i = 0; i < count; ++i) {
        // The comma goes before each name except the first, so none trails at the end, where JSON
        // would not allow it.
        if (i) list += ',';
        list += '"';
        list += prefix;
        list += std::to_string(i);
        list += '"';
    }
    return list;
}

// The second list keeps its 12 names, so only the first can be at fault. extraV1 is pasted
// straight behind the generated names and must start with its own comma: 12 names plus ,"" put the
// empty name at index 12.
std::string Pictures(int v1Count, const std::string& extraV1 = "") {
    return R"({"listBallSpriteV1":[)" + Names('p', v1Count) + extraV1 + R"(],"listBallSpriteV2":[)" + Names('q', 12) + "]}";
}

struct Case {
    const char* file;
    std::optional<std::string> text;  // none: the file is removed
    // Must equal the error's field exactly; empty when the error concerns the file as a whole.
    const char* field;
    const char* rule;  // a part of the rule's text
};

// Each row spoils one file of an otherwise intact copy. Some positions can be worked out: in the
// nesting case {"config": takes 10 columns and is level 1, so the bracket in column 11 is level 2
// and the one in column 74 is level 65, the first beyond 64. The five-megabyte file of spaces must
// fail on its size, not as bad JSON. The misspelt numberUndoStrat has two rows, because it causes
// two errors: an unknown field and a missing one.
const Case CASES[] = {
    // The whole file.
    {"difficulty_v3.json", std::nullopt, "", "the file is missing"},
    {"difficulty_v3.json", "", "", "not valid JSON at line 1, column 1"},
    {"difficulty_v3.json", "{\n  \"config\": [\n    {\"x\": 3,, \"y\": 1}\n  ]\n}", "", "not valid JSON at line 3"},
    {"difficulty_v3.json", R"([{"x":3,"y":1,"z":0,"w":0}])", "", "one JSON object"},
    {"difficulty_v3.json", R"({"config":[{"x":1e400,"y":1,"z":0,"w":0}]})", "", "not valid JSON"},
    {"difficulty_v3.json", Rows(R"({"x":3,"y":1,"z":0,"x":4,"w":0})"), "config[0].x", "appears twice"},
    {"inter_delay_v1.json", R"({"inter30CountRequire":1)" + std::string(5000, '0') + "}", "",
     "is not valid JSON: it holds a number too large for a double"},
    {"difficulty_v3.json", R"({"config":)" + std::string(100000, '[') + std::string(100000, ']') + "}", "",
     "nests deeper than 64 levels at line 1, column 74"},
    {"level_list_tutorial.json", R"({"data":[)" + std::string(100000, '{') + "]}", "", "nests deeper than 64 levels"},
    {"difficulty_v3.json", "{\"config\": \"" + std::string(1 << 20, 'a'), "", "is not valid JSON at line 1"},
    {"base_game_config.json", Base("\"" + std::string(1 << 20, '5') + "\"", "5", NAVY), "numberUndoStart",
     "expected a whole number, got a text"},
    {"base_game_config.json", Base(std::string(40, '[') + "5" + std::string(40, ']'), "5", NAVY), "numberUndoStart",
     "expected a whole number, got a list"},
    {"game_resources.json", std::string(5u << 20, ' '), "", "a configuration file holds at most 4194304"},
    // Shape: types, unknown and missing members.
    {"base_game_config.json", Base(R"("five")", "5", NAVY), "numberUndoStart", "expected a whole number"},
    {"base_game_config.json", Base("5.5", "5", NAVY), "numberUndoStart", "expected a whole number"},
    {"base_game_config.json", R"({"numberUndoStrat":5,"numberUndoRewardAd":5,"listWaterColor":[)" + NAVY + "]}",
     "numberUndoStrat", "is not a field"},
    {"base_game_config.json", R"({"numberUndoStrat":5,"numberUndoRewardAd":5,"listWaterColor":[)" + NAVY + "]}",
     "numberUndoStart", "is missing"},
    {"base_game_config.json", R"({"NumberUndoStart":5,"numberUndoRewardAd":5,"listWaterColor":[)" + NAVY + "]}",
     "NumberUndoStart", "write it \"numberUndoStart\""},
    {"base_game_config.json", R"({"listLevelData":{"data":[]},"numberUndoStart":5,"numberUndoRewardAd":5,"listWaterColor":[)" + NAVY + "]}",
     "listLevelData", "level_list_designed.json"},
    {"level_list_designed.json", R"({"data":[)" + Level("3", "0", R"({"balls":[0,0]},{"balls":["x",0]})") + "]}",
     "data[0].tubeData[1].balls[0]", "expected a whole number"},
    {"difficulty_v0.json", Rows(R"({"x":3,"y":1,"z":0})"), "config[0].w", "is missing"},
    {"game_resources.json", Pictures(12).replace(1, 0, R"("ListBallSprite":[],)"), "ListBallSprite", "read-only property"},
    // Undo economy and colours.
    {"base_game_config.json", Base("-1", "5", NAVY), "numberUndoStart", "runs from 0"},
    {"base_game_config.json", Base("5", "0", NAVY), "numberUndoRewardAd", "runs from 1"},
    {"base_game_config.json", Base("5", "5000", NAVY), "numberUndoRewardAd", "to 1000"},
    {"base_game_config.json", Base("5", "5", ""), "listWaterColor", "the list is empty"},
    {"base_game_config.json", Base("5", "5", NAVY + R"(,{"r":0.1,"g":1.5,"b":0.2,"a":1})"), "listWaterColor[1].g",
     "channels run from 0 to 1"},
    {"base_game_config.json", Base("5", "5", R"({"r":-0.1,"g":0,"b":0.2,"a":1})"), "listWaterColor[0].r",
     "channels run from 0 to 1"},
    // Levels.
    {"level_list_tutorial.json", R"({"data":[]})", "data", "the list is empty"},
    {"level_list_tutorial.json", R"({"data":[{"numberTube":2,"ballToRemove":0,"tubeData":[{"balls":[0,0,0]},{"balls":[0]}]}]})",
     "data[0]", "tube 0 onto tube 1"},
    {"level_list_tutorial.json", Tutorial(Level("15", "0", R"({"balls":[0,0,0,0]})")), "data[1].numberTube",
     "14 regular tubes"},
    {"level_list_tutorial.json", Tutorial(Level("-1", "0", "")), "data[1].numberTube", "must not be negative"},
    {"level_list_tutorial.json",
     R"({"data":[{"numberTube":2000000000,"ballToRemove":0,"tubeData":[{"balls":[0]},{"balls":[0,0,0]}]}]})",
     "data[0].numberTube", "14 regular tubes"},
    {"level_list_tutorial.json", Tutorial(Level("1", "0", R"({"balls":[0,0]},{"balls":[0,0]})")), "data[1].tubeData",
     "2 tubes for numberTube 1"},
    {"level_list_tutorial.json", Tutorial(Level("3", "0", R"({"balls":[0,0,0,0,1]},{"balls":[1,1,1]})")),
     "data[1].tubeData[0].balls", "a tube holds 4"},
    {"level_list_tutorial.json", Tutorial(Level("3", "0", R"({"balls":[0,0,12]},{"balls":[0,0]})")),
     "data[1].tubeData[0].balls[2]", "colour ids run from 0 to 11"},
    {"level_list_tutorial.json", Tutorial(Level("3", "0", R"({"balls":[0,0,-1]},{"balls":[0,0]})")),
     "data[1].tubeData[0].balls[2]", "colour ids run from 0 to 11"},
    {"level_list_tutorial.json", Tutorial(Level("3", "0", R"({"balls":[0,0,1]},{"balls":[1,0,1]})")),
     "data[1].tubeData", "colour 0 has 3 balls"},
    {"level_list_tutorial.json", Tutorial(Level("3", "0", R"({"balls":[0,0,0,0]},{"balls":[0]})")),
     "data[1].tubeData", "colour 0 has 5 balls"},
    {"level_list_tutorial.json", Tutorial(Level("3", "5", R"({"balls":[0,0,0,0]})")), "data[1].ballToRemove",
     "does not hold"},
    {"level_list_tutorial.json", Tutorial(Level("3", "0", "")), "data[1].tubeData", "holds no balls"},
    {"level_list_designed.json", R"({"data":[]})", "data", "the list is empty"},
    // Difficulty tables.
    {"difficulty_v3.json", Rows(""), "config", "the table is empty"},
    {"difficulty_v3.json", Rows(R"({"x":3,"y":2,"z":0,"w":0})"), "config[0].y", "level 1 or below"},
    {"difficulty_v3.json", Rows(R"({"x":3,"y":1,"z":0,"w":0},{"x":5,"y":10,"z":0,"w":0},{"x":4,"y":10,"z":0,"w":0})"),
     "config[2].y", "rising level"},
    {"difficulty_v3.json", Rows(R"({"x":3,"y":1,"z":0,"w":0},{"x":4,"y":5.5,"z":0,"w":0})"), "config[1].y", "whole"},
    {"difficulty_v3.json", Rows(R"({"x":3,"y":1,"z":0,"w":0},{"x":13,"y":5,"z":0,"w":0})"), "config[1].x",
     "1 to 12 colours"},
    {"difficulty_v3.json", Rows(R"({"x":0,"y":1,"z":0,"w":0})"), "config[0].x", "1 to 12 colours"},
    {"difficulty_v3.json", Rows(R"({"x":3.5,"y":1,"z":0,"w":0})"), "config[0].x", "whole number"},
    {"difficulty_v3.json", Rows(R"({"x":3,"y":1,"z":0,"w":0},{"x":4,"y":5,"z":0,"w":0},{"x":5,"y":9,"z":0.5,"w":6})"),
     "config[2].z", "the period is 0 (none) or a whole number"},
    {"difficulty_v3.json", Rows(R"({"x":3,"y":1,"z":-2,"w":6})"), "config[0].z", "the period"},
    {"difficulty_v3.json", Rows(R"({"x":3,"y":1,"z":1e9,"w":6})"), "config[0].z", "the period"},
    {"difficulty_v3.json", Rows(R"({"x":3,"y":1,"z":0,"w":0},{"x":5,"y":10,"z":5,"w":0})"), "config[1].w",
     "1 to 12 colours"},
    {"difficulty_v3.json", Rows(R"({"x":3,"y":1,"z":4,"w":12.5})"), "config[0].w", "whole number"},
    {"difficulty_v3.json", Rows(R"({"x":3,"y":1,"z":0,"w":-1})"), "config[0].w", "(0 while the period z is 0)"},
    // Pacing tables.
    {"inter_delay_v2.json", Pacing(0, 2, -1, 6, 10), "inter60CountRequire", "not negative"},
    {"inter_delay_v2.json", Pacing(-3, 2, 4, 6, 10), "inter30CountRequire", "not negative"},
    {"inter_delay_v2.json", Pacing(0, 2, 6, 6, 10), "inter90CountRequire", "not above inter60CountRequire (6)"},
    {"inter_delay_v2.json", Pacing(0, 5, 0, 3, 0), "inter90CountRequire", "not above inter45CountRequire (5)"},
    // Ball pictures.
    {"game_resources.json", Pictures(11), "listBallSpriteV1", "holds 11 pictures"},
    {"game_resources.json", Pictures(12, R"(,"")"), "listBallSpriteV1[12]", "the picture name is empty"},
    // Feature switches.
    {"game_extras.json", R"({"hint":true,"hopelessHint":true,"fewestMoves":1,"solvableDealsOnly":false,"settingsButton":true,)"
                         R"("resumeLevel":true,"consentDecline":false,"landscapeRows":true,"keyboard":true})",
     "fewestMoves", "expected"},
    {"game_extras.json", R"({"hint":true,"hopelessHint":true,"fewestMoves":true,"solvableDealsOnly":false,"resumeLevel":true,)"
                         R"("consentDecline":false,"landscapeRows":true,"keyboard":true})",
     "settingsButton", "is missing"},
};

// The tests damage files in the fixture's copy of the configuration, reached through Folder(), and
// load that copy.
class BrokenConfigTest : public ConfigCopyTest {};

TEST_F(BrokenConfigTest, EachBrokenFileNamesItselfTheFieldAndTheRule) {
    for (const auto& c : CASES) {
        SCOPED_TRACE(std::string(c.file) + ": " + (c.text ? *c.text : "(removed)"));
        // Puts back what the previous case changed or removed; otherwise its file would be blamed
        // again and fail the file name check below.
        Restore();
        if (c.text)
            Write(c.file, *c.text);
        else
            std::filesystem::remove(Folder() / c.file);
        const auto load = Load();
        // One broken file is enough to withhold the whole configuration, even though the other
        // files are intact.
        EXPECT_FALSE(load.config);
        // One matching error is enough, since a single fault may cause several, as the misspelt
        // field does. With no errors at all this stays false and the case fails.
        bool named = false;
        for (const auto& e : load.errors) {
            EXPECT_EQ(std::filesystem::path(e.file).filename(), c.file) << "only the broken file is blamed" << Texts(load.errors);
            EXPECT_EQ(std::filesystem::path(e.file).parent_path(), Folder());
            // Field and rule must match on the same error; a field from one and a rule from
            // another do not count.
            named = named || (e.field == c.field && e.rule.find(c.rule) != std::string::npos);
            // Some cases hold a value of about a million characters, which would break this limit
            // if it were copied into the message.
            EXPECT_LT(e.rule.size(), 200u) << "no value is quoted";
        }
        EXPECT_TRUE(named) << "expected " << c.field << ": ..." << c.rule << "..." << Texts(load.errors);
    }
}

// The files are written in another order than they are expected in, so the order of the errors
// cannot come from the order of writing.
TEST_F(BrokenConfigTest, EveryBrokenFileIsReportedInFileOrder) {
    Write("inter_delay_v1.json", Pacing(0, -1, 0, 0, 0));
    // Breaks two rules, a reward of 0 and an empty colour list, and both are reported. That makes
    // four errors from three files.
    Write("base_game_config.json", Base("5", "0", ""));
    Write("difficulty_v6.json", "{");
    const auto load = Load();
    // Must stop the test on a mismatch: the loop below indexes files by the number of errors, and
    // a fifth would read past its end.
    ASSERT_EQ(load.errors.size(), 4u) << Texts(load.errors);
    const char* files[] = {"base_game_config.json", "base_game_config.json", "difficulty_v6.json", "inter_delay_v1.json"};
    for (std::size_t i = 0; i < load.errors.size(); ++i)
        EXPECT_EQ(std::filesystem::path(load.errors[i].file).filename(), files[i]) << Texts(load.errors);
    // Pins the full layout of an error text: path, field and rule, separated by colons.
    EXPECT_EQ(load.errors[0].Text(), (Folder() / "base_game_config.json").string() +
                                         ": numberUndoRewardAd: is 0: it runs from 1 to 1000");
}

TEST_F(BrokenConfigTest, AValueOfTheWrongTypeGivesOneErrorForItsFile) {
    // All three members have the wrong type, yet only the first is reported. Broken value rules
    // differ: they can give several errors for one file, as the test above shows.
    Write("level_list_designed.json", R"({"data":[{"numberTube":"many","ballToRemove":true,"tubeData":7}]})");
    const auto load = Load();
    ASSERT_EQ(load.errors.size(), 1u) << Texts(load.errors);
    EXPECT_EQ(load.errors[0].field, "data[0].numberTube");
}

TEST_F(BrokenConfigTest, AMissingFolderReportsEveryFileMissing) {
    // The folder goes together with its files. There is no separate error for the folder, just one
    // for each expected file.
    std::filesystem::remove_all(Folder());
    const auto load = Load();
    EXPECT_EQ(load.errors.size(), GameConfigLoader::FileNames().size());
    for (const auto& e : load.errors) EXPECT_EQ(e.rule, "the file is missing") << e.Text();
}

TEST_F(BrokenConfigTest, TheTextsLoadAsTheFilesDoAndAMissingTextIsAMissingFile) {
    GameConfigLoader::Texts texts;
    for (const auto& name : GameConfigLoader::FileNames()) {
        // Binary mode keeps the bytes as they are on platforms that would otherwise translate line
        // ends.
        std::ifstream in(Folder() / name, std::ios::binary);
        // These iterators read every character, white space included, so the text equals the
        // file's contents.
        texts[name] = std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    const auto files = Load();
    // The second argument takes the place of the assets folder in error paths: the errors below
    // start with cited/config.
    const auto fromTexts = GameConfigLoader::LoadTexts(texts, "cited");
    ASSERT_TRUE(files.config) << Texts(files.errors);
    ASSERT_TRUE(fromTexts.config) << Texts(fromTexts.errors);
    // The records are compared through their JSON texts, which covers each described field without
    // listing them here.
    EXPECT_EQ(Records::ToJson(*fromTexts.config->baseGameConfig), Records::ToJson(*files.config->baseGameConfig));
    for (int v = 0; v < GameConfig::DIFFICULTY_VERSIONS; ++v)
        EXPECT_EQ(Records::ToJson(*fromTexts.config->difficultyConfigs[static_cast<std::size_t>(v)]),
                  Records::ToJson(*files.config->difficultyConfigs[static_cast<std::size_t>(v)]));

    // Erasing the name stands for a missing file; an empty text would instead be a file with bad
    // JSON.
    texts.erase("inter_delay_v2.json");
    // 1e400 is beyond the largest double, about 1.8e308. The row also lacks y, z and w, but the
    // text already fails as JSON, so no errors about missing fields follow.
    texts["difficulty_v1.json"] = R"({"config":[{"x":1e400}]})";
    const auto broken = GameConfigLoader::LoadTexts(texts, "cited");
    EXPECT_FALSE(broken.config);
    // Both faults are reported in one load, and the count is asserted because the two entries are
    // indexed next.
    ASSERT_EQ(broken.errors.size(), 2u) << Texts(broken.errors);
    // A fault of the whole file has no field, so its text goes from the path straight to the rule.
    // Building the path with std::filesystem gives the separators of the platform.
    EXPECT_EQ(broken.errors[0].Text(), (std::filesystem::path("cited") / "config" / "difficulty_v1.json").string() +
                                           ": is not valid JSON: it holds a number too large for a double");
    EXPECT_EQ(broken.errors[1].Text(),
              (std::filesystem::path("cited") / "config" / "inter_delay_v2.json").string() + ": the file is missing");
}

TEST_F(BrokenConfigTest, OneFileIsCheckedFromItsTextAsItsRecord) {
    struct TextCase {
        std::string name;
        std::string text;
        std::string error;  // the one error's text; empty: none
    };
    // The name selects which rules apply, so most files appear once intact and once broken. The
    // last name belongs to no configuration file and is an error even though its text is valid
    // JSON.
    const TextCase cases[] = {
        {"inter_delay_v3.json", Pacing(0, 2, 4, 6, 10), ""},
        {"inter_delay_v3.json", Pacing(0, 2, 6, 6, 10), "f.json: inter90CountRequire: is 6, not above inter60CountRequire (6)"},
        {"difficulty_v4.json", Rows(R"({"x":3,"y":1,"z":0,"w":0})"), ""},
        {"difficulty_v4.json", Rows(R"({"x":3,"y":1,"z":0})"), "f.json: config[0].w: is missing; every field is written out"},
        {"base_game_config.json", Base("5", "5", NAVY), ""},
        {"base_game_config.json", Base("true", "5", NAVY), "f.json: numberUndoStart: expected a whole number, got true or false"},
        {"level_list_tutorial.json", R"({"data":[]})", "f.json: data: the list is empty: it needs at least one level"},
        {"level_list_designed.json", "[]", "f.json: must hold one JSON object, got a list"},
        {"game_resources.json", Pictures(11), "f.json: listBallSpriteV1: holds 11 pictures"},
        {"other.json", "{}", "f.json: is not a file of the game's configuration"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + ": " + c.text);
        // Errors cite the third argument, not the name, which is why the expected texts start with
        // f.json.
        const auto errors = GameConfigLoader::CheckText(c.name, c.text, "f.json");
        // Needs its own branch: an empty text is the beginning of any other, so the comparison
        // below could not tell success from failure.
        if (c.error.empty()) {
            EXPECT_TRUE(errors.empty()) << Texts(errors);
        } else {
            ASSERT_EQ(errors.size(), 1u) << Texts(errors);
            // Searching backwards from position 0 can only match at the very start, so this asks
            // whether the error begins with the expected text. The picture case relies on that and
            // gives just the first part of its message.
            EXPECT_EQ(errors[0].Text().rfind(c.error, 0), 0u) << errors[0].Text();
        }
    }
}

// The control for the tests above: if the copy differed from the shipped files or did not load,
// their errors could have another cause than the damage they do.
TEST_F(BrokenConfigTest, AnIntactCopyLoadsTheSameRecordsAsTheShippedFolder) {
    const auto copy = Load();
    const auto shipped = GameConfigLoader::Load(GameConfigLoader::DefaultAssetsFolder());
    // Both loads must succeed before the records are dereferenced below.
    ASSERT_TRUE(copy.config) << Texts(copy.errors);
    ASSERT_TRUE(shipped.config) << Texts(shipped.errors);
    EXPECT_EQ(Records::ToJson(*copy.config->baseGameConfig), Records::ToJson(*shipped.config->baseGameConfig));
    // Only the base record and this one difficulty table are compared; for the rest it is enough
    // here that they load.
    EXPECT_EQ(Records::ToJson(*copy.config->difficultyConfigs[6]), Records::ToJson(*shipped.config->difficultyConfigs[6]));
}

}  // namespace
