/*
 * Turns the files listed in the configuration table into one checked GameConfig. Load takes the
 * texts from a folder and LoadTexts from a map in memory; both run LoadFrom, which sends each file
 * through LoadFile. CheckText puts a single text through the same LoadFile and keeps only the
 * errors.
 */
#include "game/config/GameConfigLoader.h"

#include "game/config/ConfigFiles.h"
#include "platform/json/ConfigJson.h"

#include <functional>

namespace {

// The text of one file of the config folder, or nothing (with the reason in errors).
using TextSource = std::function<std::optional<std::string>(const std::string& name, ConfigErrors& errors)>;

// One file into its record; the check runs only on a record that was read cleanly, so that a
// default left by a missing field is not reported a second time as a broken rule.
template <class T>
std::shared_ptr<T> LoadFile(const TextSource& source, const std::string& name, const std::filesystem::path& folder,
                            std::vector<ConfigError>& all, const ConfigFile<T>& file) {
    ConfigErrors errors((folder / name).string());
    auto record = std::make_shared<T>();
    const ConfigJson::Elsewhere elsewhere = file.elsewhere ? file.elsewhere() : ConfigJson::Elsewhere{};
    // Each step runs only if the one before it succeeded. The result depends on whether errors
    // stayed empty, so the rules run by check can refuse a record that was read well.
    if (const auto text = source(name, errors))
        if (auto json = ConfigJson::ReadText(*text, errors))
            if (ConfigJson::ReadRecord(*json, *record, errors, elsewhere) && file.check) file.check(*record, errors);
    const bool ok = errors.Empty();
    for (auto& e : errors.Take()) all.push_back(std::move(e));
    return ok ? record : nullptr;
}

GameConfigLoad LoadFrom(const TextSource& source, const std::filesystem::path& folder) {
    GameConfigLoad result;
    GameConfig config;
    // A failed file does not end the walk, so one load reports the errors of all files. If the
    // base configuration failed, the level lists are still read and checked, but their keep
    // functions drop them.
    ForEachConfigFile([&](const auto& file) {
        for (int i = 0; i < file.Files(); ++i)
            if (auto record = LoadFile(source, file.FileName(i), folder, result.errors, file))
                file.Keep(config, i, std::move(record));
    });
    // One error in any file leaves result.config unset, so a caller never gets a partly filled
    // configuration.
    if (result.errors.empty()) result.config = std::move(config);
    return result;
}

}  // namespace

std::string GameConfigLoader::DifficultyFile(int version) { return DIFFICULTY_FILES + std::to_string(version) + ".json"; }

// These versions start at 1, while the array in GameConfig starts at 0: version 1 is kept at index
// 0.
std::string GameConfigLoader::InterDelayFile(int version) { return INTER_DELAY_FILES + std::to_string(version) + ".json"; }

std::vector<std::string> GameConfigLoader::FileNames() {
    std::vector<std::string> names;
    ForEachConfigFile([&](const auto& file) {
        for (int i = 0; i < file.Files(); ++i) names.push_back(file.FileName(i));
    });
    return names;
}

std::filesystem::path GameConfigLoader::DefaultAssetsFolder() {
    std::error_code ec;
    // The error_code form does not throw when the link cannot be read; the built-in source folder
    // is then used.
    const auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        auto beside = program.parent_path() / "assets";
        // Looking for the config folder inside passes over an unrelated directory named assets.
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
            // The comma runs Fail first and then returns nullopt; the empty field name makes the
            // error about the file as a whole.
            if (it == texts.end()) return errors.Fail("", "the file is missing"), std::nullopt;
            return it->second;
        },
        assetsFolder / CONFIG_FOLDER);
}

// The name selects the row whose rules apply, while file is only what the errors cite.
std::vector<ConfigError> GameConfigLoader::CheckText(const std::string& name, std::string_view text,
                                                     const std::string& file) {
    std::vector<ConfigError> errors;
    // The file's own name cites it in full: the folder part is empty.
    const TextSource source = [&](const std::string&, ConfigErrors&) { return std::optional<std::string>(std::string(text)); };
    bool known = false;
    ForEachConfigFile([&](const auto& row) {
        // The first row that covers the name wins. A family matches by prefix, so
        // difficulty_v9.json is checked as a difficulty table although the loader reads only v0 to
        // v6.
        if (known || !row.Covers(name)) return;
        known = true;
        LoadFile(source, file, std::filesystem::path(), errors, row);
    });
    if (!known) errors.push_back({file, "", "is not a file of the game's configuration"});
    return errors;
}
