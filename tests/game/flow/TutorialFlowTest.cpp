// The tutorial levels: the first level's guided taps, the hints of the others, and leaving a
// tutorial level without finishing its guidance.

#include "FlowFixture.h"

namespace flowtest {
namespace {

using testsupport::PrintTo;

// Drives the tutorial by tapping tubes and then reads three things that must move together: the
// hint step shown, the tubes that take taps, and the board's onClickTube callback. Build starts on
// the first level, where tube 0 is open and tube 1 is switched off until tube 0 has been tapped.
// The tests then finish, replay or leave that level and check that no tube stays switched off by
// mistake. Levels and steps count from 0 here.
class TutorialFlowTest : public FlowTest {
protected:
    // Neither index is checked, so a test may ask only for a level and step that exist in the
    // scene.
    Engine::GameObject* Step(int level, int step) {
        return S()
            .tutorial->listTutorial[static_cast<std::size_t>(level)]
            ->ListStep()[static_cast<std::size_t>(step)];
    }
    bool Enabled(int tube) { return S().board->Tube(tube)->TubeEnabled(); }
    // Tubes that are not active are passed over: a hidden tube may be switched off without harm,
    // since nobody can tap it.
    bool AllShownTubesTakeTaps() {
        for (TubeSprite* tube : S().board->ListTubeSprites())
            if (tube->gameObject()->ActiveSelf() && !tube->TubeEnabled()) return false;
        return true;
    }
};

TEST_F(TutorialFlowTest, TheFirstLevelTakesTapsOnlyWhereTheHintPoints) {
    FlowScene& s = Build();
    ASSERT_EQ(ShownTubeCount(), 2);
    EXPECT_TRUE(Switches().isTutorial);
    EXPECT_TRUE(Step(0, 0)->ActiveSelf());
    EXPECT_FALSE(Step(0, 1)->ActiveSelf());
    EXPECT_TRUE(Enabled(0));
    EXPECT_FALSE(Enabled(1));

    // A tap on the closed tube must neither lift a ball nor move the hint on.
    Tap(1);  // not where the hint points
    EXPECT_EQ(s.board->SelectingBall(), nullptr);
    EXPECT_EQ(s.tutorial->currentTutorialStep, 0);

    Tap(0);
    EXPECT_NE(s.board->SelectingBall(), nullptr);
    EXPECT_EQ(s.tutorial->currentTutorialStep, 1);
    EXPECT_FALSE(Step(0, 0)->ActiveSelf());
    EXPECT_TRUE(Step(0, 1)->ActiveSelf());
    EXPECT_FALSE(Enabled(0));
    EXPECT_TRUE(Enabled(1));
    // The callback is gone once the last hint is up, so the drop that follows is an ordinary tap
    // with no step to advance.
    EXPECT_FALSE(s.board->onClickTube);

    Tap(1);
    // The drop wins the level: the player's level index goes from 0 to 1 and the whole tutorial
    // object is hidden.
    EXPECT_EQ(Player().level, 1);
    EXPECT_TRUE(Game().IsWinScreenUp());
    EXPECT_FALSE(s.tutorial->gameObject()->ActiveSelf());
}

TEST_F(TutorialFlowTest, OtherTutorialLevelsTakeEveryTapAndKeepTheirFirstHint) {
    FlowScene& s = Build();
    ASSERT_TRUE(Game().StartLevel(2));
    EXPECT_TRUE(AllShownTubesTakeTaps());
    EXPECT_TRUE(Step(2, 0)->ActiveSelf());
    Tap(0);
    EXPECT_NE(s.board->SelectingBall(), nullptr);
    EXPECT_EQ(s.tutorial->currentTutorialStep, 0);
    EXPECT_TRUE(AllShownTubesTakeTaps());
}

// One way to leave the first level: a label for the case and the call that does it.
struct LeaveCase {
    const char* name;
    std::function<void(GameController&)> leave;
};

class LeaveFirstLevelTest : public TutorialFlowTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeaveFirstLevelTest, WithoutATapLeavesNoTubeSwitchedOffOnTheNextLevel) {
    FlowScene& s = Build();
    // Tube 1 has to be switched off at this point, or the checks after leaving would prove
    // nothing.
    ASSERT_FALSE(Enabled(1));
    GetParam().leave(Game());
    EXPECT_FALSE(s.board->onClickTube);
    EXPECT_TRUE(AllShownTubesTakeTaps());
    // The step depends on the way taken, so it is noted here and only compared with itself after
    // the taps.
    const int step = s.tutorial->currentTutorialStep;
    // A callback left over from the first level would act on this tap, switching tube 0 off and
    // moving the hint on.
    Tap(0);
    Tap(0);  // lift and put back: tube 0 must keep taking taps
    EXPECT_TRUE(Enabled(0));
    EXPECT_TRUE(AllShownTubesTakeTaps());
    EXPECT_EQ(s.tutorial->currentTutorialStep, step);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, LeaveFirstLevelTest,
    ::testing::Values(LeaveCase{"skip", [](GameController& g) { g.OnClickShowAdSkipLevel(); }},
                      LeaveCase{"developerSetLevelTutorial", [](GameController& g) { g.StartLevel(1); }},
                      LeaveCase{"developerSetLevelGenerated", [](GameController& g) { g.StartLevel(5); }},
                      LeaveCase{"developerLevelData",
                                [](GameController& g) { g.SetTempDataLevel("0,0,0,1,1,1,1,0"); }},
                      LeaveCase{"designedLevel", [](GameController& g) { g.SetRandomLevel(); }}),
    ByName{});

TEST_F(TutorialFlowTest, ReplayingTheFirstLevelGuidesItAgain) {
    FlowScene& s = Build();
    // After this tap tube 0 is closed, tube 1 is open and the callback is cleared, so the replay
    // has to turn all three back.
    Tap(0);
    ASSERT_EQ(s.tutorial->currentTutorialStep, 1);
    ASSERT_TRUE(s.ui->buttonReplay->Press());
    EXPECT_EQ(s.tutorial->currentTutorialStep, 0);
    EXPECT_TRUE(Enabled(0));
    EXPECT_FALSE(Enabled(1));
    EXPECT_TRUE(s.board->onClickTube);
}

TEST_F(TutorialFlowTest, TutorialLevelsGetTheirBoostersAndButtonsBackAsOtherLevelsDo) {
    FlowScene& s = Build();
    ASSERT_TRUE(Game().StartLevel(1));
    // Both flags are set after the level has started; the replay is what puts them on the board
    // and the buttons.
    Player().currentLevelAddOneTube = true;
    Switches().isHaveRewardAdRemoveOneTypeBall = true;
    ASSERT_TRUE(s.ui->buttonReplay->Press());
    EXPECT_TRUE(Switches().isTutorial);
    EXPECT_TRUE(s.board->BonusTubeShown());
    EXPECT_TRUE(s.ui->buttonShowAdRemoveBall->gameObject()->ActiveSelf());
    // The extra tube is already on the board, so the button that offers it cannot be pressed.
    EXPECT_FALSE(s.ui->buttonShowAdAddTube->Interactable());
}

TEST_F(TutorialFlowTest, TheFirstLevelsGuidanceHoldsWithTheExtraTube) {
    FlowScene& s = Build();
    Player().currentLevelAddOneTube = true;
    // The replay adds the tube and guides the level again; adding it must not reopen tube 1.
    ASSERT_TRUE(s.ui->buttonReplay->Press());
    EXPECT_TRUE(s.board->BonusTubeShown());
    EXPECT_TRUE(Enabled(0));
    EXPECT_FALSE(Enabled(1));
}

TEST_F(TutorialFlowTest, AHintStepPastTheLastIsIgnored) {
    FlowScene& s = Build(FlowOptions().EditScene([](FlowScene& scene) {
        // Detaching Step1 leaves the first level with one hint, so the tap on tube 0 asks for a
        // step that is not there.
        scene.tutorial->gameObject()->Find("Level0/Step1")->SetParent(nullptr, false);
    }));
    ASSERT_EQ(s.tutorial->listTutorial[0]->ListStep().size(), 1u);
    Tap(0);
    EXPECT_TRUE(Logged(Engine::LogSeverity::Warning, "has no step 1"));
    EXPECT_EQ(s.tutorial->currentTutorialStep, 0);
    EXPECT_TRUE(Step(0, 0)->ActiveSelf());
    EXPECT_TRUE(Enabled(1));  // the taps still move on to the drop
    Tap(1);
    EXPECT_EQ(Player().level, 1);
}

}  // namespace
}  // namespace flowtest
