/*
 * Turns AB-test groups into settings of the pooled Game record: feature flags, look versions, and
 * the difficulty and pacing tables in force. InitABTest applies a series of fixed outcomes, where
 * a later one overrides an earlier one, and then builds the cheat panel's switch. The
 * UpdateAbValue methods apply one group of one test and can be reached by date through
 * RunUpdateAbValue. The tables must be set beforehand, by the scene or by UseTables, because a
 * null table leaves the one in force. Several methods also ask the GameController to refresh, and
 * skip that when the scene has none.
 */
#include "game/flow/ABTestController.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "board/LevelSprite.h"
#include "game/config/GameConfig.h"
#include "framework/Pool.h"
#include "game/flow/GameController.h"
#include "game/records/Game.h"
#include "platform/scene/Log.h"
#include "services/hub/ServicesController.h"

namespace ZEQ {

// Looked up afresh at each call rather than kept. It can return null, so callers must test the
// result.
GameController* ABTestController::Controller() {
    auto* controller = SingleFind<GameController>();
    if (!controller)
        Engine::Log::Warning(
            "ABTestController: the scene has no GameController; the screens are not refreshed");
    return controller;
}

std::shared_ptr<Game> ABTestController::GameRecord() {
    return Pool::Get<Game>();
}

// A table the scene did not set leaves the one in force: an empty table would stop every
// generated level.
void ABTestController::SetDifficulty(const std::shared_ptr<DifficultyConfig>& table, const char* name) {
    if (!table) {
        Engine::Log::Error(std::string("ABTestController: ") + name +
                           " is not set in the scene; the difficulty table in force is kept");
        return;
    }
    GameRecord()->difficultyConfigVersion = table;
}

void ABTestController::SetInterDelay(const std::shared_ptr<InterDelayConfig>& table, const char* name) {
    // The same rule as for the difficulty table: a null table changes nothing in the record.
    if (!table) {
        Engine::Log::Error(std::string("ABTestController: ") + name +
                           " is not set in the scene; the pacing table in force is kept");
        return;
    }
    GameRecord()->interDelayConfig = table;
}

void ABTestController::RefreshBoosterButtons() {
    if (auto* controller = Controller()) controller->UpdateABTestUI();
}

void ABTestController::RefreshBackground() {
    if (auto* controller = Controller()) controller->UpdteABtestBackground();
}

// Each link of the chain is tested, so the call does nothing while there is no level sprite.
void ABTestController::ResetBallIndex() {
    auto* controller = Controller();
    if (controller && controller->gamePlaySprite && controller->gamePlaySprite->currentLevelSprite)
        controller->gamePlaySprite->currentLevelSprite->ResetBallIndex();
}

// ---- start-up ----------------------------------------------------------------------------------

void ABTestController::UseTables(const GameConfig& config) {
    const auto& d = config.difficultyConfigs;
    difficultyConfigV0 = d[0];
    difficultyConfigV1 = d[1];
    difficultyConfigV2 = d[2];
    difficultyConfigV3 = d[3];
    difficultyConfigV4 = d[4];
    difficultyConfigV5 = d[5];
    difficultyConfigV6 = d[6];
    // The pacing tables start at V1, so V1 is at index 0 and V3 at index 2, while the difficulty
    // tables above start at V0 and need no shift.
    interDelayConfigV1 = config.interDelayConfigs[0];
    interDelayConfigV2 = config.interDelayConfigs[1];
    interDelayConfigV3 = config.interDelayConfigs[2];
}

// The order decides the result. With all tables set, the difficulty goes from V0 to V2 (20200117)
// to V3 (20200131), and the pacing from V2 (20200110) to V3 (20200117), so the game starts on
// difficulty V3 and pacing V3.
void ABTestController::InitABTest() {
    ResultAbValue20191231();
    ResultAbValue20200103();
    ResultAbValue20200110();
    ResultAbValue20200117();
    ResultAbValue20200131();
    ResultAbValue20200207();
    ResultAbValue20200220();
    RegisterCheatHook();
}

void ABTestController::RegisterCheatHook() {
    // Cleared first, so that the early returns below do not leave a switch from an earlier call in
    // place.
    m_CheatHook.reset();
    auto* hub = SingleFind<ServicesController>();
    if (!hub) {
        Engine::Log::Error(
            "ABTestController: the scene has no ServicesController; no AB-test switch for the cheat panel");
        return;
    }
    const auto config = hub->GetServicesConfig();
    if (!config || config->abTestConfigs.empty()) return;
    // The list is not empty here, so back() is valid. Just the last test of the list gets a
    // switch.
    const ABTestConfig& test = config->abTestConfigs.back();
    const int groups = static_cast<int>(test.ListEventsAB.size());
    if (groups == 0) {
        Engine::Log::Warning("ABTestController: AB test \"" + test.KeyName +
                             "\" has no groups; no switch for the cheat panel");
        return;
    }
    int selected = 0;
    if (auto abTest = hub->ABTest()) {
        selected = abTest->GetValue(test.KeyName, 0);
    } else {
        Engine::Log::Error("ABTestController: the AB-test service is not up; the switch shows group 0");
    }

    CheatDropdown dropdown;
    dropdown.label = test.KeyName;
    dropdown.options = test.ListEventsAB;
    // The group from the service may lie outside the list: with 3 groups, 7 is shown as 2 and -1
    // as 0. clamp needs an upper bound of at least 0, which the return on zero groups above
    // ensures.
    dropdown.selected = std::clamp(selected, 0, groups - 1);
    // The callback outlives this call and may run when either object is gone, so it holds Refs and
    // tests what Get() returns. The key and the group count are copied into it for the same
    // reason.
    Engine::Ref<ABTestController> self(this);
    Engine::Ref<ServicesController> services(hub);
    dropdown.onPick = [self, services, key = test.KeyName, groups](int index) {
        if (index < 0 || index >= groups) {
            Engine::Log::Error("ABTestController: " + key + " has no group " + std::to_string(index) +
                               "; nothing is stored");
            return;
        }
        auto* hubNow = services.Get();
        auto data = hubNow ? hubNow->DataNormal() : nullptr;
        if (!data) {
            Engine::Log::Error("ABTestController: no plain store; the group of " + key + " is not stored");
            return;
        }
        // The pick is stored under the test's key; the callback itself runs none of the
        // UpdateAbValue methods.
        data->SetInt(key, index);
        // Keeps the controller's own copy of the switch in step with the pick. The hook is tested
        // as well, because RegisterCheatHook may have cleared it since.
        if (auto* controller = self.Get(); controller && controller->m_CheatHook)
            controller->m_CheatHook->selected = index;
    };
    m_CheatHook = std::move(dropdown);
    // Called after the hook is in place, so a listener that reads it finds the new switch.
    if (onCheatHookChanged) onCheatHookChanged();
}

void ABTestController::ResultAbValue20191231() {
    SetDifficulty(difficultyConfigV0, "difficultyConfigV0");
}

void ABTestController::ResultAbValue20200103() {
    GameRecord()->isHaveAutoIncreaseDelayInter = true;
}

// The same settings as group 2 of UpdateAbValue20200110.
void ABTestController::ResultAbValue20200110() {
    GameRecord()->isHaveAutoIncreaseDelayInter = true;
    SetInterDelay(interDelayConfigV2, "interDelayConfigV2");
}

// No single group of UpdateAbValue20200117 gives this mix: it joins the confetti of group 1, the
// bounce of group 2, the difficulty table of group 3 and the pacing table of group 5.
void ABTestController::ResultAbValue20200117() {
    auto game = GameRecord();
    game->isHaveTubeCompleteConfetti = true;
    game->isHaveBounceBall = true;
    SetDifficulty(difficultyConfigV2, "difficultyConfigV2");
    SetInterDelay(interDelayConfigV3, "interDelayConfigV3");
    if (auto* controller = Controller()) controller->SetTheme(GameTheme::Night);
}

// The same settings as group 2 of UpdateAbValue20200131.
void ABTestController::ResultAbValue20200131() {
    SetDifficulty(difficultyConfigV3, "difficultyConfigV3");
    GameRecord()->isHaveRewardAdPlusOneTube = true;
    RefreshBoosterButtons();
}

void ABTestController::ResultAbValue20200207() {
    ResultAbValue20200131();
}

// Touches the random colour flag alone; the other two flags that UpdateAbValue20200220 sets keep
// their values.
void ABTestController::ResultAbValue20200220() {
    GameRecord()->isBackgroundRandomColor = false;
}

// ---- per group ---------------------------------------------------------------------------------

void ABTestController::UpdateAbValue20191231(int abValue) {
    // Any value other than 1, an unknown one included, falls back to V0.
    if (abValue == 1)
        SetDifficulty(difficultyConfigV1, "difficultyConfigV1");
    else
        SetDifficulty(difficultyConfigV0, "difficultyConfigV0");
}

void ABTestController::UpdateAbValue20200103(int abValue) {
    GameRecord()->isHaveAutoIncreaseDelayInter = abValue == 1;
}

void ABTestController::UpdateAbValue20200110(int abValue) {
    // The test is reversed against UpdateAbValue20200103: here group 1 is the one without the
    // automatic increase. Group 2 has the increase with table V2, and other values have it with
    // V1.
    GameRecord()->isHaveAutoIncreaseDelayInter = abValue != 1;
    if (abValue == 2)
        SetInterDelay(interDelayConfigV2, "interDelayConfigV2");
    else
        SetInterDelay(interDelayConfigV1, "interDelayConfigV1");
}

void ABTestController::UpdateAbValue20200117(int abValue) {
    auto game = GameRecord();
    // Each of the groups 1 to 6 changes one thing, and the rest is set back to the base. Value 5,
    // for example, gives no confetti, no bounce, difficulty V0, pacing V3 and the Night theme.
    game->isHaveTubeCompleteConfetti = abValue == 1;
    game->isHaveBounceBall = abValue == 2;
    if (abValue == 3)
        SetDifficulty(difficultyConfigV2, "difficultyConfigV2");
    else if (abValue == 4)
        SetDifficulty(difficultyConfigV3, "difficultyConfigV3");
    else
        SetDifficulty(difficultyConfigV0, "difficultyConfigV0");
    if (abValue == 5)
        SetInterDelay(interDelayConfigV3, "interDelayConfigV3");
    else
        SetInterDelay(interDelayConfigV2, "interDelayConfigV2");
    if (auto* controller = Controller())
        controller->SetTheme(abValue == 6 ? GameTheme::Day : GameTheme::Night);
}

void ABTestController::UpdateAbValue20200131(int abValue) {
    // Groups 3 and 4 share table V4, and 5 and 6 share V5; the even one of each pair adds the
    // extra tube reward. Group 1 has that reward on the base table V2, group 2 has it with V3, and
    // group 0 has V2 without it.
    GameRecord()->isHaveRewardAdPlusOneTube = abValue == 1 || abValue == 2 || abValue == 4 || abValue == 6;
    if (abValue == 2)
        SetDifficulty(difficultyConfigV3, "difficultyConfigV3");
    else if (abValue == 3 || abValue == 4)
        SetDifficulty(difficultyConfigV4, "difficultyConfigV4");
    else if (abValue == 5 || abValue == 6)
        SetDifficulty(difficultyConfigV5, "difficultyConfigV5");
    else
        SetDifficulty(difficultyConfigV2, "difficultyConfigV2");
    RefreshBoosterButtons();
}

void ABTestController::UpdateAbValue20200207(int abValue) {
    auto game = GameRecord();
    // The base values are written first, so nothing of an earlier group remains: going from group
    // 2 to group 1 puts backgroundVersion back to 0 and sets ballColorVersion to 2.
    game->backgroundVersion = 0;
    game->ballColorVersion = 1;
    SetDifficulty(difficultyConfigV3, "difficultyConfigV3");
    switch (abValue) {
        case 1:
            game->ballColorVersion = 2;
            break;
        case 2:
            game->backgroundVersion = 1;
            break;
        case 3:
            game->backgroundVersion = 2;
            break;
        case 4:
            // Replaces the V3 set before the switch; if V6 is null, V3 stays in force.
            SetDifficulty(difficultyConfigV6, "difficultyConfigV6");
            break;
        default:
            break;
    }
    // The two reward flags exclude each other: group 5 gets the first, and any other value gets
    // the second.
    game->isHaveRewardAdRemoveOneTypeBall = abValue == 5;
    game->isHaveRewardAdPlusOneTube = !game->isHaveRewardAdRemoveOneTypeBall;
    // The refreshes come last, when the record holds the whole new group.
    RefreshBoosterButtons();
    ResetBallIndex();
}

// InitABTest applies no fixed outcome for this test; UpdateAbValue20200220 writes the same colour
// flag, so the later call of the two wins.
void ABTestController::UpdateAbValue20200212(int abValue) {
    GameRecord()->isBackgroundRandomColor = abValue == 1;
    RefreshBackground();
}

void ABTestController::UpdateAbValue20200220(int abValue) {
    auto game = GameRecord();
    // At most one of the three flags is on, and a value outside 1 to 3 clears them all.
    game->isBackgroundRandomColor = abValue == 1;
    game->isGameHaveNoRule = abValue == 2;
    game->isHaveHighlightValidMove = abValue == 3;
    RefreshBackground();
    ResetBallIndex();
}

bool ABTestController::RunUpdateAbValue(const std::string& date, int abValue) {
    // Pairs a date with its method. A new test needs a row here before it can be reached by date
    // or by key.
    static const std::pair<const char*, void (ABTestController::*)(int)> operations[] = {
        {"20191231", &ABTestController::UpdateAbValue20191231},
        {"20200103", &ABTestController::UpdateAbValue20200103},
        {"20200110", &ABTestController::UpdateAbValue20200110},
        {"20200117", &ABTestController::UpdateAbValue20200117},
        {"20200131", &ABTestController::UpdateAbValue20200131},
        {"20200207", &ABTestController::UpdateAbValue20200207},
        {"20200212", &ABTestController::UpdateAbValue20200212},
        {"20200220", &ABTestController::UpdateAbValue20200220},
    };
    for (const auto& [name, operation] : operations) {
        if (date != name) continue;
        (this->*operation)(abValue);
        return true;
    }
    // False tells the caller that the date is unknown and that nothing was changed.
    return false;
}

bool ABTestController::RunUpdateAbValueForKey(const std::string& key, int abValue) {
    // The first run of exactly eight digits in the key is its date.
    for (std::size_t i = 0; i < key.size();) {
        // The cast is needed because isdigit is undefined for negative values, which a plain char
        // can hold for bytes outside ASCII.
        if (!std::isdigit(static_cast<unsigned char>(key[i]))) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < key.size() && std::isdigit(static_cast<unsigned char>(key[end]))) ++end;
        // A run of another length is skipped whole and not searched for eight digits inside: in
        // test_123456789_20200117 the nine digits are passed over and 20200117 is used. The first
        // run of eight settles the result, even when its date is unknown.
        if (end - i == 8) return RunUpdateAbValue(key.substr(i, 8), abValue);
        i = end;
    }
    return false;
}

}  // namespace ZEQ
