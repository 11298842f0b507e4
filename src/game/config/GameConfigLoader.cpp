#include "game/config/GameConfigLoader.h"

#include "game/config/ConfigChecks.h"
#include "platform/json/ConfigJson.h"

namespace {

// One file into its record; the check runs only on a record that was read cleanly, so that a
// default left by a missing field is not reported a second time as a broken rule.
template <class T, class Check>
std::shared_ptr<T> LoadFile(const std::filesystem::path& path, std::vector<ConfigError>& all, Check check,
                            const ConfigJson::Elsewhere& elsewhere = {}) {
    ConfigErrors errors(path.string());
    auto record = std::make_shared<T>();
    if (auto json = ConfigJson::ReadFile(path, errors))
        if (ConfigJson::ReadRecord(*json, *record, errors, elsewhere)) check(*record, errors);
    const bool ok = errors.Empty();
    for (auto& e : errors.Take()) all.push_back(std::move(e));
    return ok ? record : nullptr;
}

}  // namespace

std::string GameConfigLoader::DifficultyFile(int version) { return "difficulty_v" + std::to_string(version) + ".json"; }

std::string GameConfigLoader::InterDelayFile(int version) { return "inter_delay_v" + std::to_string(version) + ".json"; }

std::vector<std::string> GameConfigLoader::FileNames() {
    std::vector<std::string> names = {BASE_GAME_CONFIG_FILE, LEVEL_LIST_TUTORIAL_FILE, LEVEL_LIST_DESIGNED_FILE,
                                      GAME_RESOURCES_FILE};
    for (int v = 0; v < GameConfig::DIFFICULTY_VERSIONS; ++v) names.push_back(DifficultyFile(v));
    for (int v = 1; v <= GameConfig::INTER_DELAY_VERSIONS; ++v) names.push_back(InterDelayFile(v));
    return names;
}

std::filesystem::path GameConfigLoader::DefaultAssetsFolder() {
    std::error_code ec;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const auto beside = program.parent_path() / "assets";
        if (std::filesystem::is_directory(beside / CONFIG_FOLDER, ec)) return beside;
    }
    return HUESTACK_SOURCE_ASSETS_DIR;
}

GameConfigLoad GameConfigLoader::Load(const std::filesystem::path& assetsFolder) {
    using namespace ConfigChecks;
    const auto folder = assetsFolder / CONFIG_FOLDER;
    GameConfigLoad result;
    auto& errors = result.errors;
    GameConfig config;

    const ConfigJson::Elsewhere levelLists = {
        {"listLevelData", std::string("the designed levels are read from ") + LEVEL_LIST_DESIGNED_FILE +
                              "; leave this field out"},
        {"listLevelTutorial", std::string("the tutorial levels are read from ") + LEVEL_LIST_TUTORIAL_FILE +
                                  "; leave this field out"},
    };
    auto base = LoadFile<BaseGameConfig>(folder / BASE_GAME_CONFIG_FILE, errors, CheckBaseGameConfig, levelLists);
    auto tutorial = LoadFile<LevelList>(folder / LEVEL_LIST_TUTORIAL_FILE, errors, [](const LevelList& l, ConfigErrors& e) {
        CheckLevelList(l, LevelListKind::Tutorial, e);
    });
    auto designed = LoadFile<LevelList>(folder / LEVEL_LIST_DESIGNED_FILE, errors, [](const LevelList& l, ConfigErrors& e) {
        CheckLevelList(l, LevelListKind::Designed, e);
    });
    config.gameResources = LoadFile<GameResources>(folder / GAME_RESOURCES_FILE, errors, CheckGameResources);
    for (int v = 0; v < GameConfig::DIFFICULTY_VERSIONS; ++v)
        config.difficultyConfigs[static_cast<std::size_t>(v)] =
            LoadFile<DifficultyConfig>(folder / DifficultyFile(v), errors, CheckDifficultyConfig);
    for (int v = 0; v < GameConfig::INTER_DELAY_VERSIONS; ++v)
        config.interDelayConfigs[static_cast<std::size_t>(v)] =
            LoadFile<InterDelayConfig>(folder / InterDelayFile(v + 1), errors, CheckInterDelayConfig);

    if (!errors.empty()) return result;
    base->listLevelTutorial = std::move(*tutorial);
    base->listLevelData = std::move(*designed);
    config.baseGameConfig = std::move(base);
    result.config = std::move(config);
    return result;
}
