#pragma once
// Turns AB-test outcomes into settings of the running game. At start-up every dated test's
// concluded outcome is applied in date order; the per-group operations are there for the
// developer hook and the driver. The last listed test gets a cheat-panel switch.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/BaseBehaviour.h"
#include "game/records/DifficultyConfig.h"
#include "game/records/InterDelayConfig.h"

class GameController;
struct GameConfig;

namespace ZEQ {

class ServicesController;
struct Game;

class ABTestController : public BaseBehaviour {
public:
    std::shared_ptr<InterDelayConfig> interDelayConfigV1, interDelayConfigV2, interDelayConfigV3;
    std::shared_ptr<DifficultyConfig> difficultyConfigV0, difficultyConfigV1, difficultyConfigV2,
        difficultyConfigV3, difficultyConfigV4, difficultyConfigV5, difficultyConfigV6;

    // The scene's tables: the configuration's difficulty tables V0..V6 and pacing tables V1..V3.
    void UseTables(const GameConfig& config);

    void InitABTest();

    // Start-up outcomes.
    void ResultAbValue20191231();
    void ResultAbValue20200103();
    void ResultAbValue20200110();
    void ResultAbValue20200117();
    void ResultAbValue20200131();
    void ResultAbValue20200207();
    void ResultAbValue20200220();

    // Per-group applications.
    void UpdateAbValue20191231(int abValue);
    void UpdateAbValue20200103(int abValue);
    void UpdateAbValue20200110(int abValue);
    void UpdateAbValue20200117(int abValue);
    void UpdateAbValue20200131(int abValue);
    void UpdateAbValue20200207(int abValue);
    void UpdateAbValue20200212(int abValue);
    void UpdateAbValue20200220(int abValue);

    // The per-group operation of a dated test by its date ("20200117"); false when none.
    bool RunUpdateAbValue(const std::string& date, int abValue);
    // The same by a test key holding its date as eight digits ("AB_20200117"); false when the
    // key names no dated test.
    bool RunUpdateAbValueForKey(const std::string& key, int abValue);

    // The cheat-panel switch of the last listed test, kept callable until the panel exists.
    struct CheatDropdown {
        std::string label;                 // the test's KeyName
        std::vector<std::string> options;  // its group names
        int selected = 0;                  // clamped into the options
        std::function<void(int)> onPick;   // stores the index under KeyName in the plain store
    };
    const std::optional<CheatDropdown>& CheatHook() const { return m_CheatHook; }
    // Called each time the switch is made: the developer tools register it then, whichever of
    // the two wakes first, so it always comes last in the panel.
    std::function<void()> onCheatHookChanged;

private:
    GameController* Controller();  // null (logged) when the scene has none
    std::shared_ptr<ZEQ::Game> GameRecord();
    void SetDifficulty(const std::shared_ptr<DifficultyConfig>& table, const char* name);
    void SetInterDelay(const std::shared_ptr<InterDelayConfig>& table, const char* name);
    void RefreshBoosterButtons();
    void RefreshBackground();
    void ResetBallIndex();
    void RegisterCheatHook();

    std::optional<CheatDropdown> m_CheatHook;
};

}  // namespace ZEQ
