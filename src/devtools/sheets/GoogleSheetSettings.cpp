/*
 * Turns the settings JSON, read from an assets folder or handed in as text, into a checked
 * GoogleSheetSettings. Both loaders end in Finish, which passes one ConfigErrors through parsing,
 * field reading and the address checks, so the caller gets either settings or the list of errors.
 */
#include "devtools/sheets/GoogleSheetSettings.h"

#include "platform/http/Url.h"
#include "platform/json/ConfigJson.h"

namespace {

void Check(const GoogleSheetSettings& s, ConfigErrors& errors) {
    if (!Platform::Http::IsFetchableUrl(s.documentBaseUrl))
        errors.Fail("documentBaseUrl", "is not an http:// or https:// address");
    if (!s.testUrl.empty() && !Platform::Http::IsFetchableUrl(s.testUrl))
        errors.Fail("testUrl", "is neither empty nor an http:// or https:// address");
}

GoogleSheetSettingsLoad Finish(const std::optional<std::string>& text, ConfigErrors& errors) {
    GoogleSheetSettingsLoad out;
    GoogleSheetSettings settings;
    // The address checks run only once ReadRecord has succeeded, since until then the settings may
    // still hold their defaults.
    if (text)
        if (auto json = ConfigJson::ReadText(*text, errors))
            if (ConfigJson::ReadRecord(*json, settings, errors)) Check(settings, errors);
    out.errors = errors.Take();
    if (out.errors.empty()) out.settings = settings;
    return out;
}

}  // namespace

GoogleSheetSettingsLoad GoogleSheetSettingsLoader::Load(const std::filesystem::path& assetsFolder) {
    const auto path = assetsFolder / FOLDER / SETTINGS_FILE;
    ConfigErrors errors(path.string());
    return Finish(ConfigJson::ReadFileText(path, errors), errors);
}

GoogleSheetSettingsLoad GoogleSheetSettingsLoader::LoadText(std::string_view text, const std::string& file) {
    ConfigErrors errors(file);
    return Finish(std::string(text), errors);
}
