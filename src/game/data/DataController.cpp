#include "game/data/DataController.h"

#include "framework/Controllers.h"
#include "framework/Pool.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Log.h"
#include "services/hub/ServicesController.h"

namespace {

// The hub, bound; null (logged) when the scene has none.
ZEQ::ServicesController* BoundHub() {
    auto* hub = ZEQ::ServicesController::Find();
    if (!hub) {
        Engine::Log::Error("DataController: the scene has no ServicesController; the player record is not loaded or saved");
        return nullptr;
    }
    // Runs at every call of BoundHub, which happens several times within one load or save, so Init
    // must bear being repeated.
    hub->Init();
    return hub;
}

}  // namespace

// Once filled, the member is returned without asking the pool again, until LoadData replaces it.
// Inside the class this method hides the record type of the same name, hence the :: before the
// type.
std::shared_ptr<PlayerSecret> DataController::PlayerSecret() {
    if (!m_PlayerSecret) m_PlayerSecret = ZEQ::Pool::Get<::PlayerSecret>();
    return m_PlayerSecret;
}

void DataController::LocateController() {
    Controllers::Add<DataController>(this);
    if (baseGameConfig) {
        ZEQ::Pool::Set(baseGameConfig);
    } else {
        Engine::Log::Error("DataController: baseGameConfig is not set in the scene; the pool keeps its own");
    }
    if (gameResources) {
        ZEQ::Pool::Set(gameResources);
    } else {
        Engine::Log::Error("DataController: gameResources is not set in the scene; the pool keeps its own");
    }
}

bool DataController::IsActive() const { return gameObject()->ActiveSelf(); }

void DataController::OnEventRaise(const std::string& /*gameEvent*/, ZEQ::EventParam /*param*/) {}

void DataController::BehaviourAwake() { InitData(); }

void DataController::InitData() {
    auto* hub = BoundHub();
    if (!hub) return;
    // From here on a pause or a quit saves.
    m_DataService = hub->DataSecure();
    LoadData();
    LoadSettings();
    m_Game = ZEQ::Pool::Get<ZEQ::Game>();
}

void DataController::LoadData() {
    auto* hub = BoundHub();
    if (!hub) return;
    auto secure = hub->DataSecure();
    // A new record has undoCount -1, which InitPlayerSecretData turns into the starting undos.
    auto record = std::make_shared<::PlayerSecret>();
    // A damaged entry (kept aside and logged by the store) falls back to the save before it.
    if (secure->ReadObject(PLAYER_DATA_KEY, *record) == ZEQ::IDataService::Found::Damaged) {
        if (secure->ReadObject(PREVIOUS_PLAYER_DATA_KEY, *record) == ZEQ::IDataService::Found::Read) {
            Engine::Log::Error("The stored progress is damaged; the save before it is used instead (level " +
                               std::to_string(record->LevelName()) + ")");
        } else {
            Engine::Log::Error("The stored progress is damaged and no earlier save can be read; a new record begins");
        }
    }
    m_PlayerSecret = record;
    ZEQ::Pool::Set(record);
    InitPlayerSecretData();
}

void DataController::InitPlayerSecretData() {
    auto record = PlayerSecret();
    // Only a negative count marks a new record. A stored 0 is a player with no undos left and
    // stays 0.
    if (record->undoCount >= 0) return;
    // The scene's own configuration first: the game controller may load before this controller
    // is located, when the pool does not hold the configuration yet.
    const auto config = baseGameConfig ? baseGameConfig : ZEQ::Pool::Get<BaseGameConfig>();
    record->undoCount = config->numberUndoStart;
}

void DataController::SaveData() {
    if (auto record = PlayerSecret()) {
        auto* hub = BoundHub();
        if (!hub) return;
        KeepPreviousSave(*hub->DataSecure(), *record);
        hub->DataSecure()->SetObject(PLAYER_DATA_KEY, *record);
    }
    if (m_DataService) {
        if (auto* hub = BoundHub())
            if (auto plain = hub->DataNormal()) plain->SetObject(PlayerSettings::STORE_KEY, *ZEQ::Pool::Get<PlayerSettings>());
        m_DataService->Save();
    }
}

void DataController::SaveNow() {
    if (m_DataService) SaveData();
}

void DataController::KeepPreviousSave(ZEQ::IDataService& secure, const ::PlayerSecret& record) {
    // Written with the new record in one flush, so the file always holds two good saves once
    // there were two: a damaged entry costs the player one save, not every level.
    const std::string stored = secure.GetString(PLAYER_DATA_KEY, "");
    if (stored.empty() || stored == secure.JsonService().ToJson(record)) return;
    std::string error;
    if (!secure.JsonService().FromJson<::PlayerSecret>(stored, error)) return;  // damaged: kept aside at load
    secure.SetString(PREVIOUS_PLAYER_DATA_KEY, stored);
}

void DataController::KeepLevelInProgress(const LevelInProgress& board) {
    if (m_DataService) m_DataService->SetObject(LEVEL_IN_PROGRESS_KEY, board);
}

void DataController::ForgetLevelInProgress() {
    // Both secure stores read an empty text as absent; an entry that is there and empty costs
    // nothing and needs no delete the store interface does not have.
    if (m_DataService && m_DataService->HasKey(LEVEL_IN_PROGRESS_KEY)) m_DataService->SetString(LEVEL_IN_PROGRESS_KEY, "");
}

std::optional<LevelInProgress> DataController::ReadLevelInProgress(std::string& problem) {
    problem.clear();
    if (!m_DataService) return std::nullopt;
    const std::string text = m_DataService->GetString(LEVEL_IN_PROGRESS_KEY, "");
    if (text.empty()) {
        if (m_DataService->DamagedText(LEVEL_IN_PROGRESS_KEY)) problem = "its entry fails the store's check";
        return std::nullopt;
    }
    std::string error;
    auto board = m_DataService->JsonService().FromJson<LevelInProgress>(text, error);
    if (!board) problem = "its text does not read as a board (" + error + ")";
    return board;
}

void DataController::FlushStore() {
    if (m_DataService) m_DataService->Save();
}

void DataController::LoadSettings() {
    auto* hub = BoundHub();
    if (!hub) return;
    auto plain = hub->DataNormal();
    // Without a plain store the pool keeps the settings it has.
    if (!plain) return;
    ZEQ::Pool::Set(std::make_shared<PlayerSettings>(plain->GetObject(PlayerSettings::STORE_KEY, PlayerSettings{})));
}

void DataController::SaveSettings() {
    auto* hub = BoundHub();
    if (!hub) return;
    auto plain = hub->DataNormal();
    if (!plain) return;
    plain->SetObject(PlayerSettings::STORE_KEY, *ZEQ::Pool::Get<PlayerSettings>());
    plain->Save();
}

void DataController::OnApplicationPause(bool paused) {
    // m_DataService is null until InitData has found the hub, so a pause before that cannot
    // overwrite the stored progress with a record that was not loaded. Coming back from a pause
    // does nothing.
    if (paused && m_DataService) SaveData();
}

void DataController::OnApplicationQuit() {
    if (m_DataService) SaveData();
}
