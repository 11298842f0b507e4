/*
 * Turns settings text into either a complete settings value or a list of errors. Load and LoadText
 * both go through Finish, which parses the text, fills the record over its defaults and only then
 * runs Check. Load adds the spreadsheet settings and joins both error lists, so one call reports
 * the problems of both files.
 */
#include "devtools/DevToolsSettings.h"

#include "platform/json/ConfigJson.h"

void DevToolsSettingsLoader::Check(const DevToolsSettings& s, ConfigErrors& errors) {
    // Tested in its normalised form, so a password of blanks alone counts as empty too.
    if (ZEQModules::NormalisePassword(s.password).empty())
        errors.Fail("password", "is empty: the panel needs a password outside the editor");
    if (s.maxSetLevel < 1)
        errors.Fail("maxSetLevel", "is " + std::to_string(s.maxSetLevel) + ": the highest level number is 1 or more");
}

namespace {

DevToolsSettingsLoad Finish(const std::optional<std::string>& text, ConfigErrors& errors) {
    DevToolsSettingsLoad out;
    DevToolsSettings settings;
    if (text)
        if (auto json = ConfigJson::ReadText(*text, errors))
            if (ConfigJson::ReadRecord(*json, settings, errors)) DevToolsSettingsLoader::Check(settings, errors);
    out.errors = errors.Take();
    if (out.errors.empty()) out.settings = settings;
    return out;
}

}  // namespace

DevToolsSettingsLoad DevToolsSettingsLoader::Load(const std::filesystem::path& assetsFolder) {
    const auto path = assetsFolder / FOLDER / SETTINGS_FILE;
    ConfigErrors errors(path.string());
    DevToolsSettingsLoad load = Finish(ConfigJson::ReadFileText(path, errors), errors);
    GoogleSheetSettingsLoad sheet = GoogleSheetSettingsLoader::Load(assetsFolder);
    for (auto& e : sheet.errors) load.errors.push_back(std::move(e));
    if (!load.errors.empty()) {
        // Finish may have succeeded where the spreadsheet file failed; the reset keeps settings
        // present exactly when errors is empty.
        load.settings.reset();
    } else {
        load.settings->sheet = *sheet.settings;
    }
    return load;
}

DevToolsSettingsLoad DevToolsSettingsLoader::LoadText(std::string_view text, const std::string& file) {
    ConfigErrors errors(file);
    return Finish(std::string(text), errors);
}
