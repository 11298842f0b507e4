// The level flow: where a level's data comes from, the play events, the win, the next-level and
// replay interstitials, the developer level entry, and a scene that lacks what the game needs.

#include <map>
#include <tuple>
#include <utility>

#include "FlowFixture.h"
#include "game/records/DifficultyConfig.h"
#include "platform/render/MeshRenderer.h"

namespace flowtest {
namespace {

using testsupport::PrintTo;

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using Tubes = std::vector<std::vector<int>>;

// The tubes a level record shows: its tube data, then empty tubes up to numberTube.
Tubes TubesOf(const LevelData& level) {
    // ShownTubes() lists empty tubes too, so they are padded in here to let the two compare equal.
    // A level with numberTube 4 and two tubeData entries gives two filled tubes followed by two
    // empty vectors; entries past numberTube are dropped.
    Tubes tubes;
    for (int i = 0; i < level.numberTube; ++i)
        tubes.push_back(static_cast<std::size_t>(i) < level.tubeData.size()
                            ? level.tubeData[static_cast<std::size_t>(i)].balls
                            : std::vector<int>{});
    return tubes;
}

// Adds nothing to FlowTest: it names the suite and is the common base of the parameterised
// fixtures below.
class LevelFlowTest : public FlowTest {};

// Level indexes count from 0, while the label and the events count from 1: index 0 shows as "LEVEL
// 1" and raises play_level_1. Expected counts and tubes are read from the configuration, so
// changing its values does not break the test.
TEST_F(LevelFlowTest, WakeUpPreparesThePlayScreenAndStartsTheFirstLevel) {
    FlowScene& s = Build();
    EXPECT_EQ(Player().level, 0);
    EXPECT_EQ(Player().undoCount, s.config.baseGameConfig->numberUndoStart);
    EXPECT_EQ(s.ui->textUndoIncreaseCount->text,
              "+" + std::to_string(s.config.baseGameConfig->numberUndoRewardAd));
    EXPECT_EQ(s.ui->buttonUndoTextCount->text, std::to_string(s.config.baseGameConfig->numberUndoStart));
    EXPECT_EQ(s.ui->textLevel->text, "LEVEL 1");
    EXPECT_EQ(ShownTubes(), TubesOf(s.config.baseGameConfig->listLevelTutorial.data[0]));
    // ElementsAre checks the order as well as the names: the general event, then the first play,
    // then the milestone.
    EXPECT_THAT(TakeEvents(), ElementsAre("play_level", "play_level_first_time", "play_level_1"));
    // Each button has exactly the game's handler: anything the scene had bound is gone.
    for (UI::Button* button : {s.ui->buttonReplay, s.ui->buttonShowAdSkipLevel, s.ui->buttonUndo,
                               s.ui->buttonShowAdAddTube, s.ui->buttonShowAdRemoveBall, s.win->buttonNext})
        EXPECT_EQ(button->onClick.ListenerCount(), 1u) << button->gameObject()->Name();
}

// The extra listener goes in through EditScene, which runs before the game wakes up. Seeing
// replay_level proves that the press reached the game's own handler, so a stale count of 0 cannot
// come from a button that did nothing.
TEST_F(LevelFlowTest, SceneHandlersBoundBeforeWakeUpAreReplaced) {
    int stale = 0;
    Build(FlowOptions().EditScene(
        [&stale](FlowScene& s) { s.ui->buttonReplay->onClick.AddListener([&stale] { ++stale; }); }));
    TakeEvents();
    ASSERT_TRUE(S().ui->buttonReplay->Press());
    EXPECT_EQ(stale, 0);
    EXPECT_THAT(TakeEvents(), Contains("replay_level"));
}

// levelIndex counts from 0 and noRule is copied into isGameHaveNoRule. The tutorial flag is the
// expected outcome, not an input.
struct SourceCase {
    const char* name;
    int levelIndex;
    bool noRule;
    bool tutorial;
};

class LevelSourceTest : public LevelFlowTest, public ::testing::WithParamInterface<SourceCase> {};

TEST_P(LevelSourceTest, TutorialIndexesReadTheListAndLaterOnesAreDealtByTheDifficultyTable) {
    const SourceCase& c = GetParam();
    FlowScene& s = Build();
    // Set after Build(), so the automatic first level has already started under the default and
    // only the StartLevel below sees the switch.
    Switches().isGameHaveNoRule = c.noRule;
    ASSERT_TRUE(Game().StartLevel(c.levelIndex));

    EXPECT_EQ(Switches().isTutorial, c.tutorial);
    EXPECT_EQ(s.tutorial->gameObject()->ActiveSelf(), c.tutorial);
    // A tutorial level must match its list entry exactly and start its hints at step 0. The checks
    // after the return hold only for dealt levels, whose arrangement is not known in advance and
    // is tested by counts instead.
    if (c.tutorial) {
        EXPECT_EQ(
            ShownTubes(),
            TubesOf(s.config.baseGameConfig->listLevelTutorial.data[static_cast<std::size_t>(c.levelIndex)]));
        EXPECT_EQ(s.tutorial->currentTutorialLevel, c.levelIndex);
        EXPECT_EQ(s.tutorial->currentTutorialStep, 0);
        return;
    }
    // The table is asked by level number, not index, hence the + 1: index 3 looks up level 4.
    const int colours = *GetNumberTypeBall(*Switches().difficultyConfigVersion, c.levelIndex + 1);
    // Two tubes are left empty beside the full ones, or just one when the no-rule switch is on.
    // Five colours would give 7 tubes, or 6 with the switch.
    EXPECT_EQ(ShownTubeCount(), colours + (c.noRule ? 1 : 2));
    std::map<int, int> perColour;
    for (const auto& tube : ShownTubes())
        for (int ball : tube) ++perColour[ball];
    // Checking the number of colours first matters: the loop below looks only at colours that
    // turned up, so it would not notice one that is absent.
    ASSERT_EQ(static_cast<int>(perColour.size()), colours);
    for (const auto& [colour, count] : perColour) EXPECT_EQ(count, MAX_BALL_IN_TUBE) << "colour " << colour;
    // Build() began on a tutorial level, so this also shows that no tap callback is bound once a
    // dealt level has replaced it.
    EXPECT_FALSE(s.board->onClickTube);
}

// With the switch off, indexes 0 to 2 are tutorials and 3 is the first dealt level. With it on,
// index 1 is dealt while 0 and 2 remain tutorials, so the choice cannot be reduced to one
// threshold.
INSTANTIATE_TEST_SUITE_P(
    Levels, LevelSourceTest,
    ::testing::Values(SourceCase{"index0", 0, false, true}, SourceCase{"index1", 1, false, true},
                      SourceCase{"index2", 2, false, true}, SourceCase{"index3_level4", 3, false, false},
                      SourceCase{"index9", 9, false, false}, SourceCase{"noRule_index0", 0, true, true},
                      SourceCase{"noRule_index1_level2", 1, true, false},
                      SourceCase{"noRule_index2", 2, true, true}),
    ByName{});

TEST_F(LevelFlowTest, TheColourCountOverrideReplacesTheTable) {
    Build();
    // Index 5 lies past the tutorials, so the level is dealt and the override applies. Six colours
    // must give six tubes' worth of balls, whatever the table says for level 6.
    Switches().constNumberTypeBall = 6;
    ASSERT_TRUE(Game().StartLevel(5));
    EXPECT_EQ(BallCount(), 6 * MAX_BALL_IN_TUBE);
}

struct SmallBoardCase {
    const char* name;
    int levelIndex;
    int colourOverride;  // 0: the difficulty table decides
};

class SmallBoardTest : public LevelFlowTest, public ::testing::WithParamInterface<SmallBoardCase> {};

// The colour count is capped at the board's tubes less the two that stay empty. On 6 tubes that is
// 4 colours, so an override of 9, which would need 11 tubes, still deals 4 full tubes' worth of
// balls.
TEST_P(SmallBoardTest, DealsNoMoreColoursThanItsTubesHold) {
    constexpr int TUBES = 6;
    const SmallBoardCase& c = GetParam();
    FlowScene& s = Build(FlowOptions().RegularTubes(TUBES));
    ASSERT_EQ(s.board->RegularTubeCount(), TUBES);
    Switches().constNumberTypeBall = c.colourOverride;
    // Guards the table case: if the table asked for 4 colours or fewer at this level, the cap
    // would not come into play and the test would pass without proving anything.
    if (c.colourOverride == 0) {
        ASSERT_GT(*GetNumberTypeBall(*Switches().difficultyConfigVersion, c.levelIndex + 1), TUBES - 2);
    }
    TakeEvents();
    ASSERT_TRUE(Game().StartLevel(c.levelIndex));
    // The board took the deal: it is the level shown, and the level plays.
    EXPECT_THAT(TakeEvents(), Contains("play_level"));
    EXPECT_EQ(s.board->NumberTube(), TUBES);
    EXPECT_EQ(ShownTubeCount(), TUBES);
    EXPECT_EQ(BallCount(), (TUBES - 2) * MAX_BALL_IN_TUBE);
    // The cap has to be applied before the board gets the level; a deal that was too large and
    // then turned down would leave this error in the log.
    EXPECT_FALSE(Logged(Engine::LogSeverity::Error, "level refused"));
}

INSTANTIATE_TEST_SUITE_P(Levels, SmallBoardTest,
                         ::testing::Values(SmallBoardCase{"override9", 5, 9}, SmallBoardCase{"table", 200, 0}),
                         ByName{});

TEST_F(LevelFlowTest, WithoutADifficultyTableNoGeneratedLevelStarts) {
    Build();
    // Empties the optional that holds the table. Index 4 is past the tutorials, so its level can
    // only come from a deal, and a deal needs the table.
    Switches().difficultyConfigVersion.reset();
    const Tubes before = ShownTubes();
    TakeEvents();
    Game().StartLevel(4);
    EXPECT_TRUE(Logged(Engine::LogSeverity::Error, "no difficulty table is in force"));
    EXPECT_EQ(ShownTubes(), before);
    EXPECT_THAT(TakeEvents(), Not(Contains("play_level")));
}

TEST_F(LevelFlowTest, ANegativeLevelIndexIsRefusedAndChangesNothing) {
    Build();
    // Moving to index 4 first makes the later check meaningful: a refused call that reset the
    // level to 0 would go unnoticed if the player were still there.
    ASSERT_TRUE(Game().StartLevel(4));
    const Tubes before = ShownTubes();
    TakeEvents();
    EXPECT_FALSE(Game().StartLevel(-1));
    EXPECT_TRUE(Logged(Engine::LogSeverity::Error, "level index -1 refused"));
    EXPECT_EQ(Player().level, 4);
    EXPECT_EQ(ShownTubes(), before);
    EXPECT_TRUE(TakeEvents().empty());
}

// The flags belong to the current level. Setting the same index again must keep them, otherwise a
// booster already used on this level would count as unused; moving from index 0 to 2 clears both.
TEST_F(LevelFlowTest, ChangingTheLevelIndexClearsTheBoosterFlagsAndKeepingItDoesNot) {
    Build();
    Player().currentLevelAddOneTube = true;
    Player().currentLevelRemoveOneTypeBall = true;
    Game().SetLevel(Player().level);
    EXPECT_TRUE(Player().currentLevelAddOneTube);
    EXPECT_TRUE(Player().currentLevelRemoveOneTypeBall);
    Game().SetLevel(Player().level + 2);
    EXPECT_FALSE(Player().currentLevelAddOneTube);
    EXPECT_FALSE(Player().currentLevelRemoveOneTypeBall);
}

// ---- play events ---------------------------------------------------------------------------

struct MilestoneCase {
    // levelName is the number the player sees, one more than the index passed to StartLevel.
    const char* name;
    int levelName;
    bool milestone;
};

class MilestoneTest : public LevelFlowTest, public ::testing::WithParamInterface<MilestoneCase> {};

TEST_P(MilestoneTest, MilestoneLevelsRaiseTheirOwnEvent) {
    const MilestoneCase& c = GetParam();
    Build();
    TakeEvents();
    ASSERT_TRUE(Game().StartLevel(c.levelName - 1));
    const std::string milestone = "play_level_" + std::to_string(c.levelName);
    if (c.milestone)
        EXPECT_THAT(TakeEvents(), Contains(milestone));
    else
        EXPECT_THAT(TakeEvents(), Not(Contains(milestone)));
}

// The cases sit on both sides of each change in spacing: 9, 10 and 11 where single levels stop
// counting, 100 and 110 where the tens stop, and 1000 and 1010 among the hundreds.
INSTANTIATE_TEST_SUITE_P(Levels, MilestoneTest,
                         ::testing::Values(MilestoneCase{"l2", 2, true}, MilestoneCase{"l9", 9, true},
                                           MilestoneCase{"l10", 10, true}, MilestoneCase{"l11", 11, false},
                                           MilestoneCase{"l12", 12, false}, MilestoneCase{"l20", 20, true},
                                           MilestoneCase{"l30", 30, true}, MilestoneCase{"l99", 99, false},
                                           MilestoneCase{"l100", 100, true},
                                           MilestoneCase{"l110", 110, false},
                                           MilestoneCase{"l400", 400, true},
                                           MilestoneCase{"l1000", 1000, true},
                                           MilestoneCase{"l1010", 1010, false}),
                         ByName{});

TEST_F(LevelFlowTest, PlayLevelCarriesTheLevelNumber) {
    Build();
    ASSERT_TRUE(Game().StartLevel(11));
    const auto event = LastEvent("play_level");
    ASSERT_TRUE(event);
    // The number travels twice, as the event's value and as its "level" parameter, and both must
    // be the shown number: index 11 is reported as 12.
    EXPECT_EQ(event->value, 12.0f);
    EXPECT_EQ(IntParam(*event, "level"), 12);
    EXPECT_EQ(S().ui->textLevel->text, "LEVEL 12");
}

// Starting index 11 from index 0 counts as a first play. A replay keeps the index, so it raises
// play_level without play_level_first_time, and replay_level comes before it.
TEST_F(LevelFlowTest, ReplayingLevel12CountsItsFirstPlayOnceAndIsNoMilestone) {
    Build();
    TakeEvents();
    ASSERT_TRUE(Game().StartLevel(11));
    EXPECT_THAT(TakeEvents(), ElementsAre("play_level", "play_level_first_time"));
    for (int replay = 0; replay < 2; ++replay) {
        ASSERT_TRUE(S().ui->buttonReplay->Press());
        EXPECT_THAT(TakeEvents(), ElementsAre("replay_level", "play_level"));
    }
}

// Unlike the first-play event, a milestone is not tied to the first start: it follows each
// play_level of level 20, replays included.
TEST_F(LevelFlowTest, ReplayingLevel20RaisesItsMilestoneEveryTime) {
    Build();
    ASSERT_TRUE(Game().StartLevel(19));
    TakeEvents();
    for (int replay = 0; replay < 2; ++replay) {
        ASSERT_TRUE(S().ui->buttonReplay->Press());
        EXPECT_THAT(TakeEvents(), ElementsAre("replay_level", "play_level", "play_level_20"));
    }
}

TEST_F(LevelFlowTest, AFirstPlayIsCountedOnceAcrossRestarts) {
    Build();
    ASSERT_TRUE(Game().StartLevel(11));
    world().Quit();  // saves the player record

    // The new run reads the saved record and resumes at index 11. Only play_level is raised, so
    // the record also keeps the fact that this level's first play was counted.
    NextRun();
    EXPECT_EQ(Player().level, 11);
    EXPECT_THAT(TakeEvents(), ElementsAre("play_level"));
    // A level reached again after the index went back counts again.
    ASSERT_TRUE(Game().StartLevel(4));
    ASSERT_TRUE(Game().StartLevel(11));
    // Index 4 is level 5, a milestone, and gives three events; index 11 is level 12, no milestone,
    // and gives two.
    EXPECT_THAT(TakeEvents(), ElementsAre("play_level", "play_level_first_time", "play_level_5", "play_level",
                                          "play_level_first_time"));
}

// ---- win, next, replay ------------------------------------------------------------------------

TEST_F(LevelFlowTest, WinningLevel9ReportsTheNextLevelAndShowsTheWinScreen) {
    FlowScene& s = Build();
    ASSERT_TRUE(Game().StartLevel(8));
    LoadOneMoveFromWin();
    TakeEvents();
    // One tap picks the source tube and the next the target, which together make the single move
    // reported below.
    Tap(0);
    Tap(1);

    // The win itself advances the index, from 8 to 9, before Next is pressed. That is why
    // game_over carries 10, the number of the coming level, and not 9.
    EXPECT_EQ(Player().level, 9);
    const auto over = LastEvent("game_over");
    ASSERT_TRUE(over);
    EXPECT_EQ(over->value, 10.0f);
    EXPECT_EQ(IntParam(*over, "level"), 10);
    EXPECT_EQ(IntParam(*over, "move"), 1);
    EXPECT_TRUE(s.win->gameObject()->ActiveInHierarchy());
    EXPECT_TRUE(Game().IsWinScreenUp());
    EXPECT_TRUE(s.confetti->isShowingConfetti);
    EXPECT_FALSE(s.tutorial->gameObject()->ActiveSelf());
    for (TubeSprite* tube : s.board->ListTubeSprites()) EXPECT_FALSE(tube->TubeEnabled());
    // No play_level yet: the next level starts only when the player leaves the win screen.
    EXPECT_THAT(TakeEvents(), ElementsAre("game_over"));
}

class TubeConfettiTest : public LevelFlowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(TubeConfettiTest, ACompletedTubeBurstsAboveItsMouthWhenTheVariantIsOn) {
    FlowScene& s = Build();
    Switches().isHaveTubeCompleteConfetti = GetParam();
    LevelData level;
    level.numberTube = 4;
    // Moving the ball of tube 0 onto tube 1 completes colour 0, while colour 1 stays split between
    // tubes 2 and 3. That keeps the win away, so the burst can only come from the completed tube.
    level.tubeData = {TubeData{{0}}, TubeData{{0, 0, 0}}, TubeData{{1, 1, 1}}, TubeData{{1}}};
    ASSERT_TRUE(s.gamePlay->SetLevelData(level));
    ASSERT_FALSE(s.tubeBurst->gameObject()->ActiveSelf());
    Tap(0);
    Tap(1);  // tube 1 holds four of colour 0; the level goes on
    ASSERT_FALSE(Game().IsWinScreenUp());
    EXPECT_EQ(s.tubeBurst->gameObject()->ActiveSelf(), GetParam());
    if (GetParam()) {
        const glm::vec3 tube = s.board->Tube(1)->gameObject()->transform().Position();
        EXPECT_EQ(s.tubeBurst->transform().Position(), tube + glm::vec3(0.0f, Render::TubeShape::TOP, 0.0f));
    }
}

INSTANTIATE_TEST_SUITE_P(Variant, TubeConfettiTest, ::testing::Bool());

TEST_F(LevelFlowTest, TheBurstOfACompletedTubePlaysAtItsMouthInEveryRow) {
    FlowScene& s = Build();
    Switches().isHaveTubeCompleteConfetti = true;
    // Fourteen tubes in three rows (0-4, 5-9, 10-13); one tube of each row is a move from complete.
    LevelData level;
    level.numberTube = 14;
    // Twelve entries for fourteen tubes: the last two, 12 and 13, have no data and are empty.
    level.tubeData.resize(12);
    for (auto [from, to, colour] : {std::tuple{0, 1, 0}, std::tuple{5, 6, 1}, std::tuple{10, 11, 2}}) {
        level.tubeData[static_cast<std::size_t>(from)].balls = {colour};
        level.tubeData[static_cast<std::size_t>(to)].balls = {colour, colour, colour};
    }
    ASSERT_TRUE(s.gamePlay->SetLevelData(level));
    std::vector<float> depths;
    for (auto [from, to] : {std::pair{0, 1}, std::pair{5, 6}, std::pair{10, 11}}) {
        SCOPED_TRACE(testing::Message() << "tube " << to);
        // Switched off before each move; otherwise the burst left active by the previous row would
        // satisfy the check after the taps.
        s.tubeBurst->gameObject()->SetActive(false);
        Tap(from);
        Tap(to);
        ASSERT_TRUE(s.tubeBurst->gameObject()->ActiveSelf());
        const glm::vec3 tube = s.board->Tube(to)->gameObject()->transform().Position();
        EXPECT_EQ(s.tubeBurst->transform().Position(), tube + glm::vec3(0.0f, Render::TubeShape::TOP, 0.0f));
        depths.push_back(tube.z);
    }
    // Different depths prove that the three tubes really stand in different rows. Without this,
    // the position checks could all pass on a layout with a single row.
    EXPECT_NE(depths[0], depths[1]);
    EXPECT_NE(depths[1], depths[2]);
}

TEST_F(LevelFlowTest, WinningATutorialLevelStopsItsHints) {
    FlowScene& s = Build();
    ASSERT_TRUE(Game().StartLevel(1));
    ASSERT_TRUE(s.tutorial->gameObject()->ActiveSelf());
    WinThroughBoard();
    EXPECT_FALSE(s.tutorial->gameObject()->ActiveSelf());
    EXPECT_EQ(Player().level, 2);
}

TEST_F(LevelFlowTest, ALevelIsWonOnlyOnce) {
    Build();
    ASSERT_TRUE(Game().StartLevel(4));
    WinThroughBoard();
    TakeEvents();
    // The first win moved the index from 4 to 5; a second one taking effect would make it 6 and
    // raise another game_over.
    Game().OnGameOver();  // a second win while the win screen is up (the developer command)
    EXPECT_EQ(Player().level, 5);
    EXPECT_TRUE(TakeEvents().empty());
}

// wonLevelName is the shown number of the level won, and interstitial tells whether pressing Next
// should add one to the player's count.
struct NextCase {
    const char* name;
    int wonLevelName;
    bool interstitial;
};

class NextLevelTest : public LevelFlowTest, public ::testing::WithParamInterface<NextCase> {};

// The threshold looks at the level about to start, not the one just won. Winning level 1 leads to
// level 2 and asks for nothing; winning level 2 leads to level 3 and does ask.
TEST_P(NextLevelTest, NextAsksForAnInterstitialOnlyFromLevel3AndStartsTheLevelAtOnce) {
    const NextCase& c = GetParam();
    FlowScene& s = Build();
    ASSERT_TRUE(Game().StartLevel(c.wonLevelName - 1));
    WinThroughBoard();
    // Read after the win, so the difference measures the Next button alone.
    const int before = Player().GetNumberInterShow();
    TakeEvents();

    ASSERT_TRUE(s.win->buttonNext->Press());
    EXPECT_EQ(Player().GetNumberInterShow(), before + (c.interstitial ? 1 : 0));
    // The number of the level won equals the index of the next one: level 2 was index 1, and the
    // win moved the player to index 2, shown as "LEVEL 3".
    EXPECT_EQ(Player().level, c.wonLevelName);
    EXPECT_EQ(s.ui->textLevel->text, "LEVEL " + std::to_string(c.wonLevelName + 1));
    EXPECT_FALSE(s.win->gameObject()->ActiveInHierarchy());
    EXPECT_FALSE(Game().IsWinScreenUp());
    EXPECT_FALSE(s.confetti->isShowingConfetti);
    EXPECT_THAT(TakeEvents(), Contains("play_level"));
}

INSTANTIATE_TEST_SUITE_P(Levels, NextLevelTest,
                         ::testing::Values(NextCase{"won1", 1, false}, NextCase{"won2", 2, true},
                                           NextCase{"won3", 3, true}, NextCase{"won7", 7, true}),
                         ByName{});

// Replay has no lower limit, in contrast to Next: even at index 0 the request is counted.
TEST_F(LevelFlowTest, ReplayAsksForAnInterstitialOnAnyLevel) {
    Build();
    ASSERT_EQ(Player().level, 0);
    const int before = Player().GetNumberInterShow();
    ASSERT_TRUE(S().ui->buttonReplay->Press());
    EXPECT_EQ(Player().GetNumberInterShow(), before + 1);
    EXPECT_EQ(Player().level, 0);
}

TEST_F(LevelFlowTest, ReplayDealsTheSameLevelAgain) {
    Build();
    ASSERT_TRUE(Game().StartLevel(6));
    // A replay is held to the same index, number of balls and number of tubes; where the balls lie
    // is not compared.
    const int balls = BallCount();
    const int tubes = ShownTubeCount();
    ASSERT_TRUE(S().ui->buttonReplay->Press());
    EXPECT_EQ(Player().level, 6);
    EXPECT_EQ(BallCount(), balls);
    EXPECT_EQ(ShownTubeCount(), tubes);
}

// On a device the interstitials really show, so the spacing between them counts.
class DeviceAdsTest : public LevelFlowTest {
protected:
    void SetUp() override {
        LevelFlowTest::SetUp();
        Build(FlowOptions().OnDevice());
        // An interstitial is ready and reports DONE when shown, so whether one appears depends on
        // the spacing alone.
        Ads().loaded[ZEQ::AdsEnum::INTERSTITIAL] = true;
        Ads().answers[ZEQ::AdsEnum::INTERSTITIAL] = ZEQ::AdsEventArgs::DONE;
        // With the automatic increase off, the delay stays at the 2 seconds set below and the
        // tests can count frames against it.
        Switches().isHaveAutoIncreaseDelayInter = false;
        Switches().delayInterstitial = 2.0f;
        ASSERT_TRUE(Game().StartLevel(10));  // level 11: no milestone event in the way
        TakeEvents();
    }
};

TEST_F(DeviceAdsTest, ReplayRequestsFollowTheSpacingRule) {
    ASSERT_TRUE(S().ui->buttonReplay->Press());
    EXPECT_EQ(Ads().ShowCount(ZEQ::AdsEnum::INTERSTITIAL), 1);
    EXPECT_EQ(Player().GetNumberInterShow(), 1);
    // The ad event comes first: the interstitial is requested before the replay is reported and
    // the level starts.
    EXPECT_THAT(TakeEvents(), ElementsAre("show_full_ad", "replay_level", "play_level"));

    ASSERT_TRUE(S().ui->buttonReplay->Press());  // too soon after the last one
    // A request inside the delay is turned down without a show or a count, but the level is
    // replayed all the same.
    EXPECT_EQ(Ads().ShowCount(ZEQ::AdsEnum::INTERSTITIAL), 1);
    EXPECT_EQ(Player().GetNumberInterShow(), 1);
    EXPECT_THAT(TakeEvents(), ElementsAre("replay_level", "play_level"));

    // 121 frames, at sixty a second, is one frame more than the 2 second delay.
    Frames(2 * 60 + 1);
    ASSERT_TRUE(S().ui->buttonReplay->Press());
    EXPECT_EQ(Ads().ShowCount(ZEQ::AdsEnum::INTERSTITIAL), 2);
    EXPECT_EQ(Player().GetNumberInterShow(), 2);
}

// The player's count follows accepted requests and not finished ads. Both presses therefore raise
// it, and ShowCount reaches 2 because each press also led to an attempt.
TEST_F(DeviceAdsTest, AnAcceptedRequestCountsEvenWhenNoInterstitialShows) {
    Ads().answers[ZEQ::AdsEnum::INTERSTITIAL] = ZEQ::AdsEventArgs::FAIL;
    ASSERT_TRUE(S().ui->buttonReplay->Press());
    EXPECT_EQ(Player().GetNumberInterShow(), 1);
    // A failed show does not start the spacing: the next request goes out at once.
    ASSERT_TRUE(S().ui->buttonReplay->Press());
    EXPECT_EQ(Ads().ShowCount(ZEQ::AdsEnum::INTERSTITIAL), 2);
    EXPECT_EQ(Player().GetNumberInterShow(), 2);
}

TEST_F(DeviceAdsTest, TheBottomBannerShowsWhenTheAdsAreUp) {
    EXPECT_EQ(Ads().ShowCount(ZEQ::AdsEnum::BANNER_BOTTOM), 0);
    Frames(1);  // the dispatcher's start raises the queued "Service.INIT_AD_DONE"
    EXPECT_EQ(Ads().ShowCount(ZEQ::AdsEnum::BANNER_BOTTOM), 1);
    ZEQ::EventController::RaiseEvent("Service.INIT_DONE");
    // A further service event after the ads are up must not show the banner a second time.
    EXPECT_EQ(Ads().ShowCount(ZEQ::AdsEnum::BANNER_BOTTOM), 1);
}

// ---- developer level entry --------------------------------------------------------------------

TEST_F(LevelFlowTest, DeveloperLevelDataFillsATubePerFourEntries) {
    Build();
    ASSERT_TRUE(Game().StartLevel(5));
    TakeEvents();
    // Spaces around a number are accepted. Eight entries fill two tubes, and two empty ones are
    // added to make the level playable.
    ASSERT_TRUE(Game().SetTempDataLevel("1,1,1,1, 2 ,2,2,2"));
    EXPECT_EQ(ShownTubes(), (Tubes{{1, 1, 1, 1}, {2, 2, 2, 2}, {}, {}}));
    EXPECT_EQ(S().board->CurrentLevel().ballToRemove, 0);
    EXPECT_EQ(Player().level, 5);
    EXPECT_THAT(TakeEvents(), Contains("play_level"));
    // The last entry of a group ends on top.
    ASSERT_TRUE(Game().SetTempDataLevel("0,0,1,1,1,1,0,0"));
    // The shown vectors run from top to bottom, so each group of four appears reversed: 0,0,1,1 is
    // read back as 1,1,0,0.
    EXPECT_EQ(ShownTubes(), (Tubes{{1, 1, 0, 0}, {0, 0, 1, 1}, {}, {}}));
}

struct BadTextCase {
    const char* name;
    std::string text;
    // Cases that give no reason fall back to the word found in every refusal, so for them the
    // second log check adds nothing to the first.
    const char* why = "refused";  // in the error logged
};

class BadLevelTextTest : public LevelFlowTest, public ::testing::WithParamInterface<BadTextCase> {};

TEST_P(BadLevelTextTest, IsRefusedWithAnErrorAndChangesNothing) {
    Build();
    ASSERT_TRUE(Game().StartLevel(5));
    const Tubes before = ShownTubes();
    TakeEvents();
    // Errors logged while the scene was built or level 6 was started must not be mistaken for the
    // refusal under test.
    m_Log->Clear();
    EXPECT_FALSE(Game().SetTempDataLevel(GetParam().text));
    EXPECT_TRUE(Logged(Engine::LogSeverity::Error, "refused"));
    EXPECT_TRUE(Logged(Engine::LogSeverity::Error, GetParam().why)) << GetParam().why;
    EXPECT_EQ(ShownTubes(), before);
    EXPECT_TRUE(TakeEvents().empty());
    EXPECT_EQ(Player().level, 5);
}

std::string Repeat(const std::string& entry, int times) {
    std::string text;
    // The comma goes before every entry but the first, so nothing trails: "0" three times gives
    // "0,0,0". A count of zero gives an empty text.
    for (int i = 0; i < times; ++i) text += (i ? "," : "") + entry;
    return text;
}

// Most texts fail as text or as numbers. BALL_LOOKS is the first colour out of range, since
// colours count from 0. Eight balls of one colour would fill two tubes evenly and are still
// refused, because a colour must have exactly four.
INSTANTIATE_TEST_SUITE_P(
    Texts, BadLevelTextTest,
    ::testing::Values(BadTextCase{"empty", ""}, BadTextCase{"blank", "  "},
                      BadTextCase{"trailingComma", "1,1,1,1,"}, BadTextCase{"leadingComma", ",1,1,1"},
                      BadTextCase{"emptyInside", "1,,1,1"}, BadTextCase{"word", "1,1,a,1"},
                      BadTextCase{"fraction", "1,1.5"}, BadTextCase{"numberAndText", "1x"},
                      BadTextCase{"negativeColour", "1,-1"},
                      BadTextCase{"colourPastTheLooks", "1," + std::to_string(BoardLimits::BALL_LOOKS)},
                      BadTextCase{"tooLarge", "99999999999"},
                      // Levels that can never be won.
                      BadTextCase{"threeOfAColour", "0,0,0", "colour 0 has 3 balls: every colour used has exactly 4"},
                      BadTextCase{"fiveOfAColour", "1,1,1,1,1,2,2,2", "colour 1 has 5 balls"},
                      BadTextCase{"eightOfAColour", "1,1,1,1,1,1,1,1", "colour 1 has 8 balls"},
                      BadTextCase{"moreTubesThanTheBoard",
                                  Repeat("0", (BoardLimits::REGULAR_TUBES - 1) * 4)}),
    ByName{});

// ---- a scene that lacks what the game needs ------------------------------------------------------

struct MissingCase {
    // options describes the incomplete scene, and error is the part of the log message that names
    // the missing piece.
    const char* name;
    FlowOptions options;
    const char* error;
};

class MissingPieceTest : public LevelFlowTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingPieceTest, IsALoggedErrorAndNothingStarts) {
    const MissingCase& c = GetParam();
    Build(c.options);
    EXPECT_TRUE(Logged(Engine::LogSeverity::Error, c.error)) << c.error;
    EXPECT_TRUE(Logged(Engine::LogSeverity::Error, "the game does not start"));
    EXPECT_TRUE(TakeEvents().empty());
    // The operations a tool may still call are refused the same way.
    EXPECT_FALSE(Game().StartLevel(3));
    // These calls return nothing that is checked here. What counts is that they come back without
    // touching the missing piece and that no event has been raised by the end.
    Game().StartLevel();
    Game().OnClickReplay();
    Game().OnClickUndo();
    Game().OnGameOver();
    EXPECT_FALSE(Game().SetTempDataLevel("1,1,1,1"));
    // Two frames give work put off to a later frame the chance to show itself before the events
    // are checked.
    Frames(2);
    EXPECT_TRUE(TakeEvents().empty());
}

// Wraps one change to the scene in otherwise default options. The edit is applied before the game
// wakes up, so the wake-up checks already meet the missing reference.
FlowOptions Without(std::function<void(FlowScene&)> edit) {
    FlowOptions options;
    options.editScene = std::move(edit);
    return options;
}

// The first three cases leave out a whole controller. The others build the full scene and clear
// one reference, and their errors must give the path to that field, so that a scene can be
// repaired from the log alone.
INSTANTIATE_TEST_SUITE_P(
    Scenes, MissingPieceTest,
    ::testing::Values(
        MissingCase{"noDataController", FlowOptions().WithData(false), "the scene has no DataController"},
        MissingCase{"noServicesController", FlowOptions().WithServices(false),
                    "the scene has no ServicesController"},
        MissingCase{"noABTestController", FlowOptions().WithABTest(false),
                    "the scene has no ABTestController"},
        MissingCase{"noWinScreen", Without([](FlowScene& s) { s.game->groupGameOver = nullptr; }),
                    "groupGameOver is not set"},
        MissingCase{"noBoard", Without([](FlowScene& s) { s.gamePlay->currentLevelSprite = nullptr; }),
                    "gamePlaySprite.currentLevelSprite is not set"},
        MissingCase{"noNextButton", Without([](FlowScene& s) { s.win->buttonNext = nullptr; }),
                    "groupGameOver.buttonNext is not set"},
        MissingCase{"noConfiguration", Without([](FlowScene& s) { s.data->baseGameConfig = nullptr; }),
                    "DataController.baseGameConfig is not set"}),
    ByName{});

}  // namespace
}  // namespace flowtest
