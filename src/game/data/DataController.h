#pragma once
// Owns the player's progress record. It is loaded from the secure store under "PlayerData"
// (a first run gives a new record with the starting undos; a damaged entry is kept aside, logged,
// and the save before it, kept under "PlayerData.previous" by every save that changes the
// record, is used instead when it reads, else a new record), made the
// pool's shared instance so every reader sees the same record, and written back when the app
// goes to the background or quits, and at once (SaveNow) when the game flow reaches a moment a
// kill must not undo: a level won or skipped, an undo spent, a reward granted. When the
// dispatcher locates it, it publishes the game configuration and the ball pictures to the pool.
//
// It must sit as a child or grandchild of the dispatcher's node (or of the static container's
// node) to be located and woken; the pause and quit notifications come from the engine itself.
// Every call of InitData reads the stored record afresh and replaces the pooled one.
//
// With GameExtras.resumeLevel on, the game flow keeps the board of the level in progress in the
// secure store under "LevelInProgress" (KeepLevelInProgress, FlushStore) and reads it back at the
// next start; a stored empty text stands for none.
//
// The player's settings (PlayerSettings) are kept the same way in the plain store under
// "PlayerSettings": loaded with the progress, written with it, and at once by SaveSettings when
// the settings screen changes one.

#include <memory>
#include <optional>
#include <string>

#include "framework/BaseBehaviour.h"
#include "framework/EventInterfaces.h"
#include "framework/storage/IDataService.h"
#include "game/records/BaseGameConfig.h"
#include "game/records/Game.h"
#include "game/records/GameResources.h"
#include "game/records/LevelInProgress.h"
#include "game/records/PlayerSecret.h"
#include "game/records/PlayerSettings.h"

class DataController : public BaseBehaviour,
                       public ZEQ::IController,
                       public ZEQ::IEventListener,
                       public ZEQ::IEventStart,
                       public ZEQ::IEventAwake {
public:
    static constexpr const char* PLAYER_DATA_KEY = "PlayerData";
    static constexpr const char* PREVIOUS_PLAYER_DATA_KEY = "PlayerData.previous";
    static constexpr const char* LEVEL_IN_PROGRESS_KEY = "LevelInProgress";

    // Scene values
    std::shared_ptr<BaseGameConfig> baseGameConfig;
    std::shared_ptr<GameResources> gameResources;

    // The loaded record; before a load, the pool's record, which is then kept.
    std::shared_ptr<::PlayerSecret> PlayerSecret();
    std::shared_ptr<ZEQ::Game> GameRecord() const { return m_Game; }
    std::shared_ptr<ZEQ::IDataService> DataService() const { return m_DataService; }

    void LocateController() override;
    bool IsActive() const override;
    void OnEventRaise(const std::string& gameEvent, ZEQ::EventParam param) override;
    void BehaviourAwake() override;
    void BehaviourStart() override {}
    void CheckTimeServer() {}
    void ValidateData() {}

    void InitData();
    void LoadData();
    void InitPlayerSecretData();
    void SaveData();
    // SaveData at once, for progress a kill or a power cut must not lose; nothing before
    // InitData ran (no record of the player's has been loaded to write over the stored one).
    void SaveNow();
    // The level in progress, written (not flushed) into the secure store; nothing before InitData.
    void KeepLevelInProgress(const LevelInProgress& board);
    void ForgetLevelInProgress();
    // The stored board; nothing when none is stored, or when it cannot be read (`problem` says why).
    std::optional<LevelInProgress> ReadLevelInProgress(std::string& problem);
    void FlushStore();  // makes what was written durable; nothing before InitData
    void LoadSettings();  // the stored settings into the pool (defaults when absent or damaged)
    void SaveSettings();  // the pool's settings into the plain store, flushed

protected:
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    static void KeepPreviousSave(ZEQ::IDataService& secure, const ::PlayerSecret& record);

    std::shared_ptr<::PlayerSecret> m_PlayerSecret;
    std::shared_ptr<ZEQ::IDataService> m_DataService;  // the hub's secure store once InitData ran
    std::shared_ptr<ZEQ::Game> m_Game;
};
