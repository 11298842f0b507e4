#pragma once
// The configuration files of the game, one row each. Every user of them walks this table: the
// loader and its one-file check (GameConfigLoader), the spreadsheet import (ConfigAsset), the
// pooled records of the developer tools (PoolRecords) and the scene's start (GameScene). A new
// configuration record is its record, its field in GameConfig, its checks and one row here.
//
//   ForEachConfigFile(f)   f(row) for every row, in the loader's order; a row is a
//                          ConfigFile<Record>, so f is a generic lambda that can name the record
//                          type: typename std::decay_t<decltype(row)>::Record

#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "game/config/ConfigChecks.h"
#include "game/config/GameConfig.h"
#include "game/config/GameConfigLoader.h"
#include "platform/json/ConfigJson.h"

// What the spreadsheet import does with a file of the row.
enum class ConfigImport {
    No,      // refuses it
    ByName,  // writes it, as its record, when the file has the row's name
    ByType,  // as ByName; and a file of any other name imported with --type and this record type
             // gets this row's checks (exactly one such row per record type the import writes)
};

// Whether the pool holds the row's record: the developer tools read and set it there.
enum class ConfigPool {
    No,      // only the loaded configuration holds it
    Scene,   // the data controller puts the scene's copy in the pool when it is located
    Loaded,  // the loaded record is copied into the pool before any controller wakes (needs `field`)
};

template <class T>
struct ConfigFile {
    using Record = T;

    const char* name = "";  // the file's name; a numbered family: the text before its number
    int first = 0;          // a numbered family: the number of its first file
    int count = 0;          // a numbered family: how many files; 0 for a single file
    void (*check)(const T&, ConfigErrors&) = nullptr;  // its rules beyond the reader's (types, known fields)
    ConfigJson::Elsewhere (*elsewhere)() = nullptr;    // fields the file must leave out, and why
    std::shared_ptr<T> GameConfig::*field = nullptr;   // a single file's record in GameConfig
    void (*keep)(GameConfig&, int number, const std::shared_ptr<T>&) = nullptr;  // else: where a loaded record goes
    ConfigImport import = ConfigImport::ByType;
    ConfigPool pool = ConfigPool::No;

    int Files() const { return count > 0 ? count : 1; }
    // The file name of the i-th file of the row (0 <= i < Files()).
    std::string FileName(int i) const { return count > 0 ? name + std::to_string(first + i) + ".json" : name; }
    bool Named(const std::string& file) const {
        for (int i = 0; i < Files(); ++i)
            if (FileName(i) == file) return true;
        return false;
    }
    // The names the one-file check reads as this row's: its own; for a numbered family every
    // name that begins as the family's do.
    bool Covers(const std::string& file) const { return count > 0 ? file.rfind(name, 0) == 0 : file == name; }
    const std::string& RecordName() const { return Records::Description<T>::Get().Name(); }
    void Keep(GameConfig& config, int i, std::shared_ptr<T> record) const {
        if (field) {
            config.*field = std::move(record);
        } else if (keep) {
            keep(config, first + i, record);
        }
    }
};

inline const auto& ConfigFileTable() {
    using L = GameConfigLoader;
    using namespace ConfigChecks;
    // The base configuration comes before the two level lists, which are kept in it.
    static const auto table = std::make_tuple(
        ConfigFile<BaseGameConfig>{
            .name = L::BASE_GAME_CONFIG_FILE,
            .check = CheckBaseGameConfig,
            .elsewhere =
                [] {
                    return ConfigJson::Elsewhere{
                        {"listLevelData", std::string("the designed levels are read from ") +
                                              L::LEVEL_LIST_DESIGNED_FILE + "; leave this field out"},
                        {"listLevelTutorial", std::string("the tutorial levels are read from ") +
                                                  L::LEVEL_LIST_TUTORIAL_FILE + "; leave this field out"},
                    };
                },
            .field = &GameConfig::baseGameConfig,
            .pool = ConfigPool::Scene},
        ConfigFile<LevelList>{
            .name = L::LEVEL_LIST_TUTORIAL_FILE,
            .check = [](const LevelList& l, ConfigErrors& e) { CheckLevelList(l, LevelListKind::Tutorial, e); },
            .keep =
                [](GameConfig& c, int, const std::shared_ptr<LevelList>& l) {
                    if (c.baseGameConfig) c.baseGameConfig->listLevelTutorial = std::move(*l);
                },
            .import = ConfigImport::ByName},
        ConfigFile<LevelList>{
            .name = L::LEVEL_LIST_DESIGNED_FILE,
            .check = [](const LevelList& l, ConfigErrors& e) { CheckLevelList(l, LevelListKind::Designed, e); },
            .keep =
                [](GameConfig& c, int, const std::shared_ptr<LevelList>& l) {
                    if (c.baseGameConfig) c.baseGameConfig->listLevelData = std::move(*l);
                }},
        ConfigFile<GameResources>{.name = L::GAME_RESOURCES_FILE,
                                  .check = CheckGameResources,
                                  .field = &GameConfig::gameResources,
                                  .pool = ConfigPool::Scene},
        ConfigFile<DifficultyConfig>{
            .name = L::DIFFICULTY_FILES,
            .first = 0,
            .count = GameConfig::DIFFICULTY_VERSIONS,
            .check = CheckDifficultyConfig,
            .keep = [](GameConfig& c, int v,
                       const std::shared_ptr<DifficultyConfig>& t) { c.difficultyConfigs[static_cast<std::size_t>(v)] = t; }},
        ConfigFile<InterDelayConfig>{
            .name = L::INTER_DELAY_FILES,
            .first = 1,
            .count = GameConfig::INTER_DELAY_VERSIONS,
            .check = CheckInterDelayConfig,
            .keep = [](GameConfig& c, int v, const std::shared_ptr<InterDelayConfig>& t) {
                c.interDelayConfigs[static_cast<std::size_t>(v - 1)] = t;
            }},
        ConfigFile<GameExtras>{
            .name = L::GAME_EXTRAS_FILE, .field = &GameConfig::gameExtras, .pool = ConfigPool::Loaded});
    return table;
}

template <class F>
void ForEachConfigFile(F&& f) {
    std::apply([&](const auto&... row) { (f(row), ...); }, ConfigFileTable());
}
