/*
 * Runs SceneValuesLoader over the shipped assets, over files with one bad field, over a missing
 * and a cut-off file, and over plain text. A refused load must give no board and at least one
 * error that says what was wrong. File cases go through Write and the fixture's own folder m_Dir,
 * while LoadText needs no file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/config/GameConfigLoader.h"
#include "game/config/SceneValuesLoader.h"
#include "platform/json/RecordFields.h"
#include "support/TestSupport.h"

namespace {

class SceneValuesTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The test's name is part of the path, so two tests of this fixture in one run do not
        // share a board.json.
        m_Dir = std::filesystem::temp_directory_path() / ("huestack-scene-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                                          "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Only the folder is made; board.json does not exist until Write, which the missing-file
        // check relies on.
        std::filesystem::create_directories(m_Dir / "scene");
    }
    void TearDown() override {
        std::filesystem::remove_all(m_Dir);
        EngineTest::TearDown();
    }
    // The temporary stream closes at the end of the statement, so the text is on file before a
    // Load follows. Opening truncates, so each call replaces the previous content.
    void Write(const std::string& text) { std::ofstream(m_Dir / "scene" / "board.json") << text; }
    std::filesystem::path m_Dir;
};

TEST_F(SceneValuesTest, TheShippedValuesLoadAndMatchTheDefaults) {
    auto load = SceneValuesLoader::Load(GameConfigLoader::DefaultAssetsFolder());
    ASSERT_TRUE(load.board) << (load.errors.empty() ? "" : load.errors.front().Text());
    // Comparing the serialised forms covers each field ToJson writes, so changing a default means
    // changing the shipped file with it.
    EXPECT_EQ(Records::ToJson(*load.board), Records::ToJson(BoardSceneValues{}));
}

TEST_F(SceneValuesTest, BadValuesNameTheFieldAndTheRule) {
    struct Case {
        const char* field;
        Records::Json value;
        // Differs from field when the fault sits inside a list or an object, as in
        // tweenBounceValue[0].scale.
        const char* expectedField;
    };
    const Case cases[] = {
        {"maxTubePosX", 0, "maxTubePosX"},
        {"tubePosYDistance", -2, "tubePosYDistance"},
        {"regularTubes", 15, "regularTubes"},
        {"regularTubes", 2, "regularTubes"},
        {"slotsPerTube", 3, "slotsPerTube"},
        {"liftY", 1.0, "liftY"},
        {"testNumberTube", 20, "testNumberTube"},
        {"tweenBounceValue", Records::Json::parse(R"([{"scale":0,"start":0,"length":0.1}])"), "tweenBounceValue[0].scale"},
        {"tweenBounceValue", Records::Json::parse(R"([{"scale":0.8,"start":0.9,"length":0.1}])"), "tweenBounceValue[0].length"},
        {"ballColors", Records::Json::parse(R"([{"r":1,"g":0,"b":0,"a":1}])"), "ballColors"},
        {"tubeColor", Records::Json::parse(R"({"r":1.5,"g":0,"b":0,"a":1})"), "tubeColor.r"},
        {"slotSpacing", "one", "slotSpacing"},
    };
    for (const auto& c : cases) {
        // Starting from complete default values and replacing one field ties the resulting error
        // to that field.
        Records::Json json = Records::ToJsonValue(BoardSceneValues{});
        json[c.field] = c.value;
        Write(json.dump());
        auto load = SceneValuesLoader::Load(m_Dir);
        EXPECT_FALSE(load.board) << c.field;
        ASSERT_FALSE(load.errors.empty()) << c.field;
        // Only the first error is compared, so a bad value may cause further ones.
        EXPECT_EQ(load.errors.front().field, c.expectedField) << load.errors.front().Text();
        EXPECT_NE(load.errors.front().file.find("board.json"), std::string::npos);
        EXPECT_FALSE(load.errors.front().rule.empty());
    }
}

TEST_F(SceneValuesTest, AMissingOrMalformedFileIsAnError) {
    auto missing = SceneValuesLoader::Load(m_Dir);
    EXPECT_FALSE(missing.board);
    EXPECT_FALSE(missing.errors.empty());
    // The text ends right after the colon, so the parser runs out of input where a value should
    // be.
    Write("{\"maxTubePosX\": ");
    auto malformed = SceneValuesLoader::Load(m_Dir);
    EXPECT_FALSE(malformed.board);
    ASSERT_FALSE(malformed.errors.empty());
    EXPECT_NE(malformed.errors.front().Text().find("board.json"), std::string::npos);
}

TEST_F(SceneValuesTest, TheTextFormReadsAsTheFileAndRefusesWhatNoFileMayHold) {
    const std::string shipped = Records::ToJson(BoardSceneValues{});
    auto good = SceneValuesLoader::LoadText(shipped, "b.json");
    ASSERT_TRUE(good.board) << (good.errors.empty() ? "" : good.errors.front().Text());
    EXPECT_EQ(Records::ToJson(*good.board), shipped);
    struct Case {
        std::string text;
        std::string error;  // the start of the one error's text
    };
    // The column follows from the text: {"maxTubePosX": takes 15 characters and its brace is level
    // 1, so 63 brackets reach level 64 at column 78 and the next one, at column 79, is too deep.
    const Case cases[] = {
        {R"({"maxTubePosX":1e400})", "b.json: is not valid JSON: it holds a number too large for a double"},
        {R"({"maxTubePosX":)" + std::string(100000, '[') + std::string(100000, ']') + "}",
         "b.json: nests deeper than 64 levels at line 1, column 79"},
        {R"({"ballColors":[)" + std::string(100000, '{') + "]}", "b.json: nests deeper than 64 levels"},
        {R"({"maxTubePosX":")" + std::string(1 << 20, 'x') + "\"}", "b.json: maxTubePosX: expected a number, got a text"},
    };
    for (const auto& c : cases) {
        auto load = SceneValuesLoader::LoadText(c.text, "b.json");
        EXPECT_FALSE(load.board);
        ASSERT_EQ(load.errors.size(), 1u) << c.error;
        // rfind with position 0 can match only at the start, which makes this a prefix test.
        EXPECT_EQ(load.errors[0].Text().rfind(c.error, 0), 0u) << load.errors[0].Text();
        // One input holds a text of 1,048,576 characters, so a message that quoted the value would
        // break this bound.
        EXPECT_LT(load.errors[0].Text().size(), 200u);
    }
}

}  // namespace
