// The game's configuration files and the board's scene values as any text. The first byte picks
// the file (in the loader's order of FileNames(), then scene/board.json); the rest is its text,
// checked alone and, when it holds, with the shipped texts of every other file, so the rules
// across files run too. A file loads or gives errors naming it, each with its rule.
#include <fstream>
#include <set>
#include <sstream>

#include "FuzzSupport.h"
#include "game/config/GameConfigLoader.h"
#include "game/config/SceneValuesLoader.h"

namespace {

GameConfigLoader::Texts g_Shipped;
std::filesystem::path g_Assets;
std::set<std::string> g_Files;  // as the errors cite them

std::string ReadWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A rule across files may cite another file than the one changed, so any of the files will do.
void EachNamesAFile(const std::vector<ConfigError>& errors, const std::set<std::string>& files) {
    for (const ConfigError& error : errors) {
        fuzz::Check(files.count(error.file) == 1, "every error names a file of the configuration");
        fuzz::CheckRuleIsShort(error.rule);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    g_Assets = GameConfigLoader::DefaultAssetsFolder();
    for (const std::string& name : GameConfigLoader::FileNames()) {
        const std::filesystem::path path = g_Assets / GameConfigLoader::CONFIG_FOLDER / name;
        g_Shipped[name] = ReadWhole(path);
        g_Files.insert(path.string());
    }
    // The shipped files must load, or every run below would only see their errors.
    fuzz::Check(GameConfigLoader::LoadTexts(g_Shipped, g_Assets).config.has_value(), "the shipped configuration loads");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::vector<std::string> names = GameConfigLoader::FileNames();
    const std::size_t pick = data[0] % (names.size() + 1);
    const std::string text = fuzz::Text(data + 1, size - 1);

    if (pick == names.size()) {
        const std::string file = "scene/board.json";
        const SceneValuesLoad load = SceneValuesLoader::LoadText(text, file);
        fuzz::Check(load.board.has_value() == load.errors.empty(), "scene values come exactly when there is no error");
        EachNamesAFile(load.errors, {file});
        return 0;
    }

    const std::string& name = names[pick];
    const std::vector<ConfigError> own = GameConfigLoader::CheckText(name, text, name);
    EachNamesAFile(own, {name});
    // Only a file that holds its own rules gets as far as the rules across files; reading every
    // file for the rest would only slow the run.
    if (!own.empty()) return 0;
    GameConfigLoader::Texts texts = g_Shipped;
    texts[name] = text;
    const GameConfigLoad load = GameConfigLoader::LoadTexts(texts, g_Assets);
    fuzz::Check(load.config.has_value() == load.errors.empty(), "a configuration comes exactly when there is no error");
    EachNamesAFile(load.errors, g_Files);
    return 0;
}
