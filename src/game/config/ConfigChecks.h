#pragma once
// The rules each configuration record must hold, beyond having the right shape. Each check adds
// one error per broken rule, naming the field by its path in the file.
//
//   CheckLevelList        at least one level; every level fits the board (tubes, balls per
//                         tube, colour ids), holds exactly four balls of each colour it uses and
//                         holds the colour ballToRemove names. For the tutorial list, the first
//                         level is won by its one hinted move, tube 0 onto tube 1.
//   CheckBaseGameConfig   undo counts in range (a reward of at least 1); at least one background
//                         colour; colour channels from 0 to 1
//   CheckDifficultyConfig at least one row; the first from level 1 or below; rows by rising
//                         level; whole colour counts the generator deals; a period of 0 or a whole
//                         number of at least 1
//   CheckInterDelayConfig no negative count; the steps that are on rise with their gap, so each
//                         one can apply
//   CheckGameResources    a named picture for every colour id, in both lists

#include <optional>
#include <string>

#include "platform/json/ConfigError.h"
#include "game/records/BaseGameConfig.h"
#include "game/records/DifficultyConfig.h"
#include "game/records/GameResources.h"
#include "game/records/InterDelayConfig.h"
#include "game/records/LevelList.h"

namespace ConfigChecks {

// Undo counts above this are a typing mistake, and would bring the counter near overflow.
constexpr int MAX_UNDO = 1000;
// A period longer than any game is a mistake too; it also keeps z within an int.
constexpr int MAX_PERIOD = 10000;

// The colour counts the generator deals: its regular tubes less the two empty ones, and no more
// than there are ball looks.
int MaxColours();

// The balls a level needs to be won, the rule CheckLevelList words for each level of a list:
// at least one ball, and exactly four of each colour used. The first broken rule, or nothing.
std::optional<std::string> CheckLevelBalls(const LevelData& level);

enum class LevelListKind { Tutorial, Designed };

void CheckLevelList(const LevelList& list, LevelListKind kind, ConfigErrors& errors);
void CheckBaseGameConfig(const BaseGameConfig& config, ConfigErrors& errors);
void CheckDifficultyConfig(const DifficultyConfig& table, ConfigErrors& errors);
void CheckInterDelayConfig(const InterDelayConfig& table, ConfigErrors& errors);
void CheckGameResources(const GameResources& resources, ConfigErrors& errors);

}  // namespace ConfigChecks
