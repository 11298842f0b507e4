// The game's commands in the panel, over the game scene of the flow tests.
#include <gtest/gtest.h>

#include <set>

#include "devtools/CheatCode.h"
#include "support/Cases.h"
#include "devtools/CheatCodeController.h"
#include "devtools/DevToolsScene.h"
#include "framework/ModuleController.h"
#include "game/flow/FlowFixture.h"

using ZEQModules::CheatCode;
using ZEQModules::CheatCodeController;
using ZEQModules::CheatCodeParam;
using State = ZEQModules::ShowCheatCodeState;

namespace {

using testsupport::CaseName;
using testsupport::PrintTo;

// Builds an active test whose two groups are named after its key and share a 1 to 1 ratio. The key
// "AB_20200220" gives "AB_20200220_a" and "AB_20200220_b", the texts the registration test expects
// in the dropdown.
ABTestConfig TwoGroupTest(const std::string& key) {
    ABTestConfig test;
    test.KeyName = key;
    test.IsActive = true;
    test.ListEventsAB = {key + "_a", key + "_b"};
    test.ListRandomRatio = {1, 1};
    return test;
}

// Both pointers stay null until BuildWithPanel has run, so each test calls it before it touches a
// command.
class CheatCodeControllerTest : public flowtest::FlowTest {
protected:
    // The game scene with the panel below a module holder and the commands below the dispatcher.
    void BuildWithPanel(flowtest::FlowOptions options = {}, std::int32_t maxSetLevel = 1'000'000) {
        DevToolsSettings settings;
        settings.maxSetLevel = maxSetLevel;
        // The holder and its panel come first, as in the game, and survive the game scene's load.
        world().LoadScene([&] {
            Engine::GameObject* holder = world().CreateObject("ModuleController");
            holder->AddComponent<ZEQModules::ModuleController>();
            m_Panel = devtools::AddCheatPanel(*holder, settings);
        });
        // The test's own scene edit is kept and run first, so adding the controller doesn't
        // replace it. The lambda copies the edit and the settings and doesn't depend on these
        // locals.
        auto edit = options.editScene;
        options.editScene = [this, edit, settings](flowtest::FlowScene& s) {
            if (edit) edit(s);
            m_Controller = devtools::AddCheatCodeController(*s.game->gameObject()->Parent(), settings);
        };
        Build(options);
        Frames(2);
    }

    // Looks a command up by its present label and returns the panel's own record, so that a value
    // written to it is what Press acts on. An unknown label fails the test but still returns a
    // shared blank record, which saves the callers a null check.
    CheatCodeParam& Command(const std::string& text) {
        CheatCodeParam* c = m_Panel->GetCheatCodeParam(text);
        if (!c) ADD_FAILURE() << "no command " << text;
        static CheatCodeParam none;
        return c ? *c : none;
    }
    void Run(const std::string& text, const std::string& input) {
        CheatCodeParam& c = Command(text);
        // Stands in for typing. The value must be in the record before Press, because the action
        // reads it from there; at() throws for a command without inputs.
        c.inputParams.at(0).value = input;
        m_Panel->Press(c);
    }

    std::vector<std::string> Texts() {
        std::vector<std::string> out;
        for (auto* c : m_Panel->Commands()) out.push_back(c->buttonText);
        return out;
    }

    // Set while the first scene loads, before the game scene exists.
    CheatCode* m_Panel = nullptr;
    // Set by the scene edit during Build. Its object can be destroyed on its own, which leaves the
    // panel standing.
    CheatCodeController* m_Controller = nullptr;
};

TEST_F(CheatCodeControllerTest, RegistersEveryCommandInOrderWithTheABTestSwitchLast) {
    auto services = flowtest::FlowServicesConfig();
    // Two active tests are configured, yet the expected list below holds a switch for the second
    // only.
    services->abTestConfigs = {TwoGroupTest("AB_20200117"), TwoGroupTest("AB_20200220")};
    BuildWithPanel(flowtest::FlowOptions{}.Services(services));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Show Reporter", "Show FPS", "Toggle Debug Log", "Time Scale",
                                                 "Show MAX SDK", "Set Level", "Const Number Type Ball",
                                                 "Set Level Data", "Number Show Inter", "Set Game Over",
                                                 "Toggle Button Next And Blur Background", "Toggle Top Button",
                                                 "Select water material", "AB_20200220"}));
    EXPECT_EQ(Command("Set Level").inputParams.at(0).value, "10");
    EXPECT_EQ(Command("Const Number Type Ball").dropdownParam.options,
              (std::vector<std::string>{"0", "3", "5", "7", "9", "12"}));
    EXPECT_EQ(Command("AB_20200220").dropdownParam.options,
              (std::vector<std::string>{"AB_20200220_a", "AB_20200220_b"}));

    // The AB-test switch made again (as a second set-up would) still comes last.
    S().abTest->InitABTest();
    EXPECT_EQ(Texts().back(), "AB_20200220");
    // The count equals the list above, so the second registration replaced the switch and added no
    // duplicate.
    EXPECT_EQ(Texts().size(), 14u);
}

struct LevelCase {
    const char* name;
    std::string input;
    // Players type levels from 1 while the record counts from 0, so "25" is expected as 24.
    int levelIndex;  // -1: unchanged
};

class CheatSetLevel : public CheatCodeControllerTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(CheatSetLevel, TakesWholeLevelNumbersWithinTheSetting) {
    const LevelCase& c = GetParam();
    BuildWithPanel({}, 5000);
    // No accepted case ends at 3, so finding 3 afterwards can only mean that the input was
    // refused.
    Player().level = 3;
    Run("Set Level", c.input);
    EXPECT_EQ(Player().level, c.levelIndex < 0 ? 3 : c.levelIndex);
    if (c.levelIndex < 0) {
        EXPECT_TRUE(Logged(Engine::LogSeverity::Warning, "Set Level takes a whole level number"));
    }
}

// The limits are tested on both sides: 1 and 5000 are taken, 0 and 5001 refused. The overflow case
// has twenty digits, more than a 64-bit integer holds, and must be refused, not wrapped or
// clamped.
INSTANTIATE_TEST_SUITE_P(Table, CheatSetLevel,
                         ::testing::Values(LevelCase{"TwentyFive", "25", 24}, LevelCase{"Spaced", "  7 ", 6},
                                           LevelCase{"First", "1", 0}, LevelCase{"TheSetting", "5000", 4999},
                                           LevelCase{"Zero", "0", -1}, LevelCase{"Negative", "-3", -1},
                                           LevelCase{"AboveTheSetting", "5001", -1},
                                           LevelCase{"Fraction", "2.5", -1}, LevelCase{"Word", "ten", -1},
                                           LevelCase{"Empty", "", -1}, LevelCase{"Trailing", "25x", -1},
                                           LevelCase{"Overflow", "99999999999999999999", -1}),
                         CaseName());

TEST_F(CheatCodeControllerTest, ConstNumberTypeBallMapsTheOptionBackToItsCount) {
    BuildWithPanel();
    Run("Set Level", "30");
    Settle();
    // Each pair is an option's position and the count written there. In the list 0, 3, 5, 7, 9,
    // 12, position 5 means 12 colours and position 2 means 5, so storing the position itself would
    // fail.
    for (const auto& [option, count] : {std::pair{5, 12}, std::pair{2, 5}}) {
        ASSERT_TRUE(m_Panel->PickOption(Command("Const Number Type Ball"), option));
        Settle();
        EXPECT_EQ(Switches().constNumberTypeBall, count);
        // The set keeps one entry for each colour however many balls carry it, so its size is the
        // number of colours dealt.
        std::set<int> colours;
        for (const auto& tube : ShownTubes()) colours.insert(tube.begin(), tube.end());
        EXPECT_EQ(static_cast<int>(colours.size()), count) << "the level is dealt again with that many colours";
    }
    // Position 0 carries the count 0. Only the stored switch is checked here, not the colours
    // dealt.
    ASSERT_TRUE(m_Panel->PickOption(Command("Const Number Type Ball"), 0));
    EXPECT_EQ(Switches().constNumberTypeBall, 0);
}

TEST_F(CheatCodeControllerTest, NumberShowInterBelongsToTodayAndShowsTheLiveCountOnOpening) {
    BuildWithPanel();
    // A count stored yesterday: setting it from the panel makes it today's.
    const Platform::DateTime today = Platform::DateTime::Now();
    // The old count differs from the one typed below, and its date is a day back. Reading 3
    // through the getter then shows that both the count and its day were renewed.
    Player().numberInterShow = 9;
    Player().currentInterShowDate = today.AddDays(-1);
    Run("Number Show Inter", " 3 ");
    EXPECT_EQ(Player().GetNumberInterShow(), 3);

    // The raw field is read here, so a refused text is seen to leave the stored 3 alone.
    for (const char* refused : {"-1", "two", "1.5", ""}) {
        Run("Number Show Inter", refused);
        EXPECT_EQ(Player().numberInterShow, 3) << refused;
    }

    // The count goes from 3 to 5 without the panel's knowledge, and the input still holds the last
    // refused text. Opening the list has to refresh it to "5".
    Player().IncreaseNumberInterShow(2);
    m_Panel->SetCheatCodeState(State::ShowCheatCode);
    EXPECT_EQ(Command("Number Show Inter").inputParams.at(0).value, "5");
}

TEST_F(CheatCodeControllerTest, TogglesHideAndShowAndSayWhichInTheirLabel) {
    BuildWithPanel();
    // The toggle is checked through the first child of the UI object, so this test depends on the
    // order of the children.
    Engine::GameObject* top = S().ui->gameObject()->Child(0);
    m_Panel->Press(Command("Toggle Top Button"));
    EXPECT_FALSE(top->ActiveSelf());
    // The first press changed the label, and the label is the lookup key, so the second press
    // needs the new text.
    m_Panel->Press(Command("Toggle Top Button: False"));
    EXPECT_TRUE(top->ActiveSelf());
    EXPECT_NE(m_Panel->GetCheatCodeParam("Toggle Top Button: True"), nullptr);

    Engine::GameObject* backdrop = S().win->gameObject()->Child(0);
    m_Panel->Press(Command("Toggle Button Next And Blur Background"));
    EXPECT_FALSE(S().win->buttonNext->gameObject()->ActiveSelf());
    EXPECT_FALSE(backdrop->ActiveSelf());
    EXPECT_NE(m_Panel->GetCheatCodeParam("Toggle Button Next And Blur Background: False"), nullptr);
}

TEST_F(CheatCodeControllerTest, SetGameOverWinsTheLevelAndSetLevelDataLeavesThePlayerRecord) {
    BuildWithPanel();
    Run("Set Level", "12");
    Settle();
    // Eight values are given, and eight balls are expected. The player's level index stays at 11,
    // the value typed as "12" above.
    Run("Set Level Data", "0,0,0,1,1,1,1,0");
    EXPECT_EQ(Player().level, 11);
    EXPECT_EQ(BallCount(), 8);
    m_Panel->Press(Command("Set Game Over"));
    // Winning moves the index on by one, from 11 to 12.
    EXPECT_EQ(Player().level, 12);
    EXPECT_TRUE(S().win->gameObject()->ActiveSelf());
}

TEST_F(CheatCodeControllerTest, ItsCommandsGoWhenItIsDestroyed) {
    BuildWithPanel();
    // The label is changed before the controller goes, so its commands can't be found for removal
    // by the text they were registered with.
    CheatCodeParam& toggle = Command("Toggle Top Button");
    m_Panel->Press(toggle);  // relabelled, the record holds an action into the controller
    Engine::Destroy(m_Controller->gameObject());
    // The commands are looked up only after a frame has passed since Destroy.
    Frames(1);
    for (const char* gone : {"Show MAX SDK", "Set Level", "Toggle Top Button: False"})
        EXPECT_EQ(m_Panel->GetCheatCodeParam(gone), nullptr) << gone;
    EXPECT_NE(m_Panel->GetCheatCodeParam("Time Scale"), nullptr);
    m_Panel->SetCheatCodeState(State::ShowCheatCode);  // its open subscription is gone too
}

}  // namespace
