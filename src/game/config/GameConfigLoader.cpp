#include "game/config/GameConfigLoader.h"

#include "game/config/ConfigChecks.h"
#include "platform/json/ConfigJson.h"

#include <functional>
#include <type_traits>

namespace {

// The text of one file of the config folder, or nothing (with the reason in errors).
using TextSource = std::function<std::optional<std::string>(const std::string& name, ConfigErrors& errors)>;

// One file into its record; the check runs only on a record that was read cleanly, so that a
// default left by a missing field is not reported a second time as a broken rule.
template <class T, class Check>
std::shared_ptr<T> LoadFile(const TextSource& source, const std::string& name, const std::filesystem::path& folder,
                            std::vector<ConfigError>& all, Check check, const ConfigJson::Elsewhere& elsewhere = {}) {
    ConfigErrors errors((folder / name).string());
    auto record = std::make_shared<T>();
    if (const auto text = source(name, errors))
        if (auto json = ConfigJson::ReadText(*text, errors))
            if (ConfigJson::ReadRecord(*json, *record, errors, elsewhere)) check(*record, errors);
    const bool ok = errors.Empty();
    for (auto& e : errors.Take()) all.push_back(std::move(e));
    return ok ? record : nullptr;
}

ConfigJson::Elsewhere LevelListsElsewhere() {
    return {
        {"listLevelData", std::string("the designed levels are read from ") + GameConfigLoader::LEVEL_LIST_DESIGNED_FILE +
                              "; leave this field out"},
        {"listLevelTutorial", std::string("the tutorial levels are read from ") +
                                  GameConfigLoader::LEVEL_LIST_TUTORIAL_FILE + "; leave this field out"},
    };
}

// A record whose every value is allowed: only the reader's own rules (types, known fields) apply.
template <class T>
void NoChecks(const T&, ConfigErrors&) {}

void CheckTutorial(const LevelList& l, ConfigErrors& e) { ConfigChecks::CheckLevelList(l, ConfigChecks::LevelListKind::Tutorial, e); }
void CheckDesigned(const LevelList& l, ConfigErrors& e) { ConfigChecks::CheckLevelList(l, ConfigChecks::LevelListKind::Designed, e); }

GameConfigLoad LoadFrom(const TextSource& source, const std::filesystem::path& folder) {
    using namespace ConfigChecks;
    using L = GameConfigLoader;
    GameConfigLoad result;
    auto& errors = result.errors;
    GameConfig config;

    auto base = LoadFile<BaseGameConfig>(source, L::BASE_GAME_CONFIG_FILE, folder, errors, CheckBaseGameConfig,
                                         LevelListsElsewhere());
    auto tutorial = LoadFile<LevelList>(source, L::LEVEL_LIST_TUTORIAL_FILE, folder, errors, CheckTutorial);
    auto designed = LoadFile<LevelList>(source, L::LEVEL_LIST_DESIGNED_FILE, folder, errors, CheckDesigned);
    config.gameResources = LoadFile<GameResources>(source, L::GAME_RESOURCES_FILE, folder, errors, CheckGameResources);
    for (int v = 0; v < GameConfig::DIFFICULTY_VERSIONS; ++v)
        config.difficultyConfigs[static_cast<std::size_t>(v)] =
            LoadFile<DifficultyConfig>(source, L::DifficultyFile(v), folder, errors, CheckDifficultyConfig);
    for (int v = 0; v < GameConfig::INTER_DELAY_VERSIONS; ++v)
        config.interDelayConfigs[static_cast<std::size_t>(v)] =
            LoadFile<InterDelayConfig>(source, L::InterDelayFile(v + 1), folder, errors, CheckInterDelayConfig);
    config.gameExtras = LoadFile<GameExtras>(source, L::GAME_EXTRAS_FILE, folder, errors, NoChecks<GameExtras>);

    if (!errors.empty()) return result;
    base->listLevelTutorial = std::move(*tutorial);
    base->listLevelData = std::move(*designed);
    config.baseGameConfig = std::move(base);
    result.config = std::move(config);
    return result;
}

}  // namespace

std::string GameConfigLoader::DifficultyFile(int version) { return "difficulty_v" + std::to_string(version) + ".json"; }

std::string GameConfigLoader::InterDelayFile(int version) { return "inter_delay_v" + std::to_string(version) + ".json"; }

std::vector<std::string> GameConfigLoader::FileNames() {
    std::vector<std::string> names = {BASE_GAME_CONFIG_FILE, LEVEL_LIST_TUTORIAL_FILE, LEVEL_LIST_DESIGNED_FILE,
                                      GAME_RESOURCES_FILE};
    for (int v = 0; v < GameConfig::DIFFICULTY_VERSIONS; ++v) names.push_back(DifficultyFile(v));
    for (int v = 1; v <= GameConfig::INTER_DELAY_VERSIONS; ++v) names.push_back(InterDelayFile(v));
    names.emplace_back(GAME_EXTRAS_FILE);
    return names;
}

std::filesystem::path GameConfigLoader::DefaultAssetsFolder() {
    std::error_code ec;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        auto beside = program.parent_path() / "assets";
        if (std::filesystem::is_directory(beside / CONFIG_FOLDER, ec)) return beside;
        // Installed: bin/huestack finds share/huestack/assets.
        auto installed = program.parent_path().parent_path() / "share" / "huestack" / "assets";
        if (std::filesystem::is_directory(installed / CONFIG_FOLDER, ec)) return installed;
    }
    return HUESTACK_SOURCE_ASSETS_DIR;
}

GameConfigLoad GameConfigLoader::Load(const std::filesystem::path& assetsFolder) {
    const auto folder = assetsFolder / CONFIG_FOLDER;
    return LoadFrom([&](const std::string& name, ConfigErrors& errors) { return ConfigJson::ReadFileText(folder / name, errors); },
                    folder);
}

GameConfigLoad GameConfigLoader::LoadTexts(const Texts& texts, const std::filesystem::path& assetsFolder) {
    return LoadFrom(
        [&](const std::string& name, ConfigErrors& errors) -> std::optional<std::string> {
            const auto it = texts.find(name);
            if (it == texts.end()) return errors.Fail("", "the file is missing"), std::nullopt;
            return it->second;
        },
        assetsFolder / CONFIG_FOLDER);
}

std::vector<ConfigError> GameConfigLoader::CheckText(const std::string& name, std::string_view text,
                                                     const std::string& file) {
    using namespace ConfigChecks;
    std::vector<ConfigError> errors;
    const std::filesystem::path cited(file);
    // The file's own name cites it in full: the folder part is empty.
    const TextSource source = [&](const std::string&, ConfigErrors&) { return std::optional<std::string>(std::string(text)); };
    auto read = [&](auto* type, auto check, const ConfigJson::Elsewhere& elsewhere = {}) {
        using T = std::remove_pointer_t<decltype(type)>;
        LoadFile<T>(source, file, std::filesystem::path(), errors, check, elsewhere);
    };
    if (name == BASE_GAME_CONFIG_FILE) {
        read(static_cast<BaseGameConfig*>(nullptr), CheckBaseGameConfig, LevelListsElsewhere());
    } else if (name == LEVEL_LIST_TUTORIAL_FILE) {
        read(static_cast<LevelList*>(nullptr), CheckTutorial);
    } else if (name == LEVEL_LIST_DESIGNED_FILE) {
        read(static_cast<LevelList*>(nullptr), CheckDesigned);
    } else if (name == GAME_RESOURCES_FILE) {
        read(static_cast<GameResources*>(nullptr), CheckGameResources);
    } else if (name == GAME_EXTRAS_FILE) {
        read(static_cast<GameExtras*>(nullptr), NoChecks<GameExtras>);
    } else if (name.rfind("difficulty_v", 0) == 0) {
        read(static_cast<DifficultyConfig*>(nullptr), CheckDifficultyConfig);
    } else if (name.rfind("inter_delay_v", 0) == 0) {
        read(static_cast<InterDelayConfig*>(nullptr), CheckInterDelayConfig);
    } else {
        errors.push_back({file, "", "is not a file of the game's configuration"});
    }
    return errors;
}
