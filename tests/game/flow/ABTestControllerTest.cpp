// The AB-test outcomes applied to the running game: the start-up outcomes, the per-group
// operations and their dispatch by date or key, the cheat-panel switch of the last test, and
// the shipped services configuration's tests.

#include "FlowFixture.h"
#include "framework/storage/PlayerPrefsModule.h"
#include "services/abtest/AnalyticABTestModule.h"
#include "services/hub/ServicesConfigLoader.h"

namespace flowtest {
namespace {

using testsupport::PrintTo;

using ::testing::ElementsAre;

class ABTestControllerTest : public FlowTest {
protected:
    ZEQ::ABTestController& AB() { return *S().abTest; }
    // Difficulty versions count from zero, so V(3) is element 3 of the scene's table list. The
    // index isn't range-checked here.
    std::shared_ptr<DifficultyConfig> V(int version) {
        return S().config.difficultyConfigs[static_cast<std::size_t>(version)];
    }
    // Delay versions count from one, so I(3) is element 2. I(0) must not be used: -1 cast to
    // size_t becomes a huge index.
    std::shared_ptr<InterDelayConfig> I(int version) {
        return S().config.interDelayConfigs[static_cast<std::size_t>(version - 1)];
    }
};

// Nothing but Build runs here, so every value read below was left by start-up itself. The other
// tests in this file rely on these starting values when they look for a change.
TEST_F(ABTestControllerTest, StartUpAppliesTheConcludedOutcomeOfEveryTest) {
    FlowScene& s = Build();
    const ZEQ::Game& g = Switches();
    // Comparing two shared pointers compares addresses, so this passes only if the switch holds
    // the scene's own table. A copy with equal contents would fail.
    EXPECT_EQ(g.difficultyConfigVersion, V(3));
    EXPECT_TRUE(g.isHaveAutoIncreaseDelayInter);
    EXPECT_EQ(g.interDelayConfig, I(3));
    EXPECT_TRUE(g.isHaveTubeCompleteConfetti);
    EXPECT_TRUE(g.isHaveBounceBall);
    EXPECT_EQ(s.camera->clearColor, glm::vec4(0.1f, 0.1f, 0.1f, 1.0f));  // night
    EXPECT_TRUE(g.isHaveRewardAdPlusOneTube);
    EXPECT_FALSE(g.isHaveRewardAdRemoveOneTypeBall);
    EXPECT_FALSE(g.isBackgroundRandomColor);
    EXPECT_FALSE(g.isGameHaveNoRule);
    EXPECT_FALSE(g.isHaveHighlightValidMove);
    EXPECT_EQ(g.ballColorVersion, 0);
    // The booster buttons were refreshed with the switches.
    EXPECT_TRUE(s.ui->buttonShowAdAddTube->gameObject()->ActiveSelf());
    // The skip button stays hidden because start-up offers a booster, the extra tube. It is shown
    // only when neither booster is offered.
    EXPECT_FALSE(s.ui->buttonShowAdSkipLevel->gameObject()->ActiveSelf());
}

TEST_F(ABTestControllerTest, ATableTheSceneLacksKeepsTheOneInForce) {
    // The scene is edited as part of Build, so start-up already meets the null table. In the
    // complete scene start-up ends on V(3); here the assignment is refused with an error and V(2)
    // stays in force.
    Build(FlowOptions().EditScene([](FlowScene& s) { s.abTest->difficultyConfigV3 = nullptr; }));
    EXPECT_TRUE(Logged(Engine::LogSeverity::Error, "difficultyConfigV3 is not set"));
    EXPECT_EQ(Switches().difficultyConfigVersion, V(2));
    // Starting a level shows that the table which was kept is still usable, not merely non-null.
    EXPECT_TRUE(Game().StartLevel(5));
}

// The operation runs on top of the start-up outcome, and the switches checked below all change:
// confetti and bounce go from true to false, the difficulty from V(3) to V(0) and the delay from
// I(3) to I(2).
TEST_F(ABTestControllerTest, Test20200117Group6IsTheDayTheme) {
    FlowScene& s = Build();
    AB().UpdateAbValue20200117(6);
    const ZEQ::Game& g = Switches();
    EXPECT_EQ(s.camera->clearColor, glm::vec4(1.0f));
    EXPECT_EQ(s.ui->textLevel->color, glm::vec4(55.0f / 255.0f, 14.0f / 255.0f, 10.0f / 255.0f, 1.0f));
    EXPECT_FALSE(g.isHaveTubeCompleteConfetti);
    EXPECT_FALSE(g.isHaveBounceBall);
    EXPECT_EQ(g.difficultyConfigVersion, V(0));
    EXPECT_EQ(g.interDelayConfig, I(2));
}

TEST_F(ABTestControllerTest, Test20200207Group5OffersTheColourRemovalInsteadOfTheExtraTube) {
    FlowScene& s = Build();
    ASSERT_TRUE(Game().StartLevel(5));
    // The snapshot needs a level on the board before the operation moves ballColorVersion from 0
    // to 1. Comparing it afterwards shows that the new numbering was applied to balls already in
    // play.
    const auto balls = ShownTubes();
    AB().UpdateAbValue20200207(5);
    const ZEQ::Game& g = Switches();
    EXPECT_TRUE(g.isHaveRewardAdRemoveOneTypeBall);
    EXPECT_FALSE(g.isHaveRewardAdPlusOneTube);
    EXPECT_EQ(g.ballColorVersion, 1);
    EXPECT_EQ(g.backgroundVersion, 0);
    EXPECT_EQ(g.difficultyConfigVersion, V(3));
    EXPECT_TRUE(s.ui->buttonShowAdRemoveBall->gameObject()->ActiveSelf());
    EXPECT_FALSE(s.ui->buttonShowAdAddTube->gameObject()->ActiveSelf());
    EXPECT_EQ(ShownTubes(), balls);  // re-indexing the balls keeps their colours
}

TEST_F(ABTestControllerTest, Test20200220Group2IsTheNoRuleVariant) {
    Build();
    // Start-up leaves this switch false, so it is turned on first; otherwise the check that group
    // 2 turns it off would pass without any write.
    Switches().isBackgroundRandomColor = true;
    AB().UpdateAbValue20200220(2);
    EXPECT_TRUE(Switches().isGameHaveNoRule);
    EXPECT_FALSE(Switches().isBackgroundRandomColor);
    EXPECT_FALSE(Switches().isHaveHighlightValidMove);
    // The next generated level has one empty tube.
    Switches().constNumberTypeBall = 4;
    // Four colours and one empty tube make the five tubes expected below. The level must be
    // started after the operation, because the rule shows only when a level is generated.
    ASSERT_TRUE(Game().StartLevel(5));
    EXPECT_EQ(ShownTubeCount(), 5);
}

// The fields each per-group operation sets, read back after it ran; unset ones are not checked.
struct Outcome {
    // An empty optional means "not checked", which differs from expecting false or version 0. The
    // difficulty number is looked up through V and the delay number through I, so the first counts
    // from zero and the second from one.
    std::optional<int> difficulty, interDelay, ballColor, background;
    std::optional<bool> autoDelay, plusOneTube, removeBall, confetti, bounce, randomBackground, noRule,
        highlight;

    // Each setter assigns, then uses the comma operator to return the object itself, so a case can
    // be written as one chain such as Outcome().Difficulty(0).InterDelay(3). The chain ends in a
    // reference to a temporary, which GroupCase copies before the temporary dies.
    Outcome& Difficulty(int v) { return difficulty = v, *this; }
    Outcome& InterDelay(int v) { return interDelay = v, *this; }
    Outcome& BallColor(int v) { return ballColor = v, *this; }
    Outcome& Background(int v) { return background = v, *this; }
    Outcome& AutoDelay(bool v) { return autoDelay = v, *this; }
    Outcome& PlusOneTube(bool v) { return plusOneTube = v, *this; }
    Outcome& RemoveBall(bool v) { return removeBall = v, *this; }
    Outcome& Confetti(bool v) { return confetti = v, *this; }
    Outcome& Bounce(bool v) { return bounce = v, *this; }
    Outcome& RandomBackground(bool v) { return randomBackground = v, *this; }
    Outcome& NoRule(bool v) { return noRule = v, *this; }
    Outcome& Highlight(bool v) { return highlight = v, *this; }
};

struct GroupCase {
    const char* name;
    const char* key;
    int group;
    Outcome outcome;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base next to the one the fixture already has.
class PerGroupTest : public ABTestControllerTest, public ::testing::WithParamInterface<GroupCase> {};

// Each case builds the game, moves the checked fields away from their expected values, runs one
// group through the key dispatch and reads the fields back. A wrong dispatch and a wrong operation
// therefore both fail here.
TEST_P(PerGroupTest, SetsTheFieldsOfItsGroup) {
    const GroupCase& c = GetParam();
    Build();
    const Outcome& o = c.outcome;
    // Every checked field starts away from its expected value, so each check sees the write.
    ZEQ::Game& g = Switches();
    // This has to come after Build, because start-up writes these same fields. Null and -1 match
    // no expected version, so a value left over from start-up cannot satisfy a check.
    g.difficultyConfigVersion.reset();
    g.interDelayConfig.reset();
    g.ballColorVersion = g.backgroundVersion = -1;
    // Each expectation is paired with the address of its switch, and a switch with an expectation
    // is set to the opposite. For AutoDelay(false) the field starts true, so only a real write of
    // false passes. A new boolean in Outcome needs an entry here and a check call below.
    for (auto [expected, field] :
         {std::pair{o.autoDelay, &g.isHaveAutoIncreaseDelayInter},
          std::pair{o.plusOneTube, &g.isHaveRewardAdPlusOneTube},
          std::pair{o.removeBall, &g.isHaveRewardAdRemoveOneTypeBall},
          std::pair{o.confetti, &g.isHaveTubeCompleteConfetti}, std::pair{o.bounce, &g.isHaveBounceBall},
          std::pair{o.randomBackground, &g.isBackgroundRandomColor}, std::pair{o.noRule, &g.isGameHaveNoRule},
          std::pair{o.highlight, &g.isHaveHighlightValidMove}})
        if (expected) *field = !*expected;

    ASSERT_TRUE(AB().RunUpdateAbValueForKey(c.key, c.group));
    // Fields without an expectation are skipped, since a group may leave them at the null set
    // above.
    if (o.difficulty) {
        EXPECT_EQ(g.difficultyConfigVersion, V(*o.difficulty));
    }
    if (o.interDelay) {
        EXPECT_EQ(g.interDelayConfig, I(*o.interDelay));
    }
    // The field name is added to the message because every boolean failure is reported from the
    // same line inside this lambda.
    auto check = [](const std::optional<bool>& expected, bool actual, const char* field) {
        if (expected) {
            EXPECT_EQ(actual, *expected) << field;
        }
    };
    check(o.autoDelay, g.isHaveAutoIncreaseDelayInter, "isHaveAutoIncreaseDelayInter");
    check(o.plusOneTube, g.isHaveRewardAdPlusOneTube, "isHaveRewardAdPlusOneTube");
    check(o.removeBall, g.isHaveRewardAdRemoveOneTypeBall, "isHaveRewardAdRemoveOneTypeBall");
    check(o.confetti, g.isHaveTubeCompleteConfetti, "isHaveTubeCompleteConfetti");
    check(o.bounce, g.isHaveBounceBall, "isHaveBounceBall");
    check(o.randomBackground, g.isBackgroundRandomColor, "isBackgroundRandomColor");
    check(o.noRule, g.isGameHaveNoRule, "isGameHaveNoRule");
    check(o.highlight, g.isHaveHighlightValidMove, "isHaveHighlightValidMove");
    if (o.ballColor) {
        EXPECT_EQ(g.ballColorVersion, *o.ballColor);
    }
    if (o.background) {
        EXPECT_EQ(g.backgroundVersion, *o.background);
    }
}

// A case lists only the fields it wants checked, not everything the group may set. Group 6 of
// AB_20200117, group 5 of AB_20200207 and group 2 of AB_20200220 have tests of their own above. In
// AB_20200131, groups 3 and 4 share difficulty 4 and groups 5 and 6 share difficulty 5; within
// each pair only the second offers the extra tube.
INSTANTIATE_TEST_SUITE_P(
    Groups, PerGroupTest,
    ::testing::Values(
        GroupCase{"d20191231g0", "AB_20191231", 0, Outcome().Difficulty(0)},
        GroupCase{"d20191231g1", "AB_20191231", 1, Outcome().Difficulty(1)},
        GroupCase{"d20200103g0", "AB_20200103", 0, Outcome().AutoDelay(false)},
        GroupCase{"d20200103g1", "AB_20200103", 1, Outcome().AutoDelay(true)},
        GroupCase{"d20200110g0", "AB_20200110", 0, Outcome().InterDelay(1).AutoDelay(true)},
        GroupCase{"d20200110g1", "AB_20200110", 1, Outcome().InterDelay(1).AutoDelay(false)},
        GroupCase{"d20200110g2", "AB_20200110", 2, Outcome().InterDelay(2).AutoDelay(true)},
        GroupCase{"d20200117g1", "AB_20200117", 1,
                  Outcome().Difficulty(0).InterDelay(2).Confetti(true).Bounce(false)},
        GroupCase{"d20200117g2", "AB_20200117", 2, Outcome().Confetti(false).Bounce(true)},
        GroupCase{"d20200117g3", "AB_20200117", 3, Outcome().Difficulty(2)},
        GroupCase{"d20200117g4", "AB_20200117", 4, Outcome().Difficulty(3)},
        GroupCase{"d20200117g5", "AB_20200117", 5, Outcome().Difficulty(0).InterDelay(3)},
        GroupCase{"d20200131g0", "AB_20200131", 0, Outcome().Difficulty(2).PlusOneTube(false)},
        GroupCase{"d20200131g2", "AB_20200131", 2, Outcome().Difficulty(3).PlusOneTube(true)},
        GroupCase{"d20200131g3", "AB_20200131", 3, Outcome().Difficulty(4).PlusOneTube(false)},
        GroupCase{"d20200131g4", "AB_20200131", 4, Outcome().Difficulty(4).PlusOneTube(true)},
        GroupCase{"d20200131g5", "AB_20200131", 5, Outcome().Difficulty(5).PlusOneTube(false)},
        GroupCase{"d20200131g6", "AB_20200131", 6, Outcome().Difficulty(5).PlusOneTube(true)},
        GroupCase{"d20200207g0", "AB_20200207", 0,
                  Outcome().Difficulty(3).PlusOneTube(true).RemoveBall(false).BallColor(1).Background(0)},
        GroupCase{"d20200207g1", "AB_20200207", 1, Outcome().BallColor(2).Background(0)},
        GroupCase{"d20200207g2", "AB_20200207", 2, Outcome().BallColor(1).Background(1)},
        GroupCase{"d20200207g3", "AB_20200207", 3, Outcome().Background(2)},
        GroupCase{"d20200207g4", "AB_20200207", 4, Outcome().Difficulty(6)},
        GroupCase{"d20200212g1", "AB_20200212", 1, Outcome().RandomBackground(true)},
        GroupCase{"d20200212g0", "AB_20200212", 0, Outcome().RandomBackground(false)},
        GroupCase{"d20200220g1", "AB_20200220", 1,
                  Outcome().RandomBackground(true).NoRule(false).Highlight(false)},
        GroupCase{"d20200220g3", "AB_20200220", 3,
                  Outcome().RandomBackground(false).NoRule(false).Highlight(true)}),
    ByName{});

TEST_F(ABTestControllerTest, ADateOrKeyWithoutATestRunsNothing) {
    Build();
    // This form takes the bare date, without the AB_ prefix. It also turns the random background
    // on, which start-up leaves off, as a marker for the checks below.
    EXPECT_TRUE(AB().RunUpdateAbValue("20200212", 1));
    EXPECT_TRUE(Switches().isBackgroundRandomColor);
    // The keys are an unknown date, a date one digit short, one a digit too long, a word without
    // the prefix, and an empty string. Group 0 of 20200212 would turn the background off, so a
    // near miss taken for that date would also show in the last check.
    for (const char* key : {"AB_20200101", "AB_2020021", "AB_202002120", "Colours", ""})
        EXPECT_FALSE(AB().RunUpdateAbValueForKey(key, 0)) << key;
    // The prefixed key is refused where a bare date is expected, so the two entry points cannot be
    // swapped.
    EXPECT_FALSE(AB().RunUpdateAbValue("AB_20200212", 0));
    EXPECT_TRUE(Switches().isBackgroundRandomColor);
}

// ---- the cheat-panel switch ------------------------------------------------------------------

ABTestConfig AbTest(const std::string& key, std::vector<std::string> groups) {
    ABTestConfig test;
    test.KeyName = key;
    test.IsActive = false;  // nothing drawn: the stored index is what the switch shows
    // Every group gets the same ratio. The size must be read before the groups are moved away on
    // the next line, as a moved-from vector no longer has a dependable size.
    test.ListRandomRatio.assign(groups.size(), 1);
    test.ListEventsAB = std::move(groups);
    return test;
}

// The tests are written through options.services, so default-made FlowOptions must already hold a
// services object.
FlowOptions WithTests(std::vector<ABTestConfig> tests) {
    FlowOptions options;
    options.services->abTestConfigs = std::move(tests);
    return options;
}

TEST_F(ABTestControllerTest, TheLastTestGetsASwitchShowingItsStoredGroup) {
    // The index is stored before Build so that the run starts with it. Index 2 is the third group,
    // "z".
    m_Store->SetInt("AB_Last", 2);
    Build(WithTests({AbTest("AB_First", {"a", "b"}), AbTest("AB_Last", {"x", "y", "z"})}));
    const auto& hook = AB().CheatHook();
    ASSERT_TRUE(hook);
    EXPECT_EQ(hook->label, "AB_Last");
    EXPECT_THAT(hook->options, ElementsAre("x", "y", "z"));
    EXPECT_EQ(hook->selected, 2);

    // A pick has to reach three places: the store, the value the hub hands out, and the selection
    // shown. The hook is fetched again for the last check, so it doesn't depend on the earlier
    // reference being current.
    hook->onPick(1);
    EXPECT_EQ(m_Store->GetInt("AB_Last", -9), 1);
    EXPECT_EQ(S().hub->ABTest()->GetValue("AB_Last", 0), 1);
    EXPECT_EQ(AB().CheatHook()->selected, 1);

    // With three groups the valid indices are 0 to 2. The pick of 3 is refused with an error and
    // the stored 1 stays.
    hook->onPick(3);  // no such group
    EXPECT_TRUE(Logged(Engine::LogSeverity::Error, "has no group 3"));
    EXPECT_EQ(m_Store->GetInt("AB_Last", -9), 1);
}

struct PreselectCase {
    const char* name;
    // Empty means the key is never written, which is the state of a first run, and not the same as
    // a stored 0.
    std::optional<int> stored;
    int selected;
};

class PreselectTest : public ABTestControllerTest, public ::testing::WithParamInterface<PreselectCase> {};

TEST_P(PreselectTest, ThePreselectedGroupIsClampedIntoTheOptions) {
    if (GetParam().stored) m_Store->SetInt("AB_Last", *GetParam().stored);
    Build(WithTests({AbTest("AB_Last", {"x", "y", "z"})}));
    ASSERT_TRUE(AB().CheatHook());
    EXPECT_EQ(AB().CheatHook()->selected, GetParam().selected);
}

// The valid indices are 0 to 2. A stored 5 comes out as 2, which is both the last index and 5 mod
// 3, while -4 comes out as 0.
INSTANTIATE_TEST_SUITE_P(Stored, PreselectTest,
                         ::testing::Values(PreselectCase{"nothing", std::nullopt, 0},
                                           PreselectCase{"inRange", 1, 1},
                                           PreselectCase{"pastTheEndWraps", 5, 2},
                                           PreselectCase{"negative", -4, 0}),
                         ByName{});

TEST_F(ABTestControllerTest, NoSwitchWithoutTestsOrForATestWithoutGroups) {
    Build();
    EXPECT_FALSE(AB().CheatHook());
    // Only the position in the list counts. AB_Last has a group but is not the final entry, and
    // the switch does not fall back to it when the final entry has no groups.
    NextRun(WithTests({AbTest("AB_Last", {"x"}), AbTest("AB_Empty", {})}));
    EXPECT_FALSE(AB().CheatHook());
}

// ---- the shipped services configuration -----------------------------------------------------------

TEST_F(ABTestControllerTest, TheShippedTestsPassTheChecksAndEndWithTheActiveOne) {
    Engine::Application::SetMode(Engine::RunMode::Editor);  // a rejected test is logged, not fatal
    const auto load = ZEQ::ServicesConfigLoader::Load(HUESTACK_SOURCE_ASSETS_DIR);
    ASSERT_TRUE(load.errors.empty());
    ASSERT_TRUE(load.config);
    const auto& tests = load.config->abTestConfigs;
    ASSERT_FALSE(tests.empty());
    // A module of its own, apart from the game's hub, lets each shipped test be checked and set up
    // one at a time.
    ZEQ::AnalyticABTestModule module(
        std::make_shared<ZEQ::PlayerPrefsModule>(std::make_shared<ZEQ::JsonDotNetModule>()));
    for (const ABTestConfig& test : tests) {
        EXPECT_TRUE(module.Check(test)) << test.KeyName;
        module.SetUpTest(test, load.config->bundleVersion, true, {});
        EXPECT_TRUE(module.GetConfig(test.KeyName)) << test.KeyName;
    }
    // This catches errors that were logged during set-up without showing in the results checked
    // above.
    EXPECT_FALSE(Logged(Engine::LogSeverity::Error, "AB "));
    EXPECT_EQ(tests.back().KeyName, "AB_20200220");
    EXPECT_TRUE(tests.back().IsActive);
    // Writing i + 1 < size() avoids size() - 1, which would wrap round for an empty list. The last
    // entry is left out because it alone is expected to be active.
    for (std::size_t i = 0; i + 1 < tests.size(); ++i) {
        EXPECT_FALSE(tests[i].IsActive) << tests[i].KeyName;
        // The keys share a prefix and a year-month-day date, so comparing them as text compares
        // the dates. The strict comparison also rules out duplicate keys, and it makes the last
        // entry the newest test.
        EXPECT_LT(tests[i].KeyName, tests[i + 1].KeyName);
    }

    // Every shipped test names a dated operation of the game.
    auto services = std::make_shared<ZEQ::ServicesConfig>(*load.config);
    Build(FlowOptions().Services(services));
    // Group 0 is used only to see that the key is recognised; what the operation sets is not
    // checked here.
    for (const ABTestConfig& test : tests)
        EXPECT_TRUE(AB().RunUpdateAbValueForKey(test.KeyName, 0)) << test.KeyName;
    ASSERT_TRUE(AB().CheatHook());
    EXPECT_EQ(AB().CheatHook()->label, "AB_20200220");
}

}  // namespace
}  // namespace flowtest
