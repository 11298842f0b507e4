// Undo and its refill, the rewarded boosters and skip, the booster buttons, and the win screen
// taking every press while it is up.

#include "FlowFixture.h"

namespace flowtest {
namespace {

using testsupport::PrintTo;

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

class BoostersTest : public FlowTest {
protected:
    // A generated level where tube 0's top ball can go to the empty tube 2.
    void LoadMovableLevel() {
        // Only two of the three tubes are given, so tube 2 is empty. Each list starts with the top
        // ball. Both colours have four balls and neither is sorted, so the level is not won on
        // loading, nor after the single move of ball 0 to tube 2.
        LevelData level;
        level.numberTube = 3;
        level.ballToRemove = 1;
        level.tubeData = {TubeData{{0, 1, 1, 1}}, TubeData{{1, 0, 0, 0}}};
        // A failed ASSERT leaves only this helper, not the calling test, which would go on with
        // the level it had before.
        ASSERT_TRUE(S().gamePlay->SetLevelData(level));
    }
    // The first tap picks the source tube and the second the target. The count must be exactly 1,
    // so call this on a freshly loaded level without earlier moves.
    void MoveZeroToTwo() {
        Tap(0);
        Tap(2);
        ASSERT_EQ(S().board->MoveCount(), 1);
    }
    bool ColourOnBoard(int colour) {
        for (const auto& tube : ShownTubes())
            for (int ball : tube)
                if (ball == colour) return true;
        return false;
    }
};

// ---- undo ----------------------------------------------------------------------------------

TEST_F(BoostersTest, UndoSpendsOneUndoPerMoveTakenBack) {
    Build();
    ASSERT_TRUE(Game().StartLevel(4));
    // The generated level is replaced by the fixed layout, so the taps and the expected tubes are
    // known in advance.
    LoadMovableLevel();
    MoveZeroToTwo();
    // The count is set to 3 so that one press must leave exactly 2, both in the player data and on
    // the button.
    Game().UpdateNumberUndo(3);
    ASSERT_TRUE(S().ui->buttonUndo->Press());
    EXPECT_EQ(S().board->MoveCount(), 0);
    EXPECT_EQ(ShownTubes()[0], (std::vector<int>{0, 1, 1, 1}));
    EXPECT_EQ(Player().undoCount, 2);
    EXPECT_EQ(S().ui->buttonUndoTextCount->text, "2");
}

struct NothingToUndoCase {
    const char* name;
    int undoCount;
};

class NothingToUndoTest : public BoostersTest, public ::testing::WithParamInterface<NothingToUndoCase> {};

// No move is made, so there is nothing to take back. The advertisement is loaded and would be
// answered as watched to the end, so a wrong request would show up in the show count and the undo
// count.
TEST_P(NothingToUndoTest, SpendsNothingAndAsksForNoAdvertisement) {
    Build(FlowOptions().OnDevice());
    Ads().loaded[ZEQ::AdsEnum::REWARD] = true;
    Ads().answers[ZEQ::AdsEnum::REWARD] = ZEQ::AdsEventArgs::DONE_NO_SKIP;
    ASSERT_TRUE(Game().StartLevel(4));
    Game().UpdateNumberUndo(GetParam().undoCount);
    // Taking the events here drops those from starting the level, so the final check sees only
    // what the press caused.
    TakeEvents();
    ASSERT_TRUE(S().ui->buttonUndo->Press());
    EXPECT_EQ(Player().undoCount, GetParam().undoCount);
    EXPECT_EQ(Ads().ShowCount(ZEQ::AdsEnum::REWARD), 0);
    EXPECT_TRUE(TakeEvents().empty());
}

// With 0 undos left a press normally leads to a refill, so that case shows that an empty move
// history is enough to prevent it.
INSTANTIATE_TEST_SUITE_P(Counts, NothingToUndoTest,
                         ::testing::Values(NothingToUndoCase{"undosLeft", 2},
                                           NothingToUndoCase{"noUndosLeft", 0}),
                         ByName{});

TEST_F(BoostersTest, WithNoUndosLeftUndoRefillsThroughARewardAndUndoesNothing) {
    // The refill is set to 5 so that the count below can be traced to the configuration.
    Build(FlowOptions().EditConfig([](GameConfig& c) { c.baseGameConfig->numberUndoRewardAd = 5; }));
    ASSERT_TRUE(Game().StartLevel(4));
    LoadMovableLevel();
    MoveZeroToTwo();
    Game().UpdateNumberUndo(0);
    EXPECT_TRUE(S().ui->showAdUndo->ActiveSelf());
    const auto before = ShownTubes();
    TakeEvents();

    // Outside a device run the reward is granted at once, with no answer prepared. The press is
    // used up by the refill: the count goes from 0 to 5, not 4, and the move stays on the board.
    ASSERT_TRUE(S().ui->buttonUndo->Press());
    EXPECT_EQ(Player().undoCount, 5);
    EXPECT_EQ(S().ui->buttonUndoTextCount->text, "5");
    EXPECT_FALSE(S().ui->showAdUndo->ActiveSelf());
    EXPECT_EQ(S().board->MoveCount(), 1);
    EXPECT_EQ(ShownTubes(), before);
    EXPECT_THAT(TakeEvents(), ElementsAre("show_reward_ad_undo"));
}

TEST_F(BoostersTest, OnADeviceTheRefillWaitsForTheAdvertisementWatchedToTheEnd) {
    Build(FlowOptions().OnDevice());
    Ads().loaded[ZEQ::AdsEnum::REWARD] = true;
    ASSERT_TRUE(Game().StartLevel(4));
    LoadMovableLevel();
    MoveZeroToTwo();
    Game().UpdateNumberUndo(0);

    // No answer is prepared, so the fake advertisement keeps its callback in held and the test
    // decides when and how it ends.
    ASSERT_TRUE(S().ui->buttonUndo->Press());
    EXPECT_EQ(Ads().ShowCount(ZEQ::AdsEnum::REWARD), 1);
    ASSERT_TRUE(Ads().held);
    Ads().held(ZEQ::AdsEventArgs::DONE_SKIP);  // closed early
    EXPECT_EQ(Player().undoCount, 0);
    EXPECT_THAT(TakeEvents(), Not(Contains("show_reward_ad_undo")));

    // Closing the first advertisement early doesn't block another request. The second one ends
    // with DONE_NO_SKIP, the result that grants the refill, and the move is still not undone.
    ASSERT_TRUE(S().ui->buttonUndo->Press());
    Ads().held(ZEQ::AdsEventArgs::DONE_NO_SKIP);
    EXPECT_EQ(Player().undoCount, S().config.baseGameConfig->numberUndoRewardAd);
    EXPECT_EQ(S().board->MoveCount(), 1);
}

// ---- boosters --------------------------------------------------------------------------------

TEST_F(BoostersTest, TheExtraTubeIsKeptOnReplayAndGoneAfterTheWin) {
    FlowScene& s = Build();
    ASSERT_TRUE(Game().StartLevel(6));  // level 7
    ASSERT_TRUE(Switches().isHaveRewardAdPlusOneTube);
    ASSERT_TRUE(s.ui->buttonShowAdAddTube->Interactable());
    TakeEvents();

    ASSERT_TRUE(s.ui->buttonShowAdAddTube->Press());
    EXPECT_TRUE(s.board->BonusTubeShown());
    EXPECT_TRUE(Player().currentLevelAddOneTube);
    EXPECT_FALSE(s.ui->buttonShowAdAddTube->Interactable());
    EXPECT_THAT(TakeEvents(), ElementsAre("show_reward_ad_add_tube"));
    EXPECT_FALSE(s.ui->buttonShowAdAddTube->Press());  // a disabled button takes no press

    // A replay loads the same level again, so the tube already earned must come back and the
    // button must stay disabled. Otherwise the booster could be claimed twice for one level.
    ASSERT_TRUE(s.ui->buttonReplay->Press());
    EXPECT_TRUE(s.board->BonusTubeShown());
    EXPECT_FALSE(s.ui->buttonShowAdAddTube->Interactable());

    // Winning and going on moves the player from level 6 to 7, and the booster's flag, its tube
    // and the disabled button are all reset with it.
    WinThroughBoard();
    ASSERT_TRUE(s.win->buttonNext->Press());
    EXPECT_EQ(Player().level, 7);
    EXPECT_FALSE(Player().currentLevelAddOneTube);
    EXPECT_FALSE(s.board->BonusTubeShown());
    EXPECT_TRUE(s.ui->buttonShowAdAddTube->Interactable());
}

TEST_F(BoostersTest, TheColourRemovalIsKeptOnReplayAndGoneAfterASkip) {
    FlowScene& s = Build();
    // This comes before StartLevel, so the level starts with the colour-removal button on offer.
    s.abTest->UpdateAbValue20200207(5);  // the remove-colour button instead of the extra tube
    ASSERT_TRUE(Game().StartLevel(6));
    ASSERT_TRUE(s.ui->buttonShowAdRemoveBall->gameObject()->ActiveSelf());
    // The colour to remove belongs to the loaded level, so it is read from the board and checked
    // to be present before the press. After the replay and the skip it is read again, as the level
    // was loaded anew.
    const int colour = s.board->CurrentLevel().ballToRemove;
    ASSERT_TRUE(ColourOnBoard(colour));
    TakeEvents();

    ASSERT_TRUE(s.ui->buttonShowAdRemoveBall->Press());
    EXPECT_FALSE(ColourOnBoard(colour));
    EXPECT_TRUE(Player().currentLevelRemoveOneTypeBall);
    EXPECT_FALSE(s.ui->buttonShowAdRemoveBall->Interactable());
    EXPECT_THAT(TakeEvents(), ElementsAre("show_reward_ad_remove_ball"));

    ASSERT_TRUE(s.ui->buttonReplay->Press());
    EXPECT_FALSE(ColourOnBoard(s.board->CurrentLevel().ballToRemove));

    Game().OnClickShowAdSkipLevel();  // the skip button is hidden while a booster is offered
    EXPECT_EQ(Player().level, 7);
    EXPECT_FALSE(Player().currentLevelRemoveOneTypeBall);
    EXPECT_TRUE(ColourOnBoard(s.board->CurrentLevel().ballToRemove));
    EXPECT_TRUE(s.ui->buttonShowAdRemoveBall->Interactable());
}

TEST_F(BoostersTest, AColourRemovalThatWinsBelongsToTheLevelPlayedAndTheNextStartsWhole) {
    FlowScene& s = Build();
    s.abTest->UpdateAbValue20200207(5);
    ASSERT_TRUE(Game().StartLevel(6));
    // Colour 0 sorted; the four balls of colour 1 split over two tubes: removing them wins.
    LevelData level;
    // Three of the four tubes are given, so the last is empty. Without the balls of colour 1 only
    // the sorted tube of colour 0 remains, which is a win without any move.
    level.numberTube = 4;
    level.ballToRemove = 1;
    level.tubeData = {TubeData{{0, 0, 0, 0}}, TubeData{{1, 1, 1}}, TubeData{{1}}};
    ASSERT_TRUE(s.gamePlay->SetLevelData(level));
    TakeEvents();

    ASSERT_TRUE(s.ui->buttonShowAdRemoveBall->Press());
    // The order matters: the reward is reported before the win it causes.
    EXPECT_THAT(TakeEvents(), ElementsAre("show_reward_ad_remove_ball", "game_over"));
    ASSERT_TRUE(Game().IsWinScreenUp());
    // Level index 6 was played and the win moves the player to 7. The event carries 8, the stored
    // index after that step plus one.
    EXPECT_EQ(IntParam(*LastEvent("game_over"), "level"), 8);
    EXPECT_EQ(Player().level, 7);
    // The flag must already be cleared by the win, before Next is pressed. Left set, it would
    // carry the removal over to the following level.
    EXPECT_FALSE(Player().currentLevelRemoveOneTypeBall);

    ASSERT_TRUE(s.win->buttonNext->Press());
    EXPECT_EQ(s.ui->textLevel->text, "LEVEL 8");
    EXPECT_TRUE(ColourOnBoard(s.board->CurrentLevel().ballToRemove));
    EXPECT_FALSE(Player().currentLevelRemoveOneTypeBall);
    EXPECT_TRUE(s.ui->buttonShowAdRemoveBall->Interactable());
    EXPECT_FALSE(s.ui->buttonShowAdRemoveBallDisable->gameObject()->ActiveSelf());
}

TEST_F(BoostersTest, SkipLoadsTheNextLevelWithItsEventsBeforeTheSkipEvent) {
    FlowScene& s = Build();
    // Both boosters are turned off before the level starts, because the skip button is shown only
    // when neither is offered.
    Switches().isHaveRewardAdRemoveOneTypeBall = false;
    Switches().isHaveRewardAdPlusOneTube = false;
    ASSERT_TRUE(Game().StartLevel(6));
    ASSERT_TRUE(s.ui->buttonShowAdSkipLevel->gameObject()->ActiveSelf());
    const int interstitials = Player().GetNumberInterShow();
    TakeEvents();

    ASSERT_TRUE(s.ui->buttonShowAdSkipLevel->Press());
    EXPECT_EQ(Player().level, 7);
    EXPECT_EQ(s.ui->textLevel->text, "LEVEL 8");
    // Loading the new level reports first and the skip last. The number in play_level_8 is the
    // displayed one, the index 7 plus one.
    EXPECT_THAT(TakeEvents(), ElementsAre("play_level", "play_level_first_time", "play_level_8",
                                          "show_reward_ad_replay_level"));
    EXPECT_FALSE(Game().IsWinScreenUp());
    // A skip is not counted towards the interstitial advertisements.
    EXPECT_EQ(Player().GetNumberInterShow(), interstitials);
}

TEST_F(BoostersTest, ASkippedRewardGrantsNothing) {
    FlowScene& s = Build(FlowOptions().OnDevice());
    Ads().loaded[ZEQ::AdsEnum::REWARD] = true;
    // DONE is not the same as DONE_NO_SKIP, and only the latter grants a reward. Both requests
    // therefore report the showing itself but no event for a particular booster.
    Ads().answers[ZEQ::AdsEnum::REWARD] = ZEQ::AdsEventArgs::DONE;
    ASSERT_TRUE(Game().StartLevel(6));
    TakeEvents();
    // The handler is called directly because the skip button is hidden while start-up's extra tube
    // is on offer.
    Game().OnClickShowAdSkipLevel();
    Game().OnClickShowAdAddTube();
    EXPECT_EQ(Player().level, 6);
    EXPECT_FALSE(s.board->BonusTubeShown());
    EXPECT_FALSE(Player().currentLevelAddOneTube);
    EXPECT_THAT(TakeEvents(), ElementsAre("show_reward_ad", "show_reward_ad"));
}

// ---- the buttons -------------------------------------------------------------------------------

struct ButtonCase {
    const char* name;
    bool plusOneTube;
    bool removeOneTypeBall;
    // This is the displayed level number, counted from one, so the test passes levelName - 1 to
    // StartLevel.
    int levelName;
    bool addTubeUsed;
    bool removeUsed;
    // shown: add tube, remove colour, skip; enabled: add tube, remove colour
    bool showAdd, showRemove, showSkip, enableAdd, enableRemove;
};

class ButtonRulesTest : public BoostersTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ButtonRulesTest, FollowTheSwitchesTheLevelAndWhatWasUsed) {
    const ButtonCase& c = GetParam();
    FlowScene& s = Build();
    ASSERT_TRUE(Game().StartLevel(c.levelName - 1));
    // The switches and flags are written directly, after the level has started, and the buttons
    // follow only once UpdateABTestUI runs.
    Switches().isHaveRewardAdPlusOneTube = c.plusOneTube;
    Switches().isHaveRewardAdRemoveOneTypeBall = c.removeOneTypeBall;
    Player().currentLevelAddOneTube = c.addTubeUsed;
    Player().currentLevelRemoveOneTypeBall = c.removeUsed;
    Game().UpdateABTestUI();

    EXPECT_EQ(s.ui->buttonShowAdAddTube->gameObject()->ActiveSelf(), c.showAdd);
    EXPECT_EQ(s.ui->buttonShowAdRemoveBall->gameObject()->ActiveSelf(), c.showRemove);
    EXPECT_EQ(s.ui->buttonShowAdSkipLevel->gameObject()->ActiveSelf(), c.showSkip);
    EXPECT_EQ(s.ui->buttonShowAdAddTube->Interactable(), c.enableAdd);
    // The disabled look must be the exact opposite of the enabled state, so exactly one of the two
    // applies to each booster.
    EXPECT_EQ(s.ui->buttonShowAdAddTubeDisable->gameObject()->ActiveSelf(), !c.enableAdd);
    EXPECT_EQ(s.ui->buttonShowAdRemoveBall->Interactable(), c.enableRemove);
    EXPECT_EQ(s.ui->buttonShowAdRemoveBallDisable->gameObject()->ActiveSelf(), !c.enableRemove);
    EXPECT_TRUE(s.ui->buttonUndo->gameObject()->ActiveSelf());
    EXPECT_TRUE(s.ui->buttonUndo->Interactable());
}

// The switches decide which buttons are visible, while the level and the used flags decide which
// are enabled. In "neither" both boosters are hidden yet still enabled; in "level1" both are shown
// but disabled. In "tubeUsed" the extra tube stays visible but disabled, and the colour removal is
// unaffected.
INSTANTIATE_TEST_SUITE_P(
    Rules, ButtonRulesTest,
    ::testing::Values(ButtonCase{"addTubeOnly", true, false, 5, false, false, true, false, false, true, true},
                      ButtonCase{"both", true, true, 5, false, false, true, true, false, true, true},
                      ButtonCase{"neither", false, false, 5, false, false, false, false, true, true, true},
                      ButtonCase{"removeOnly", false, true, 5, false, false, false, true, false, true, true},
                      ButtonCase{"level1", true, true, 1, false, false, true, true, false, false, false},
                      ButtonCase{"level2", true, true, 2, false, false, true, true, false, true, true},
                      ButtonCase{"tubeUsed", true, true, 5, true, false, true, true, false, false, true},
                      ButtonCase{"colourUsed", true, true, 5, false, true, true, true, false, true, false}),
    ByName{});

// ---- the win screen takes every press --------------------------------------------------------

TEST_F(BoostersTest, WhileTheWinScreenIsUpNothingOnThePlayScreenActs) {
    FlowScene& s = Build();
    s.abTest->UpdateAbValue20200207(5);
    // This must follow the group 5 operation, which turns the extra tube off.
    Switches().isHaveRewardAdPlusOneTube = true;  // both boosters offered
    ASSERT_TRUE(Game().StartLevel(4));
    LoadMovableLevel();
    MoveZeroToTwo();
    // Win from here: the board raises its win as after the winning move.
    s.board->onGameOver();
    ASSERT_TRUE(Game().IsWinScreenUp());
    // With two undos and one move on the board, an undo that got through would change both the
    // count and the tubes.
    Game().UpdateNumberUndo(2);
    const int interstitials = Player().GetNumberInterShow();
    const auto tubes = ShownTubes();
    TakeEvents();
    // Clearing the log ensures that the warning found below comes from the presses and calls that
    // follow.
    m_Log->Clear();

    s.ui->buttonReplay->Press();
    s.ui->buttonUndo->Press();
    s.ui->buttonShowAdAddTube->Press();
    s.ui->buttonShowAdRemoveBall->Press();
    Game().OnClickShowAdSkipLevel();
    Game().OnAddTube();  // a reward landing after the win
    Game().RemoveOneTypeBall();

    // The win itself moved the player from 4 to 5; a skip that got through would make it 6.
    EXPECT_EQ(Player().level, 5);
    EXPECT_EQ(Player().undoCount, 2);
    EXPECT_EQ(Player().GetNumberInterShow(), interstitials);
    EXPECT_FALSE(Player().currentLevelAddOneTube);
    EXPECT_FALSE(Player().currentLevelRemoveOneTypeBall);
    EXPECT_EQ(ShownTubes(), tubes);
    EXPECT_TRUE(TakeEvents().empty());
    EXPECT_TRUE(Game().IsWinScreenUp());
    EXPECT_TRUE(Logged(Engine::LogSeverity::Warning, "ignored while the win screen is up"));

    // Next still works, and the play screen takes presses again.
    ASSERT_TRUE(s.win->buttonNext->Press());
    // The level was already advanced by the win, so Next loads it without counting up again.
    EXPECT_EQ(Player().level, 5);
    TakeEvents();
    ASSERT_TRUE(s.ui->buttonReplay->Press());
    EXPECT_THAT(TakeEvents(), Contains("replay_level"));
}

TEST_F(BoostersTest, ASkipRewardThatLandsAfterTheWinDoesNotAdvanceAgain) {
    FlowScene& s = Build(FlowOptions().OnDevice());
    Ads().loaded[ZEQ::AdsEnum::REWARD] = true;
    ASSERT_TRUE(Game().StartLevel(4));
    Game().OnClickShowAdSkipLevel();  // the advertisement is still showing
    ASSERT_TRUE(Ads().held);
    // The win arrives while the advertisement is open and moves the player from 4 to 5. If the
    // late reward still skipped a level the result would be 6, and a level would be lost unplayed.
    s.board->onGameOver();
    ASSERT_EQ(Player().level, 5);
    Ads().held(ZEQ::AdsEventArgs::DONE_NO_SKIP);
    EXPECT_EQ(Player().level, 5);
    EXPECT_TRUE(Game().IsWinScreenUp());
}

}  // namespace
}  // namespace flowtest
