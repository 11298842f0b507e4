#pragma once
// Runs the game from level to level: brings up the services, the player data and the AB tests,
// wires the play screen and the board, deals each level, and answers the board's callbacks
// (level started, tube completed, level won) with progress, effects, analytics and
// interstitials. Also the undo counter, the rewarded boosters and the tutorial hand-over; the
// themes, the booster buttons, the background and the banner strip are in GameControllerThemes.cpp.

#include <memory>
#include <functional>
#include <string>

#include "board/GamePlaySprite.h"
#include "framework/BaseBehaviour.h"
#include "framework/EventInterfaces.h"
#include "game/records/GameTheme.h"
#include "game/records/LevelData.h"
#include "game/screens/Confetti.h"
#include "game/screens/ConfettiDirection.h"
#include "game/screens/GroupGameOver.h"
#include "game/screens/GroupGamePlayUI.h"
#include "game/screens/TutorialSprite.h"
#include "platform/scene/Routine.h"

class DataController;
class GameHints;
struct BaseGameConfig;
struct PlayerSecret;
namespace ZEQ {
class ABTestController;
class ServicesController;
struct Game;
}  // namespace ZEQ
namespace Render {
class Camera;
}

class GameController : public BaseBehaviour, public ZEQ::IEventListener {
public:
    // Scene-set references, in the order the scene gives them.
    GamePlaySprite* gamePlaySprite = nullptr;
    GroupGamePlayUI* groupGamePlayUi = nullptr;
    Confetti* confetti = nullptr;
    ConfettiDirection* confettiDirection = nullptr;
    TutorialSprite* tutorialSprite = nullptr;
    GroupGameOver* groupGameOver = nullptr;
    GameTheme gameTheme = GameTheme::Night;  // carried, never read: themes go through SetTheme
    GameHints* gameHints = nullptr;  // optional: our hints and fewest-moves line, told of starts and wins

    // Lookups of the scene's single instances; a missing one is a logged error and null.
    DataController* GetDataController();
    ZEQ::ABTestController* GetABTestController();
    ZEQ::ServicesController* GetServicesController();
    std::shared_ptr<BaseGameConfig> GetBaseGameConfig();
    std::shared_ptr<PlayerSecret> GetPlayerSecret();
    std::shared_ptr<ZEQ::Game> GetGame();

    // ---- level flow ----
    void StartLevel();
    bool StartLevel(int level);  // false (logged) for a negative index
    void SetLevel(int level);
    void OnGameStart();
    void OnTubeComplete(TubeSprite* tubeSprite);
    void OnGameOver();
    void PushPlayLevelEvent();
    void OnClickReplay();
    void OnClickNext();
    void SetRandomLevel();
    void GenerateSimpleLevel();
    bool SetTempDataLevel(const std::string& tempData);  // false (logged) when the text is refused

    // ---- undo and boosters ----
    void OnClickUndo();  // with nothing to take back it says so in a short note
    void ShowMessage(const std::string& text);  // the play screen's fading note
    void UpdateNumberUndo();
    void UpdateNumberUndo(int undoCount);
    void OnClickShowAdAddTube();
    void OnAddTube();
    void OnClickShowAdRemoveOneTypeBall();
    void RemoveOneTypeBall();
    void OnClickShowAdSkipLevel();
    // A rewarded ad for a help of ours, refused as `operation` while the win screen is up; the
    // reward runs `reward` when the ad was watched (it must check the level is still on).
    void ShowRewarded(const char* operation, std::function<void()> reward);

    // ---- themes, booster buttons, background, banner strip ----
    void SetTheme(GameTheme theme);
    void UpdateABTestUI();
    // The background colour of the AB-test variant: random or the first water colour. The
    // spelling of the name is kept on purpose.
    void UpdteABtestBackground();
    Engine::Routine IEUpdateWhiteBannerSize();

    // ---- tutorial ----
    void SetTutorialData();

    // ---- lifecycle ----
    void Awake() override;
    bool IsActive() const override;
    void OnEventRaise(const std::string& gameEvent, ZEQ::EventParam param) override;

    // From the win to the next level start: the win screen takes every press, so nothing on
    // the play screen behind it acts.
    bool IsWinScreenUp() const;

    // The board on show is the level in progress of the last run, put back at this run's first
    // level start (GameExtras.resumeLevel); false again from the next level load on.
    bool BoardRestored() const { return m_Restored; }

private:
    // Every scene-set field and controller the game needs; each missing one is logged.
    bool CheckScene();
    LevelSprite* Board() const;
    // Loads a level into the board and gives it back what the player paid for on this index.
    bool LoadLevel(const LevelData& levelData);
    void ApplyLevelBoosters();
    void RequestInterstitial();
    // Writes the progress record now: a win, a skip, a spent undo and every reward are what a
    // kill or a power cut must not take back.
    void SaveProgress();
    // Logs and answers true when the scene is incomplete or the win screen is up.
    bool Refuse(const char* operation) const;
    // The rewarded boosters' one path: refused as `operation` while the win screen is up, else a
    // rewarded ad whose reward calls `reward` (which checks again when it lands).
    void ShowRewardedBooster(const char* operation, void (GameController::*reward)());
    void SkipLevel();  // the skip's reward

    // ---- the level in progress (GameExtras.resumeLevel) ----
    static bool KeepsLevelInProgress();
    // The board as it stands into the secure store, not flushed; nothing on a tutorial level.
    void KeepBoard();
    void KeepLoadedLevel();  // a new deal or a load replaces the kept board; saved with the progress
    void OnBoardMoved();     // each move: the board kept and flushed
    // The stored board put back when it is of the player's level and the rules take it; else
    // false, with one log line when there was one that did not match.
    bool ResumeLevel();
    std::function<void()> UnavailableNotice();  // tells the player no rewarded ad could be shown

    bool m_IsAwake = false;     // the wake-up found the scene complete and wired it
    bool m_IsLevelWon = false;  // set by the win, cleared by the next level start
    // A colour removal can win the level at once: the board's win waits until the removal is
    // granted to the level that was played (its flag and event), then runs.
    bool m_HoldWin = false;
    bool m_WinHeld = false;
    int m_LevelStarts = 0;       // StartLevel calls this run: only the first may resume
    bool m_StartingLevel = false;  // inside StartLevel: it keeps the board once the level is whole
    bool m_Restored = false;
};
