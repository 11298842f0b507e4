// The configuration records' accessors and the JSON text of the run-time switches and the level
// records.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "framework/Pool.h"
#include "game/records/BaseGameConfig.h"
#include "game/records/GameFields.h"
#include "game/records/GameResources.h"
#include "game/records/LevelDataFields.h"
#include "platform/scene/Random.h"
#include "support/TestSupport.h"

namespace {

using ZEQ::Pool;

// Checks the configuration and level records as plain data, in two ways. The accessors that choose
// from a list are run against a known random seed or a pooled ZEQ::Game, and the JSON functions
// are run forwards, backwards and around. State that matters is shared: the random generator is
// seeded afresh where draws are compared, and the Game fetched from the Pool is the one
// ListBallSprite reads its version from.
class RecordsTest : public testsupport::EngineTest {};

// Keeps the object's own iteration order, so comparing the result with a list checks the order of
// the members as well as their presence.
std::vector<std::string> MemberNames(const Records::Json& object) {
    std::vector<std::string> names;
    for (auto it = object.begin(); it != object.end(); ++it) names.push_back(it.key());
    return names;
}

TEST_F(RecordsTest, GetRandomColorDrawsAnIndexFromTheSharedRandomSource) {
    BaseGameConfig config;
    config.listWaterColor = {{0.1f, 0, 0, 1}, {0.2f, 0, 0, 1}, {0.3f, 0, 0, 1}};
    Engine::Random::InitState(7);
    // The red channel alone tells the three entries apart, so a list of reds is enough to record
    // which index was drawn each time.
    std::vector<float> drawn;
    for (int i = 0; i < 60; ++i) drawn.push_back(config.GetRandomColor()->r);
    Engine::Random::InitState(7);
    std::vector<float> expected;
    // Replays the same seed by hand. The list has three entries, so the upper bound of the integer
    // Range has to be exclusive: Range(0, 3) yields 0, 1 or 2. One extra or missing draw inside
    // GetRandomColor would shift the two sequences apart.
    for (int i = 0; i < 60; ++i)
        expected.push_back(config.listWaterColor[static_cast<std::size_t>(Engine::Random::Range(0, 3))].r);
    EXPECT_EQ(drawn, expected);
    EXPECT_EQ(std::set<float>(drawn.begin(), drawn.end()).size(), 3u) << "every entry can be drawn";
}

TEST_F(RecordsTest, GetRandomColorOfAnEmptyListIsNothingAndDrawsNothing) {
    Engine::Random::InitState(3);
    // Taken before the call, because a draw made for an empty list would go unseen in the result
    // yet change every later draw from the shared generator.
    const auto state = Engine::Random::GetState();
    EXPECT_EQ(BaseGameConfig{}.GetRandomColor(), std::nullopt);
    EXPECT_EQ(Engine::Random::GetState(), state);
}

TEST_F(RecordsTest, ListBallSpriteFollowsTheBallColorVersionInForce) {
    GameResources resources;
    resources.listBallSpriteV1 = {"flat"};
    resources.listBallSpriteV2 = {"glossy"};
    const struct {
        int version;
        // Only version 2 selects the second list. Unknown values on either side, 3 and -2, fall
        // back to the first one instead of failing.
        const char* picture;
    } cases[] = {{0, "flat"}, {1, "flat"}, {2, "glossy"}, {3, "flat"}, {-2, "flat"}};
    for (const auto& c : cases) {
        Pool::Get<ZEQ::Game>()->ballColorVersion = c.version;
        EXPECT_EQ(resources.ListBallSprite().front(), c.picture) << c.version;
    }
}

TEST_F(RecordsTest, ColorTextShowsFourChannelsWithThreeDecimals) {
    EXPECT_EQ((Color{0.071f, 0.5f, 0.18f, 1.0f}).ToString(), "RGBA(0.071, 0.500, 0.180, 1.000)");
}

TEST_F(RecordsTest, AFreshGameWritesEveryFieldInOrderWithTheTablesAsNull) {
    const auto json = Records::ToJsonValue(ZEQ::Game{});
    // The delay appears twice, as delayInterstitial among the fields and as DelayInterstitial at
    // the very end. The names differ only in case, so both must be kept apart when fields are
    // added.
    const std::vector<std::string> order = {
        "isInterFallbackForReward", "isFailShowRewardCount", "isGiveRewardInShowFullAdsCallback", "isTutorial",
        "constNumberTypeBall", "delayInterstitial", "difficultyVersion", "isHaveAutoIncreaseDelayInter",
        "interDelayConfig", "isHaveTubeCompleteConfetti", "isHaveTubeTintOnSelect", "isHaveBounceBall",
        "isHaveRewardAdPlusOneTube", "difficultyConfigVersion", "isHaveRewardAdRemoveOneTypeBall",
        "isHaveRewardAdAddShortTube", "ballColorVersion", "backgroundVersion", "isGameHaveNoRule",
        "isBackgroundRandomColor", "isHaveHighlightValidMove", "isNoRule", "DelayInterstitial"};
    EXPECT_EQ(MemberNames(json), order);
    // An unset table is still written, as an explicit null, so the list of members stays the same
    // whether or not the tables are there.
    EXPECT_TRUE(json["interDelayConfig"].is_null());
    EXPECT_TRUE(json["difficultyConfigVersion"].is_null());
    EXPECT_EQ(json["isInterFallbackForReward"], true);
    EXPECT_EQ(json["delayInterstitial"], 60);
    EXPECT_EQ(json["DelayInterstitial"], 60);
}

TEST_F(RecordsTest, GameRoundTripKeepsTheTablesAndTheSwitches) {
    ZEQ::Game game;
    game.isTutorial = true;
    game.constNumberTypeBall = 6;
    game.delayInterstitial = 42.5f;
    game.ballColorVersion = 2;
    game.isGameHaveNoRule = true;
    game.interDelayConfig = std::make_shared<InterDelayConfig>(InterDelayConfig{0, 2, 4, 0, 8});
    game.difficultyConfigVersion = std::make_shared<DifficultyConfig>(DifficultyConfig{{{3, 1, 0, 0}, {5, 10, 5, 7}}});

    std::string error;
    auto back = Records::FromJson<ZEQ::Game>(Records::ToJson(game), error);
    ASSERT_TRUE(back) << error;
    // ChangedFields compares the two games field by field, and an empty result means nothing was
    // lost; the text is printed only on failure.
    EXPECT_TRUE(Records::ChangedFields(*back, game).empty()) << Records::ToJson(*back);
    ASSERT_TRUE(back->difficultyConfigVersion);
    // Looks inside the restored table: asking with 15 must give 7, the last number of the second
    // row, so both the nested rows and their order have to survive.
    EXPECT_EQ(GetNumberTypeBall(*back->difficultyConfigVersion, 15), 7);
    ASSERT_TRUE(back->interDelayConfig);
    EXPECT_EQ(back->interDelayConfig->inter120CountRequire, 8);

    // A null table is valid input: the parse succeeds and leaves the pointer empty, which is why
    // the error text is needed only if the whole result is missing.
    auto cleared = Records::FromJson<ZEQ::Game>(R"({"interDelayConfig":null,"difficultyConfigVersion":null})", error);
    ASSERT_TRUE(cleared) << error;
    EXPECT_FALSE(cleared->interDelayConfig);
    EXPECT_FALSE(cleared->difficultyConfigVersion);
}

TEST_F(RecordsTest, LevelRecordsUseTheDriversTextForm) {
    // Serves as input and as expected output, so it has to be in the writer's exact form: no
    // spaces, members in this order, and an empty tube written as an empty list.
    const char* text = R"({"numberTube":4,"ballToRemove":1,"tubeData":[{"balls":[0,1]},{"balls":[]}]})";
    std::string error;
    auto level = Records::FromJson<LevelData>(text, error);
    ASSERT_TRUE(level) << error;
    EXPECT_EQ(level->numberTube, 4);
    ASSERT_EQ(level->tubeData.size(), 2u);
    EXPECT_EQ(level->tubeData[0].balls, (std::vector<int>{0, 1}));
    EXPECT_EQ(Records::ToJson(*level), text);
    EXPECT_EQ(Records::ToJson(MoveBallData{2, 0}), R"({"tubeStart":2,"tubeDestination":0})");
}

}  // namespace
