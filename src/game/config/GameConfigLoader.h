#pragma once
// Reads the configuration assets from the config/ folder of an assets folder and checks every
// rule they must hold (ConfigChecks.h), so that a bad file stops the program at start-up with a
// message naming the file, the field and the rule, instead of misbehaving during play. Which
// file holds which record, with which checks: the table of ConfigFiles.h.
//
//   DefaultAssetsFolder()   assets/ next to the program when there is one, else the installed
//                           ../share/huestack/assets, else the source tree's assets/ the
//                           program was built from
//   Load(assetsFolder)      every file of ConfigFiles.h; the records when all hold, else every
//                           error: one per file for a file that cannot be read as its record,
//                           one per broken rule otherwise
//   LoadTexts(texts, folder)  the same from the files' texts (file name -> text; a name left
//                           out is a missing file); folder only names the files in the errors
//   CheckText(name, text, file)  one file of FileNames() from its text, read as its record and
//                           checked; its errors, citing `file`

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/ConfigError.h"
#include "game/config/GameConfig.h"

struct GameConfigLoad {
    std::optional<GameConfig> config;  // present exactly when errors is empty
    std::vector<ConfigError> errors;   // in the order of the files, then of the fields
};

class GameConfigLoader {
public:
    static constexpr const char* CONFIG_FOLDER = "config";
    static constexpr const char* BASE_GAME_CONFIG_FILE = "base_game_config.json";
    static constexpr const char* LEVEL_LIST_TUTORIAL_FILE = "level_list_tutorial.json";
    static constexpr const char* LEVEL_LIST_DESIGNED_FILE = "level_list_designed.json";
    static constexpr const char* GAME_RESOURCES_FILE = "game_resources.json";
    static constexpr const char* GAME_EXTRAS_FILE = "game_extras.json";
    static constexpr const char* DIFFICULTY_FILES = "difficulty_v";    // then the version and ".json"
    static constexpr const char* INTER_DELAY_FILES = "inter_delay_v";  // then the version and ".json"

    static std::string DifficultyFile(int version);  // "difficulty_v0.json" .. "difficulty_v6.json"
    static std::string InterDelayFile(int version);  // "inter_delay_v1.json" .. "inter_delay_v3.json"
    static std::vector<std::string> FileNames();      // every file Load reads, in its order

    using Texts = std::map<std::string, std::string>;  // file name -> the file's text

    static std::filesystem::path DefaultAssetsFolder();
    static GameConfigLoad Load(const std::filesystem::path& assetsFolder);
    static GameConfigLoad LoadTexts(const Texts& texts, const std::filesystem::path& assetsFolder);
    static std::vector<ConfigError> CheckText(const std::string& name, std::string_view text, const std::string& file);
};
