/*
 * Runs the play of a level from start to win: checks the scene, loads or resumes a board, reacts
 * to what the board reports, and grants undos and boosters. Awake wires the buttons and board
 * callbacks once, then calls StartLevel, which loads a tutorial, a kept board or a new deal. The
 * board answers through callbacks such as OnGameStart and OnGameOver, and a win moves the player's
 * record on before the next level is asked for. The progress record, the win flags and the "level
 * in progress" entry are shared by these paths, so changes go into the store first and one save
 * flushes them together.
 */
#include "game/flow/GameController.h"

#include <glm/vec3.hpp>
#include <optional>
#include <utility>
#include <vector>

#include "board/generator/LevelGenerator.h"
#include "board/generator/LevelText.h"
#include "framework/Pool.h"
#include "game/config/ConfigChecks.h"
#include "game/flow/ABTestController.h"
#include "game/flow/GameHints.h"
#include "game/flow/LevelResume.h"
#include "game/flow/SolvableDeal.h"
#include "game/records/GameExtras.h"
#include "game/records/BaseGameConfig.h"
#include "game/records/DifficultyConfig.h"
#include "game/records/Game.h"
#include "game/records/PlayerSecret.h"
#include "platform/scene/Log.h"
#include "platform/scene/Random.h"
#include "services/analytics/AnalyticParams.h"
#include "game/data/DataController.h"
#include "game/flow/GameSounds.h"
#include "platform/audio/Sounds.h"
#include "services/hub/EventList.h"
#include "services/hub/ServicesController.h"

namespace {

const char* const NOTHING_TO_UNDO = "Nothing to undo";
const char* const NO_VIDEO = "No video right now. Try again later";

std::string Str(int value) {
    return std::to_string(value);
}

void Error(const std::string& text) {
    Engine::Log::Error("GameController: " + text);
}

// Builds the shared parameter object PushEvent takes, so call sites can pass a braced list of name
// and value pairs.
ZEQ::AnalyticParamsPtr Params(std::initializer_list<ZEQ::AnalyticParams::Entry> entries) {
    return std::make_shared<ZEQ::AnalyticParams>(entries);
}

// 1 to 9, 10, 20 ... 90, 100, 200 ...: a multiple of the power of ten of its leading digit.
bool IsMilestone(int levelName) {
    // Zero and negative numbers stop here: with power at 1 the remainder test below would accept
    // them.
    if (levelName <= 0) return false;
    // Grows power to the size of the leading digit. For 110 the limit is 11, so power goes 1, 10,
    // 100 and 110 % 100 leaves 10: no milestone; for 200 it leaves 0. Comparing with levelName /
    // 10 instead of multiplying first keeps power within int even for the largest level number.
    int power = 1;
    while (power <= levelName / 10) power *= 10;
    return levelName % power == 0;
}

}  // namespace

// ---- lookups -----------------------------------------------------------------------------------

DataController* GameController::GetDataController() {
    auto* controller = SingleFind<DataController>();
    if (!controller) Error("the scene has no DataController");
    return controller;
}

// The lookups of this group log what is missing and return null; they keep no pointer, so each
// call searches again and each caller outside Awake's checked path has to test the result.
ZEQ::ABTestController* GameController::GetABTestController() {
    auto* controller = SingleFind<ZEQ::ABTestController>();
    if (!controller) Error("the scene has no ABTestController");
    return controller;
}

ZEQ::ServicesController* GameController::GetServicesController() {
    auto* controller = SingleFind<ZEQ::ServicesController>();
    if (!controller) Error("the scene has no ServicesController");
    return controller;
}

// Returns the configuration set on the DataController in the scene, not the pool's copy, and so
// can be null where a pool lookup would not show that the scene value is missing.
std::shared_ptr<BaseGameConfig> GameController::GetBaseGameConfig() {
    auto* data = GetDataController();
    if (!data) return nullptr;
    if (!data->baseGameConfig) Error("DataController.baseGameConfig is not set in the scene");
    return data->baseGameConfig;
}

// Goes through the DataController on every call instead of keeping the pointer, because InitData
// replaces the record object; a kept pointer could go on changing a record that is no longer
// saved.
std::shared_ptr<PlayerSecret> GameController::GetPlayerSecret() {
    auto* data = GetDataController();
    return data ? data->PlayerSecret() : nullptr;
}

std::shared_ptr<ZEQ::Game> GameController::GetGame() {
    return ZEQ::Pool::Get<ZEQ::Game>();
}

LevelSprite* GameController::Board() const {
    return gamePlaySprite ? gamePlaySprite->currentLevelSprite : nullptr;
}

// ---- lifecycle ---------------------------------------------------------------------------------

bool GameController::CheckScene() {
    // The check does not stop at the first gap: every missing reference is logged in one run, and
    // complete only ever goes from true to false. Nested references are tested only when their
    // parent is set.
    bool complete = true;
    auto require = [&complete](const void* value, const char* name) {
        if (value) return;
        Error(std::string(name) + " is not set in the scene");
        complete = false;
    };
    require(gamePlaySprite, "gamePlaySprite");
    if (gamePlaySprite) require(gamePlaySprite->currentLevelSprite, "gamePlaySprite.currentLevelSprite");
    require(groupGamePlayUi, "groupGamePlayUi");
    if (auto* ui = groupGamePlayUi) {
        require(ui->buttonReplay, "groupGamePlayUi.buttonReplay");
        require(ui->buttonShowAdSkipLevel, "groupGamePlayUi.buttonShowAdSkipLevel");
        require(ui->buttonUndo, "groupGamePlayUi.buttonUndo");
        require(ui->buttonShowAdAddTube, "groupGamePlayUi.buttonShowAdAddTube");
        require(ui->buttonShowAdRemoveBall, "groupGamePlayUi.buttonShowAdRemoveBall");
        require(ui->textLevel, "groupGamePlayUi.textLevel");
        require(ui->textUndoIncreaseCount, "groupGamePlayUi.textUndoIncreaseCount");
        require(ui->bottomBannerWhiteBar, "groupGamePlayUi.bottomBannerWhiteBar");
        require(ui->bottomBannerWhiteBarIOS, "groupGamePlayUi.bottomBannerWhiteBarIOS");
        require(ui->canvasScaler, "groupGamePlayUi.canvasScaler");
    }
    require(confetti, "confetti");
    require(confettiDirection, "confettiDirection");
    require(tutorialSprite, "tutorialSprite");
    require(groupGameOver, "groupGameOver");
    if (groupGameOver) require(groupGameOver->buttonNext, "groupGameOver.buttonNext");
    // The lookups log what they miss.
    if (!GetServicesController()) complete = false;
    if (!GetABTestController()) complete = false;
    // GetBaseGameConfig looks up the DataController itself, so the short circuit keeps a missing
    // controller from being logged a second time by that call.
    if (!GetDataController() || !GetBaseGameConfig()) complete = false;
    return complete;
}

// After CheckScene passes, the code below uses the scene references without null tests. When it
// fails, m_IsAwake stays false, no button is bound and no level starts; the public operations test
// that flag for this reason.
void GameController::Awake() {
    if (!CheckScene()) {
        Error("the scene is incomplete; the game does not start");
        return;
    }
    m_IsAwake = true;
    // The callbacks below hold this reference rather than a bare this, and ask it for the
    // controller at each call, so one that fires after the controller is gone does nothing.
    Engine::Ref<GameController> self(this);

    StartRoutine(IEUpdateWhiteBannerSize());
    // The order matters. The services come up first because InitData takes its stores from the
    // hub; InitData then loads the record whose undo count is shown below; the test outcomes are
    // applied before StartLevel, which reads settings such as difficultyConfigVersion from the
    // game record.
    GetServicesController()->InitServices();
    GetDataController()->InitData();
    GetABTestController()->InitABTest();

    groupGamePlayUi->textUndoIncreaseCount->text = "+" + Str(GetBaseGameConfig()->numberUndoRewardAd);
    UpdateNumberUndo();

    // Clears the button's listeners before adding its own, so one click runs one handler. The
    // click sound plays before the handler, thus also for a click the handler then refuses.
    auto bind = [self](UI::Button* button, void (GameController::*handler)()) {
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([self, handler] {
            Audio::Sounds::Instance().Play(GameSounds::BUTTON);
            if (auto* controller = self.Get()) (controller->*handler)();
        });
    };
    bind(groupGamePlayUi->buttonReplay, &GameController::OnClickReplay);
    bind(groupGamePlayUi->buttonShowAdSkipLevel, &GameController::OnClickShowAdSkipLevel);
    bind(groupGamePlayUi->buttonShowAdAddTube, &GameController::OnClickShowAdAddTube);
    bind(groupGamePlayUi->buttonShowAdRemoveBall, &GameController::OnClickShowAdRemoveOneTypeBall);
    bind(groupGamePlayUi->buttonUndo, &GameController::OnClickUndo);

    gamePlaySprite->onGameStart = [self] {
        if (auto* controller = self.Get()) controller->OnGameStart();
    };
    gamePlaySprite->onGameOver = [self] {
        if (auto* controller = self.Get()) controller->OnGameOver();
    };
    gamePlaySprite->onTubeComplete = [self](TubeSprite* tube) {
        if (auto* controller = self.Get()) controller->OnTubeComplete(tube);
    };
    gamePlaySprite->onLevelLoaded = [self] {
        // A level start keeps its board once the boosters are back on it; a developer load now.
        if (auto* controller = self.Get(); controller && !controller->m_StartingLevel) controller->KeepLoadedLevel();
    };

    bind(groupGameOver->buttonNext, &GameController::OnClickNext);

    // What the board does, heard.
    if (LevelSprite* board = Board()) {
        board->onLift = [] { Audio::Sounds::Instance().Play(GameSounds::LIFT); };
        board->onSettle = [] { Audio::Sounds::Instance().Play(GameSounds::DROP); };
        board->onIllegalDrop = [](int) { Audio::Sounds::Instance().Play(GameSounds::ILLEGAL); };
        board->onMoved = [self] {
            if (auto* controller = self.Get()) controller->OnBoardMoved();
        };
    }

    // Comes last: loading a level fires the callbacks set above, and OnGameStart among them sets
    // the level text and clears the win state.
    StartLevel();
}

bool GameController::IsActive() const {
    return gameObject()->ActiveSelf();
}

void GameController::OnEventRaise(const std::string& gameEvent, ZEQ::EventParam /*param*/) {
    // The bottom banner waits for the event that the ads are initialised; other events are
    // ignored.
    if (gameEvent != ZEQ::EventList::Service::INIT_AD_DONE) return;
    auto* hub = GetServicesController();
    if (!hub) return;
    if (auto ads = hub->Ads()) ads->Show(ZEQ::AdsEnum::BANNER_BOTTOM, {});
}

bool GameController::IsWinScreenUp() const {
    // Two signs count as won: the flag, which OnGameOver sets before it shows anything, and the
    // win panel being active. The flag covers the stretch in which the panel is not active yet.
    return m_IsLevelWon || (groupGameOver && groupGameOver->gameObject()->ActiveInHierarchy());
}

// Returns true when the caller must stop. An incomplete scene is logged as an error, while a
// request during the win screen is only a warning, since a late click or a late ad reward can
// cause it in normal play.
bool GameController::Refuse(const char* operation) const {
    if (!m_IsAwake) {
        Error(std::string("the scene is incomplete; ") + operation + " is ignored");
        return true;
    }
    if (!IsWinScreenUp()) return false;
    Engine::Log::Warning(std::string("GameController: ") + operation +
                         " is ignored while the win screen is up");
    return true;
}

// ---- level flow --------------------------------------------------------------------------------

void GameController::StartLevel() {
    if (!m_IsAwake) {
        Error("the scene is incomplete; no level is started");
        return;
    }
    auto player = GetPlayerSecret();
    auto config = GetBaseGameConfig();
    auto game = GetGame();
    if (!player || !config) return;
    // Level indexes start at 0. A negative one would pass the tutorial test below, as it is
    // smaller than any list size, so it is stopped before that.
    if (player->level < 0) {
        Error("the player's level index is " + Str(player->level) + "; no level is started");
        return;
    }

    // True only for the first start of this run that gets past the checks above. A later replay or
    // next level therefore never resumes the kept board but gets a new deal or tutorial.
    const bool firstStart = m_LevelStarts++ == 0;
    UpdteABtestBackground();
    // The first levels, as many as the list has entries, are tutorials: with two entries, indexes
    // 0 and 1 are tutorials and index 2 is the first dealt level.
    game->isTutorial = player->level < static_cast<int>(config->listLevelTutorial.data.size());
    tutorialSprite->StopTutorial();
    // With isGameHaveNoRule on, level 2 is taken out of the tutorials and goes on to the resume or
    // deal branch like a later level.
    if (game->isGameHaveNoRule && player->LevelName() == 2) game->isTutorial = false;

    // While this is set, the onLevelLoaded callback leaves the board alone. Without it the board
    // would be kept before its boosters are back on it.
    m_StartingLevel = true;
    // Clears the flag on every way out, including the return for a missing difficulty row. A flag
    // left set would stop later developer loads from being kept.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_StartingLevel};
    if (game->isTutorial) {
        SetTutorialData();
    } else if (firstStart && KeepsLevelInProgress() && ResumeLevel()) {
        // The board of the last run, as it was left.
    } else {
        // A value other than 0 fixes the number of ball colours for every dealt level; 0 means the
        // difficulty table decides by level number. Without a table or a matching row no level is
        // loaded, and the board on screen stays as it is.
        int numberTypeBall = game->constNumberTypeBall;
        if (numberTypeBall == 0) {
            const std::optional<int> fromTable =
                game->difficultyConfigVersion
                    ? GetNumberTypeBall(*game->difficultyConfigVersion, player->LevelName())
                    : std::nullopt;
            if (!fromTable) {
                Error(game->difficultyConfigVersion
                          ? "the difficulty table has no row for level " + Str(player->LevelName()) +
                                "; no level is started"
                          : std::string("no difficulty table is in force; no level is started"));
                return;
            }
            numberTypeBall = *fromTable;
        }
        LevelData deal = LevelGenerator::SimpleGenerateLevel(player->level, numberTypeBall, Board()->RegularTubeCount());
        // With solvableDealsOnly on, the deal is moved into Redeal and has no usable content until
        // the result's level is moved back into it. The count of redeals is only used for the log.
        if (ZEQ::Pool::Get<GameExtras>()->solvableDealsOnly) {
            SolvableDealResult solvable = SolvableDeal::Redeal(std::move(deal), player->level, numberTypeBall,
                                                               Board()->RegularTubeCount(), LevelSprite::CurrentColourRule());
            if (solvable.redeals > 0)
                Engine::Log::Message("GameController: level " + Str(player->LevelName()) + " dealt again " +
                                     Str(solvable.redeals) + (solvable.redeals == 1 ? " time" : " times") +
                                     ": the deals before could not be won");
            deal = std::move(solvable.level);
        }
        LoadLevel(deal);
    }
    m_StartingLevel = false;
    // Runs after the load and its boosters, so the kept board already has the extra tube or lacks
    // the removed colour.
    KeepLoadedLevel();
    UpdateABTestUI();
}

bool GameController::StartLevel(int level) {
    // Checked before SetLevel, so a refused index leaves the player's record untouched.
    if (level < 0) {
        Error("level index " + Str(level) + " refused: level indexes start at 0");
        return false;
    }
    if (!m_IsAwake) {
        Error("the scene is incomplete; no level is started");
        return false;
    }
    SetLevel(level);
    StartLevel();
    // True says that the index was accepted and StartLevel() was run, not that a board was loaded:
    // StartLevel() can still stop, for example on a missing difficulty row.
    return true;
}

void GameController::SetLevel(int level) {
    auto player = GetPlayerSecret();
    if (!player) return;
    // The paid boosters belong to one level. Setting the same index again, as a restart does,
    // keeps them; moving from index 4 to 5 clears both. Code that marks a booster as paid must
    // therefore do so before the level changes.
    if (level != player->level) {
        player->currentLevelAddOneTube = false;
        player->currentLevelRemoveOneTypeBall = false;
    }
    player->level = level;
}

bool GameController::LoadLevel(const LevelData& levelData) {
    // Boosters go on only after the board took the data, so a refused level does not alter the
    // board still in play. Developer loads call SetLevelData directly and get no boosters.
    if (!gamePlaySprite->SetLevelData(levelData)) return false;
    ApplyLevelBoosters();
    return true;
}

void GameController::ApplyLevelBoosters() {
    auto player = GetPlayerSecret();
    LevelSprite* board = Board();
    if (!player || !board) return;
    // Reads the flags without clearing them, so a booster paid for once returns with each restart
    // of the same level.
    if (player->currentLevelAddOneTube) board->AddOneTube();
    if (player->currentLevelRemoveOneTypeBall) board->RemoveOneTypeBall();
}

void GameController::OnGameStart() {
    // Lifts the block that Refuse and IsWinScreenUp put on play after a win. The restored mark is
    // cleared too, which is why ResumeLevel sets it after its load.
    m_IsLevelWon = false;
    m_Restored = false;
    // The first tutorial level's tap handler belongs to that one load only.
    if (LevelSprite* board = Board()) board->onClickTube = nullptr;
    confetti->StopEffectNormally();
    groupGameOver->Hide();
    if (auto player = GetPlayerSecret())
        groupGamePlayUi->textLevel->text = "LEVEL " + Str(player->LevelName());
    PushPlayLevelEvent();
    if (gameHints) gameHints->OnLevelStart();
}

void GameController::PushPlayLevelEvent() {
    auto player = GetPlayerSecret();
    auto* hub = GetServicesController();
    if (!player || !hub) return;
    const int levelName = player->LevelName();
    hub->PushEvent("play_level", static_cast<float>(levelName), Params({{"level", levelName}}));
    // levelFirstTime holds the last level number reported. Starting level 12 again sends
    // "play_level" once more but not the first-time event. It is set before SaveProgress can run
    // for this start, so a save includes it.
    if (player->levelFirstTime != levelName) {
        player->levelFirstTime = levelName;
        hub->PushEvent("play_level_first_time", 1.0f);
    }
    // Sent on each start of a milestone level, replays included: level 20 sends "play_level_20",
    // level 25 nothing.
    if (IsMilestone(levelName)) hub->PushEvent("play_level_" + Str(levelName), 1.0f);
}

void GameController::OnTubeComplete(TubeSprite* tubeSprite) {
    if (tubeSprite) Audio::Sounds::Instance().Play(GameSounds::COMPLETE);
    if (!tubeSprite || !GetGame()->isHaveTubeCompleteConfetti || !confettiDirection) return;
    // At the mouth of the tube itself, whatever its row: a fixed height would float above the
    // front rows and sink into the back ones.
    confettiDirection->StartEffect(tubeSprite->MouthPosition());
}

void GameController::OnGameOver() {
    if (!m_IsAwake) {
        Error("the scene is incomplete; the win is ignored");
        return;
    }
    // Set while RemoveOneTypeBall is at work. The win is only noted here and counted when that
    // method calls again, after it has marked its booster on the level just played.
    if (m_HoldWin) {
        m_WinHeld = true;
        return;
    }
    // A second report of the same win would move the player on by two levels, so it stops here.
    if (IsWinScreenUp()) {
        Engine::Log::Warning("GameController: the level is won already; the win is not counted again");
        return;
    }
    Audio::Sounds::Instance().Play(GameSounds::WIN);
    auto player = GetPlayerSecret();
    auto* hub = GetServicesController();
    if (!player || !hub) return;
    // Set before the record moves on, so that from here KeepBoard and the boosters refuse to act
    // on the won board.
    m_IsLevelWon = true;
    // Moving to the next index also clears the paid boosters, so the next level starts without
    // them.
    SetLevel(player->level + 1);
    // The kept board is emptied before SaveProgress, whose flush then writes the new level and the
    // emptied entry together. Otherwise a kill in between could leave a won board stored beside
    // the new level.
    if (KeepsLevelInProgress())
        if (auto* data = GetDataController()) data->ForgetLevelInProgress();
    SaveProgress();
    confetti->StartEffect();
    groupGameOver->StartEffect();
    tutorialSprite->StopTutorial();
    LevelSprite* board = Board();
    board->EnableAllTube(false);
    const int levelName = player->LevelName();
    const int moves = board->MoveCount();
    hub->PushEvent("game_over", static_cast<float>(levelName),
                   Params({{"level", levelName}, {"move", moves}}));
    Engine::Log::Message("GameController: level won in " + Str(moves) + " moves");
    if (gameHints) gameHints->OnLevelWon(moves);
}

void GameController::RequestInterstitial() {
    auto* hub = GetServicesController();
    auto player = GetPlayerSecret();
    if (!hub || !player) return;
    // The hub decides from the delay whether an ad is shown; the player's count grows only when it
    // answers true.
    if (hub->ShowFullAdsWithTime(GetGame()->DelayInterstitial(), {}, {})) player->IncreaseNumberInterShow(1);
}

void GameController::OnClickNext() {
    // Tests m_IsAwake alone instead of calling Refuse, because this button sits on the win screen,
    // where Refuse would turn every click down.
    if (!m_IsAwake) {
        Error("the scene is incomplete; next is ignored");
        return;
    }
    auto player = GetPlayerSecret();
    if (!player) return;
    // The level that follows a win of level 1 never opens with an interstitial.
    if (player->LevelName() >= 3) RequestInterstitial();
    StartLevel();
}

void GameController::OnClickReplay() {
    if (Refuse("replay")) return;
    RequestInterstitial();
    if (auto* hub = GetServicesController()) hub->PushEvent("replay_level", 1.0f);
    // The record's level is unchanged, so the paid boosters are put back on the new board.
    StartLevel();
}

void GameController::SetRandomLevel() {
    auto config = GetBaseGameConfig();
    if (!config || !m_IsAwake) return;
    const auto& levels = config->listLevelData.data;
    // Random::Range needs at least one entry to choose from, and the chosen number indexes the
    // list directly.
    if (levels.empty()) {
        Error("listLevelData is empty; no designed level to load");
        return;
    }
    const auto index = Engine::Random::Range(0, static_cast<std::int32_t>(levels.size()));
    gamePlaySprite->SetLevelData(levels[static_cast<std::size_t>(index)]);
}

void GameController::GenerateSimpleLevel() {
    if (!m_IsAwake) return;
    // Loads a deal for level index 100 with 7 ball colours, without touching the player's level.
    gamePlaySprite->SetLevelData(LevelGenerator::SimpleGenerateLevel(100, 7, Board()->RegularTubeCount()));
}

bool GameController::SetTempDataLevel(const std::string& tempData) {
    if (!m_IsAwake) {
        Error("the scene is incomplete; the level data is ignored");
        return false;
    }
    std::string reason;
    std::optional<LevelData> level = ParseLevelText(tempData, reason);
    // The text passes three gates: it must parse, the board must accept its layout, and its balls
    // must allow a win. The first failure fills reason, and resetting level sends the last two
    // into the same error exit as a parse failure. The board in play changes only after all three.
    if (level) {
        std::optional<std::string> refused = Board()->CheckLevelData(*level);
        // Also a level that could never be won: no ball at all, or a colour not of four balls.
        if (!refused) refused = ConfigChecks::CheckLevelBalls(*level);
        if (refused) {
            reason = *refused;
            level.reset();
        }
    }
    if (!level) {
        Error("level data \"" + tempData + "\" refused: " + reason);
        return false;
    }
    return gamePlaySprite->SetLevelData(*level);
}

void GameController::SaveProgress() {
    if (auto* data = GetDataController()) data->SaveNow();
}

// ---- undo and boosters -------------------------------------------------------------------------

void GameController::ShowMessage(const std::string& text) {
    if (groupGamePlayUi) groupGamePlayUi->ShowMessage(text);
}

std::function<void()> GameController::UnavailableNotice() {
    Engine::Ref<GameController> self(this);
    return [self] {
        if (auto* controller = self.Get()) controller->ShowMessage(NO_VIDEO);
    };
}

void GameController::OnClickUndo() {
    if (Refuse("undo")) return;
    auto player = GetPlayerSecret();
    auto* hub = GetServicesController();
    if (!player || !hub) return;
    if (player->undoCount >= 1) {
        // The undo is charged only when the board really took a move back: with 3 left, a success
        // leaves 2, while a failure leaves 3 and shows the message.
        if (gamePlaySprite->TryUndo()) {
            Audio::Sounds::Instance().Play(GameSounds::UNDO);
            UpdateNumberUndo(player->undoCount - 1);
            KeepBoard();  // with the spent undo, in one flush
            SaveProgress();
        } else {
            ShowMessage(NOTHING_TO_UNDO);
        }
        return;
    }
    // Nothing to undo: no advertisement for a refill the player cannot use yet.
    if (Board()->MoveCount() == 0) {
        ShowMessage(NOTHING_TO_UNDO);
        return;
    }
    Engine::Ref<GameController> self(this);
    // The reward only refills the counter; the player still has to press undo. The record is
    // fetched again when the reward lands and the refill is added to its count of that moment, not
    // to the one seen at the click.
    hub->ShowRewardAds([self] {
        auto* controller = self.Get();
        if (!controller) return;
        auto record = controller->GetPlayerSecret();
        auto config = controller->GetBaseGameConfig();
        auto* services = controller->GetServicesController();
        if (!record || !config || !services) return;
        services->PushEvent("show_reward_ad_undo", 1.0f);
        controller->UpdateNumberUndo(record->undoCount + config->numberUndoRewardAd);
        controller->SaveProgress();
    }, {}, UnavailableNotice());
}

void GameController::UpdateNumberUndo() {
    if (auto player = GetPlayerSecret()) UpdateNumberUndo(player->undoCount);
}

void GameController::UpdateNumberUndo(int undoCount) {
    auto player = GetPlayerSecret();
    if (!player) return;
    // Record and label change together here. Nothing is saved, so callers that spend or grant
    // undos call SaveProgress afterwards.
    player->undoCount = undoCount;
    if (groupGamePlayUi) groupGamePlayUi->SetNumberUndo(undoCount);
}

void GameController::OnClickShowAdAddTube() { ShowRewardedBooster("add tube", &GameController::OnAddTube); }

void GameController::OnAddTube() {
    // A reward that lands after the win would mark the next level as paid for.
    if (Refuse("the extra tube")) return;
    auto player = GetPlayerSecret();
    auto* hub = GetServicesController();
    if (!player || !hub) return;
    Board()->AddOneTube();
    player->currentLevelAddOneTube = true;
    // KeepBoard only writes the entry; the SaveProgress after it flushes the board and the paid
    // mark together, so a restart does not find one without the other.
    KeepBoard();
    SaveProgress();
    UpdateABTestUI();
    hub->PushEvent("show_reward_ad_add_tube", 1.0f);
}

void GameController::OnClickShowAdRemoveOneTypeBall() {
    ShowRewardedBooster("remove colour", &GameController::RemoveOneTypeBall);
}

void GameController::RemoveOneTypeBall() {
    if (Refuse("the colour removal")) return;
    auto player = GetPlayerSecret();
    auto* hub = GetServicesController();
    if (!player || !hub) return;
    // Removing a colour can win the level inside the call. If the win were counted there, SetLevel
    // would move to the next level first, and the mark set below would then give that level a
    // booster nobody paid for.
    m_HoldWin = true;
    Board()->RemoveOneTypeBall();
    m_HoldWin = false;
    player->currentLevelRemoveOneTypeBall = true;
    if (!m_WinHeld) KeepBoard();  // a removal that won is forgotten by the win
    SaveProgress();
    UpdateABTestUI();
    hub->PushEvent("show_reward_ad_remove_ball", 1.0f);
    // Exchange clears the held win before OnGameOver runs, so it is counted once and cannot leak
    // into a later removal. m_HoldWin is already false here, so this call goes through.
    if (std::exchange(m_WinHeld, false)) OnGameOver();
}

void GameController::OnClickShowAdSkipLevel() { ShowRewardedBooster("skip", &GameController::SkipLevel); }

void GameController::SkipLevel() {
    // A won level is advanced by its win already.
    if (Refuse("the skip")) return;
    auto player = GetPlayerSecret();
    auto* hub = GetServicesController();
    if (!player || !hub) return;
    // Clears the boosters of the skipped level as well. The save comes before StartLevel, so the
    // skip lasts even if the next level fails to load.
    SetLevel(player->level + 1);
    SaveProgress();
    StartLevel();
    hub->PushEvent("show_reward_ad_replay_level", 1.0f);
}

void GameController::ShowRewardedBooster(const char* operation, void (GameController::*reward)()) {
    // The reward checks again when it lands: the level may have been won while the ad played.
    Engine::Ref<GameController> self(this);
    ShowRewarded(operation, [self, reward] {
        if (auto* controller = self.Get()) (controller->*reward)();
    });
}

void GameController::ShowRewarded(const char* operation, std::function<void()> reward) {
    if (Refuse(operation)) return;
    auto* hub = GetServicesController();
    if (!hub) return;
    hub->ShowRewardAds(std::move(reward), {}, UnavailableNotice());
}

// ---- the level in progress -------------------------------------------------------------------

bool GameController::KeepsLevelInProgress() { return ZEQ::Pool::Get<GameExtras>()->resumeLevel; }

void GameController::KeepBoard() {
    // Does nothing unless resumeLevel is on. It writes to the store without flushing; the caller
    // flushes with SaveProgress or FlushStore.
    if (!KeepsLevelInProgress() || !m_IsAwake) return;
    auto* data = GetDataController();
    auto player = GetPlayerSecret();
    LevelSprite* board = Board();
    // A won board is forgotten by the win (a level start's booster can win it before it is kept).
    if (!data || !player || !board || IsWinScreenUp()) return;
    // The tutorial's hints follow its own deal step by step: its levels start again.
    if (GetGame()->isTutorial) {
        // Also removes an older entry, so a board of another level cannot stay stored while a
        // tutorial is played.
        data->ForgetLevelInProgress();
        return;
    }
    data->KeepLevelInProgress(LevelResume::Capture(player->level, *board, player->currentLevelRemoveOneTypeBall));
}

void GameController::KeepLoadedLevel() {
    if (!KeepsLevelInProgress() || !m_IsAwake) return;
    KeepBoard();
    SaveProgress();  // the progress too, so the kept board's level is the stored one
}

void GameController::OnBoardMoved() {
    if (!KeepsLevelInProgress() || !m_IsAwake || IsWinScreenUp()) return;  // the winning move: forgotten
    KeepBoard();
    // A move changes the board but not the progress record, so flushing the store is enough and
    // the full save is left out.
    if (auto* data = GetDataController()) data->FlushStore();
}

// Returns false whenever StartLevel should deal the level instead. Only an absent entry is passed
// over silently; an unreadable or refused one is logged with its reason.
bool GameController::ResumeLevel() {
    auto* data = GetDataController();
    auto player = GetPlayerSecret();
    LevelSprite* board = Board();
    if (!data || !player || !board) return false;
    std::string problem;
    std::optional<LevelInProgress> stored = data->ReadLevelInProgress(problem);
    std::optional<std::string> refused;
    if (!stored) {
        if (problem.empty()) return false;  // nothing kept
        refused = problem;
    } else if (stored->level != player->level) {
        // The stored index starts at 0 and the message speaks in level numbers, hence the + 1:
        // stored index 4 is reported as level 5.
        refused = "it is a board of level " + Str(stored->level + 1) + ", the player is on level " + Str(player->LevelName());
    } else {
        // The stored play is checked under the colour rule in force now, then its board against
        // the tubes of this scene. Both come before SetLevelData, so a refused entry never reaches
        // the board.
        refused = LevelResume::Check(*stored, LevelSprite::CurrentColourRule());
        if (!refused) refused = board->CheckLevelData(stored->board);
    }
    if (refused) {
        Engine::Log::Warning("GameController: the level in progress is dropped and the level dealt again: " + *refused);
        return false;
    }
    // The starting board goes in first, then RestorePlay brings back the bonus tube and the move
    // history on top of it. The short circuit skips the restore when the load was refused.
    if (!gamePlaySprite->SetLevelData(stored->board) ||
        !board->RestorePlay(stored->bonusShown, stored->bonusBalls, LevelResume::History(*stored)))
        return false;  // logged by the board; the level is dealt instead
    // What the record says was paid for, should the board lack it (either is a no-op when there).
    ApplyLevelBoosters();
    m_Restored = true;
    Engine::Log::Message("GameController: level " + Str(player->LevelName()) + " resumed after " +
                         Str(board->MoveCount()) + (board->MoveCount() == 1 ? " move" : " moves"));
    return true;
}

// ---- tutorial ----------------------------------------------------------------------------------

void GameController::SetTutorialData() {
    if (!m_IsAwake) return;
    auto player = GetPlayerSecret();
    auto config = GetBaseGameConfig();
    if (!player || !config) return;
    const int level = player->level;
    const auto& tutorials = config->listLevelTutorial.data;
    // The index is tested again although StartLevel has compared it, since this method indexes the
    // list itself.
    if (level < 0 || level >= static_cast<int>(tutorials.size())) {
        Error("there is no tutorial level " + Str(level));
        return;
    }
    // The load comes before the tap handler is set below, because OnGameStart clears onClickTube
    // and would remove it again.
    if (!LoadLevel(tutorials[static_cast<std::size_t>(level)])) return;
    GetGame()->isTutorial = true;
    tutorialSprite->StartTutorial(level, 0);
    if (level != 0) return;

    // Step 0 points at tube 0: tube 1 takes no tap until the first tap has lifted a ball.
    LevelSprite* board = Board();
    if (TubeSprite* second = board->Tube(1)) second->EnableTube(false);
    Engine::Ref<GameController> self(this);
    board->onClickTube = [self](int /*tubeIndex*/) {
        auto* controller = self.Get();
        LevelSprite* current = controller ? controller->Board() : nullptr;
        if (!current) return;
        current->onClickTube = nullptr;  // the board calls a copy, so clearing it here is safe
        // With a ball lifted from tube 0, the allowed taps swap: tube 0 is closed and tube 1
        // opens, so the next tap can only be the drop the tutorial asks for.
        if (TubeSprite* first = current->Tube(0)) first->EnableTube(false);
        if (TubeSprite* second = current->Tube(1)) second->EnableTube(true);
        TutorialSprite* hints = controller->tutorialSprite;
        const int hintSet = hints->currentTutorialLevel;
        // The hint moves on only if the step exists. At step 0 of a set with two steps, 1 < 2
        // holds and the hint advances; with a single step, 1 < 1 fails and a warning is logged.
        // The set's index and its pointer are tested before the steps are counted.
        const int nextStep = hints->currentTutorialStep + 1;
        const bool hasNextStep =
            hintSet >= 0 && hintSet < static_cast<int>(hints->listTutorial.size()) &&
            hints->listTutorial[static_cast<std::size_t>(hintSet)] &&
            nextStep <
                static_cast<int>(hints->listTutorial[static_cast<std::size_t>(hintSet)]->ListStep().size());
        if (hasNextStep) {
            hints->IncreaseTutorialStep();
        } else {
            Engine::Log::Warning("GameController: tutorial hint set " + Str(hintSet) + " has no step " +
                                 Str(nextStep));
        }
    };
}
