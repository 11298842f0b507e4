#pragma once
// Every configuration asset of the game, as read from the assets folder's config/ files.
//
//   base_game_config.json          BaseGameConfig without its two level lists, which come from
//   level_list_tutorial.json         listLevelTutorial
//   level_list_designed.json         listLevelData
//   game_resources.json            GameResources
//   difficulty_v0.json .. v6       DifficultyConfig, the seven tables the AB tests choose from
//   inter_delay_v1.json .. v3      InterDelayConfig, the three pacing tables
//   game_extras.json               GameExtras, the switches of our own player features

#include <array>
#include <memory>

#include "game/records/BaseGameConfig.h"
#include "game/records/DifficultyConfig.h"
#include "game/records/GameExtras.h"
#include "game/records/GameResources.h"
#include "game/records/InterDelayConfig.h"

struct GameConfig {
    static constexpr int DIFFICULTY_VERSIONS = 7;   // difficultyConfigV0 .. V6
    static constexpr int INTER_DELAY_VERSIONS = 3;  // interDelayConfigV1 .. V3

    std::shared_ptr<BaseGameConfig> baseGameConfig;
    std::shared_ptr<GameResources> gameResources;
    std::shared_ptr<GameExtras> gameExtras;
    std::array<std::shared_ptr<DifficultyConfig>, DIFFICULTY_VERSIONS> difficultyConfigs;   // [0] is V0
    std::array<std::shared_ptr<InterDelayConfig>, INTER_DELAY_VERSIONS> interDelayConfigs;  // [0] is V1
};
