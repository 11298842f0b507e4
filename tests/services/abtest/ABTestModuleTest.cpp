// The AB-test module on its own: the checks of a test, the weighted and forced assignment, the
// stored group on a later run, and how a group reads back.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "framework/storage/PlayerPrefsModule.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/scene/Random.h"
#include "platform/scene/RunSettings.h"
#include "services/abtest/AnalyticABTestModule.h"
#include "support/TestSupport.h"

namespace {

using ZEQ::AnalyticABTestModule;

// Groups and weights are paired by index. Their sizes are not checked here, so a test can pass
// lists that do not match to see them refused.
ABTestConfig MakeTest(std::string key, std::vector<std::string> groups, std::vector<std::int32_t> weights) {
    ABTestConfig test;
    test.KeyName = std::move(key);
    test.IsActive = true;
    test.ListEventsAB = std::move(groups);
    test.ListRandomRatio = std::move(weights);
    return test;
}

// The store in m_Data lives through the whole test while m_Module is replaced by NextRun, so what
// a new module knows of an earlier run can come only from the store.
class ABTestModuleTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Engine::Application::SetMode(Engine::RunMode::Editor);  // a rejected test is ignored, not fatal
        m_Data = std::make_shared<ZEQ::PlayerPrefsModule>(std::make_shared<ZEQ::JsonDotNetModule>());
        m_Module = std::make_unique<AnalyticABTestModule>(m_Data);
    }
    // Sets the test up and returns the group names reported.
    std::vector<std::string> SetUpTest(const ABTestConfig& test, int version = 7, bool isNewInstall = true) {
        std::vector<std::string> reported;
        // The callback writes to a local by reference, so the helper relies on the report coming
        // inside SetUpTest; one made later would write to a vector that is gone.
        m_Module->SetUpTest(test, version, isNewInstall, [&](const std::string& name) { reported.push_back(name); });
        return reported;
    }
    // A later run of the same installation: a new module over the same store.
    void NextRun() { m_Module = std::make_unique<AnalyticABTestModule>(m_Data); }

    std::shared_ptr<ZEQ::PlayerPrefsModule> m_Data;
    std::unique_ptr<AnalyticABTestModule> m_Module;
};

// Every round is a whole installation: the store is wiped, a new module sets the test up, and the
// stored group is counted. The counts are then held against each weight's share of the sum.
TEST_F(ABTestModuleTest, ASeededDrawOverManyInstallationsFollowsTheWeights) {
    struct Case {
        std::vector<std::int32_t> weights;
    };
    // The zeros stand at the start and in the middle of the lists, where a draw that is off by one
    // at a boundary between weights would land on them.
    const Case cases[] = {{{1, 1}}, {{3, 1}}, {{1, 0, 1}}, {{5, 3, 2}}, {{0, 7}}};
    constexpr int INSTALLS = 4000;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.weights));
        // Seeding again for each case makes its counts the same on every run and independent of
        // the cases before it.
        Engine::Random::InitState(20240601);
        std::vector<std::string> names;
        for (std::size_t i = 0; i < c.weights.size(); ++i) names.push_back("g" + std::to_string(i));
        const ABTestConfig test = MakeTest("AB_Weights", names, c.weights);
        std::vector<int> counts(c.weights.size(), 0);
        double sum = 0;
        for (int w : c.weights) sum += w;
        for (int install = 0; install < INSTALLS; ++install) {
            // Both steps are needed. With the group still stored nothing would be drawn, and the
            // old module would refuse the key as a duplicate.
            Platform::Preferences::Shared()->DeleteAll();  // a new installation
            NextRun();
            const auto reported = SetUpTest(test);
            ASSERT_EQ(reported.size(), 1u);
            // The default lies outside the range of groups, so a group that was not stored fails
            // the next check instead of passing as group 0.
            const int group = m_Module->GetValue("AB_Weights", -100);
            ASSERT_GE(group, 0);
            ASSERT_LT(group, static_cast<int>(names.size()));
            EXPECT_EQ(reported[0], names[static_cast<std::size_t>(group)]) << "the event names the stored group";
            ++counts[static_cast<std::size_t>(group)];
        }
        for (std::size_t i = 0; i < counts.size(); ++i) {
            const double expected = INSTALLS * c.weights[i] / sum;
            if (c.weights[i] == 0) {
                EXPECT_EQ(counts[i], 0) << "a zero weight is never drawn";
            } else {
                // Five standard deviations of the binomial count: fails only for a wrong share.
                const double p = c.weights[i] / sum;
                // For weights 3 and 1, group 0 has p = 0.75 and is expected 3000 times; the
                // deviation is sqrt(4000 * 0.75 * 0.25), about 27.4, so about 138 either way is
                // accepted. The added 1 keeps some room when p is 1 and the deviation is 0, as for
                // the 7 in {0, 7}.
                const double tolerance = 5.0 * std::sqrt(INSTALLS * p * (1.0 - p)) + 1.0;
                EXPECT_NEAR(counts[i], expected, tolerance) << "group " << i;
            }
        }
    }
}

TEST_F(ABTestModuleTest, AssignmentStoresTheGroupAndTheVersionAndLogsIt) {
    // All the weight is on the second group, so the draw must give index 1, "night".
    auto test = MakeTest("AB_Theme", {"day", "night"}, {0, 1});
    const auto reported = SetUpTest(test, 42);
    EXPECT_EQ(reported, std::vector<std::string>{"night"});
    // The store is read directly, not through the module, which pins the key names that later runs
    // depend on: the test's key for the group and "Ver" before it for the version.
    EXPECT_EQ(m_Data->GetInt("AB_Theme", -1), 1);
    EXPECT_EQ(m_Data->GetInt("VerAB_Theme", -1), 42);
    EXPECT_TRUE(Logged(Engine::LogSeverity::Message, "AB Test: AB_Theme"));
    EXPECT_TRUE(Logged(Engine::LogSeverity::Message, "AB Value: 1"));
    EXPECT_TRUE(m_Module->IsActive("AB_Theme"));
    EXPECT_TRUE(m_Module->HasValue("AB_Theme"));
    ASSERT_TRUE(m_Module->GetConfig("AB_Theme").has_value());
    EXPECT_EQ(m_Module->GetConfig("AB_Theme")->ListEventsAB, test.ListEventsAB);
}

TEST_F(ABTestModuleTest, AForcedGroupIsStoredReportedAndReadWhateverIsStored) {
    // Each index is forced in turn. The weights are equal, so an ordinary draw would miss the
    // forced group two times in three.
    for (int force : {0, 1, 2}) {
        SCOPED_TRACE(force);
        Platform::Preferences::Shared()->DeleteAll();
        NextRun();
        auto test = MakeTest("AB_Force", {"a", "b", "c"}, {1, 1, 1});
        test.IsForceValue = true;
        test.ForceValue = force;
        const auto reported = SetUpTest(test);
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_EQ(reported[0], test.ListEventsAB[static_cast<std::size_t>(force)]);
        EXPECT_EQ(m_Data->GetInt("AB_Force", -1), force);
        // This puts another valid group in the store, for example 0 when 2 is forced, so a read
        // that went to the store would show.
        m_Data->SetInt("AB_Force", (force + 1) % 3);
        EXPECT_EQ(m_Module->GetValue("AB_Force", -5), force) << "the store is not read for a forced test";
    }
}

TEST_F(ABTestModuleTest, AStoredGroupIsKeptOnTheNextRunWithoutANewDrawOrEvent) {
    struct Case {
        bool isOverride;
        bool isNewInstall;
    };
    // The values are isOverride, then isNewInstall. They apply to the second run; the first always
    // assigns as a new installation.
    for (const Case c : {Case{false, false}, Case{true, false}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message() << "override " << c.isOverride << " new " << c.isNewInstall);
        Platform::Preferences::Shared()->DeleteAll();
        NextRun();
        auto test = MakeTest("AB_Keep", {"a", "b", "c"}, {1, 1, 1});
        ASSERT_EQ(SetUpTest(test, 3).size(), 1u);
        // The first group comes from a draw with equal weights, so it is read back here and the
        // second run's weights are built from it.
        const int first = m_Data->GetInt("AB_Keep", -1);
        NextRun();
        test.IsOverride = c.isOverride;
        test.ListRandomRatio = {0, 0, 0};
        // All the weight goes to the group after the stored one: with 2 stored, index (2 + 1) % 3
        // = 0 gets it. A second draw could then never give the old group by luck.
        test.ListRandomRatio[static_cast<std::size_t>((first + 1) % 3)] = 1;  // a fresh draw would differ
        // Comparing the generator's state also catches a draw whose result is thrown away, which
        // the stored group alone would not show.
        const auto random = Engine::Random::GetState();
        EXPECT_TRUE(SetUpTest(test, 9, c.isNewInstall).empty()) << "no event on the run that does not assign";
        EXPECT_EQ(Engine::Random::GetState(), random) << "no new draw";
        EXPECT_EQ(m_Module->GetValue("AB_Keep", -1), first);
        // The second run passes version 9, so a 3 here means that the stored version was not
        // written again.
        EXPECT_EQ(m_Data->GetInt("VerAB_Keep", -1), 3) << "the version of the assigning program stays";
    }
}

TEST_F(ABTestModuleTest, WhenNoAssignmentHappens) {
    struct Case {
        const char* name;
        bool isActive;
        bool isOnlyNewInstall;
        bool isNewInstall;
        bool assigned;
    };
    // After the name come isActive, isOnlyNewInstall, isNewInstall and whether a group is
    // expected.
    const Case cases[] = {
        {"inactive", false, false, true, false},
        {"only new, existing install", true, true, false, false},
        {"only new, new install", true, true, true, true},
        {"any install, existing", true, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Platform::Preferences::Shared()->DeleteAll();
        NextRun();
        auto test = MakeTest("AB_When", {"a", "b"}, {1, 1});
        test.IsActive = c.isActive;
        test.IsOnlyNewInstall = c.isOnlyNewInstall;
        // DefaultValue differs from the 9 that the caller passes below, so the read shows which of
        // the two wins when no group was assigned.
        test.DefaultValue = 1;
        EXPECT_EQ(SetUpTest(test, 7, c.isNewInstall).size(), c.assigned ? 1u : 0u);
        EXPECT_EQ(m_Data->HasKey("AB_When"), c.assigned);
        // The group and its version are written together or not at all.
        EXPECT_EQ(m_Data->HasKey("VerAB_When"), c.assigned);
        // IsActive follows the test's own flag, not the assignment: a test for new installations
        // stays active on an existing one although no group was stored.
        EXPECT_EQ(m_Module->IsActive("AB_When"), c.isActive);
        if (!c.assigned) {
            EXPECT_EQ(m_Module->GetValue("AB_When", 9), 1) << "the test's DefaultValue";
        }
    }
}

TEST_F(ABTestModuleTest, AStoredGroupReadsModuloTheGroupsAndANegativeOneAsItIs) {
    // Each pair is the stored value and the value read with three groups: 5 reads as 5 % 3 = 2 and
    // 3 as 0. A negative value must be returned before the modulo, since -7 % 3 is -1 in C++ and
    // not -7.
    const std::pair<int, int> cases[] = {{0, 0}, {2, 2}, {5, 2}, {3, 0}, {-1, -1}, {-7, -7}};
    SetUpTest(MakeTest("AB_Read", {"a", "b", "c"}, {1, 1, 1}));
    for (const auto& [stored, read] : cases) {
        SCOPED_TRACE(stored);
        // The value is changed behind the module's back and no set-up follows, so GetValue has to
        // read the store on each call.
        m_Data->SetInt("AB_Read", stored);
        EXPECT_EQ(m_Module->GetValue("AB_Read", 99), read);
    }
    EXPECT_EQ(m_Module->GetValue("AB_Unknown", 99), 99) << "a test never set up reads as the caller's default";
    EXPECT_FALSE(m_Module->IsActive("AB_Unknown"));
}

TEST_F(ABTestModuleTest, RefusedConfigurationsAreLoggedAndNotRegistered) {
    struct Case {
        const char* name;
        ABTestConfig test;
        std::vector<std::string> errors;
    };
    // A forced index must be one of the groups. With two groups 0 and 1 are valid, so 2 and -1 are
    // the nearest values on either side that are refused.
    auto forced = [](int value) {
        auto t = MakeTest("AB_F", {"a", "b"}, {1, 1});
        t.IsForceValue = true;
        t.ForceValue = value;
        return t;
    };
    const Case cases[] = {
        {"empty key", MakeTest("", {"a"}, {1}), {"AB Key name is empty"}},
        {"blank key", MakeTest(" \t", {"a"}, {1}), {"AB Key name is empty"}},
        {"blank group", MakeTest("AB_E", {"a", " "}, {1, 1}), {"AB event name is empty:AB_E"}},
        {"same group twice", MakeTest("AB_D", {"a", "a"}, {1, 1}), {"AB Duplicate event name:AB_D"}},
        {"sizes differ", MakeTest("AB_S", {"a", "b", "c"}, {1, 1}),
         {"AB Event array and ratio array are not same size:AB_S"}},
        {"all weights zero", MakeTest("AB_Z", {"a", "b"}, {0, 0}), {"AB Sum ratio = 0:AB_Z"}},
        {"no groups", MakeTest("AB_N", {}, {}), {"AB Sum ratio = 0:AB_N"}},
        {"forced past the groups", forced(2), {"AB Force value is not a group index:AB_F,2"}},
        {"forced negative", forced(-1), {"AB Force value is not a group index:AB_F,-1"}},
        {"a negative weight", MakeTest("AB_W", {"a", "b"}, {-5, 3}), {"AB Negative ratio:AB_W,a"}},
        {"weights cancelling out", MakeTest("AB_C", {"a", "b"}, {3, -3}),
         {"AB Negative ratio:AB_C,b", "AB Sum ratio = 0:AB_C"}},
        {"two faults", MakeTest("", {"a", "a"}, {0, 0}),
         {"AB Key name is empty", "AB Duplicate event name:", "AB Sum ratio = 0:"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Platform::Preferences::Shared()->DeleteAll();
        NextRun();
        // Several cases expect the same message, so the log is emptied first; otherwise a line
        // from an earlier case could satisfy this one.
        m_Log->Clear();
        EXPECT_TRUE(SetUpTest(c.test).empty());
        // Checking goes on after the first fault, so one test can log several errors. Extra errors
        // beyond those listed do not fail the case.
        for (const auto& error : c.errors) EXPECT_TRUE(Logged(Engine::LogSeverity::Error, error)) << error;
        EXPECT_FALSE(m_Module->GetConfig(c.test.KeyName).has_value());
        EXPECT_FALSE(m_Module->IsActive(c.test.KeyName));
        // A refused test leaves no trace in the store, so the same key can be assigned normally
        // once its configuration is right.
        EXPECT_FALSE(m_Data->HasKey(c.test.KeyName));
        // A refused test reads as the caller's default, just like a key that was never set up.
        EXPECT_EQ(m_Module->GetValue(c.test.KeyName, 123), 123);
    }
}

TEST_F(ABTestModuleTest, ASecondTestWithTheSameKeyIsRefusedAndTheFirstStays) {
    ASSERT_EQ(SetUpTest(MakeTest("AB_Dup", {"a", "b"}, {1, 0})).size(), 1u);
    // The second test has other groups and a certain draw, so a replaced configuration or an extra
    // event would both show.
    EXPECT_TRUE(SetUpTest(MakeTest("AB_Dup", {"x", "y", "z"}, {0, 0, 1})).empty());
    EXPECT_TRUE(Logged(Engine::LogSeverity::Error, "AB Duplicate key name"));
    EXPECT_EQ(m_Module->GetConfig("AB_Dup")->ListEventsAB, (std::vector<std::string>{"a", "b"}));
}

TEST_F(ABTestModuleTest, AZeroWeightIsAWarningAndTheTestIsAccepted) {
    // The zero weight is in the middle: the warning names that group, "b", while the other two
    // still share the draw.
    const auto reported = SetUpTest(MakeTest("AB_Zero", {"a", "b", "c"}, {1, 0, 1}));
    EXPECT_EQ(reported.size(), 1u);
    EXPECT_TRUE(Logged(Engine::LogSeverity::Warning, "AB ratio = 0: AB_Zero,b (warning)"));
    EXPECT_TRUE(m_Module->GetConfig("AB_Zero").has_value());
}

using ABTestModuleDeathTest = ABTestModuleTest;

TEST_F(ABTestModuleDeathTest, ARefusedTestStopsAPlayerBuild) {
    // In this style the child process runs the test again from its start, fixture included,
    // instead of going on from a fork in a process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The mode decides what a refusal does: the fixture's Editor mode logs and goes on, while
    // Player mode ends the process. It has to be set before the statement that is expected to die.
    Engine::Application::SetMode(Engine::RunMode::Player);
    EXPECT_DEATH(SetUpTest(MakeTest("AB_Bad", {"a", "b"}, {0, 0})), "");
    // The death happened in the child, so this process still has its module and store, and the
    // mode is put back for the call below.
    Engine::Application::SetMode(Engine::RunMode::Editor);
    EXPECT_TRUE(SetUpTest(MakeTest("AB_Good", {"a"}, {1})).size() == 1u) << "a sound test is not stopped";
}

}  // namespace
