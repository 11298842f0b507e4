#pragma once
// The developer tools' settings, from devtools/cheat_code.json of an assets folder:
//   password     what opens the cheat panel outside the editor; compared trimmed and
//                lower-cased; empty is refused. Never written to the log or an error.
//   maxSetLevel  the highest level number "Set Level" takes (1 or more)
// Load also reads the spreadsheet import's settings from devtools/google_sheet.json into `sheet`
// (GoogleSheetSettings.h); LoadText reads the one file's text and leaves `sheet` as it is.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devtools/CheatCode.h"
#include "devtools/CheatCodeController.h"
#include "devtools/sheets/GoogleSheetSettings.h"
#include "platform/json/ConfigError.h"
#include "platform/json/RecordFields.h"

struct DevToolsSettings {
    std::string password = ZEQModules::CheatCodeSettings::DEFAULT_PASSWORD;
    std::int32_t maxSetLevel = ZEQModules::CheatCodeController::DEFAULT_MAX_SET_LEVEL;
    GoogleSheetSettings sheet;  // a file of its own, not a field of cheat_code.json
};

template <>
struct Records::Description<DevToolsSettings> {
    static const RecordType<DevToolsSettings>& Get() {
        static const RecordType<DevToolsSettings> type{
            "DevToolsSettings",
            {
                Member("password", &DevToolsSettings::password),
                Member("maxSetLevel", &DevToolsSettings::maxSetLevel),
            }};
        return type;
    }
};

struct DevToolsSettingsLoad {
    std::optional<DevToolsSettings> settings;  // present exactly when errors is empty
    std::vector<ConfigError> errors;
};

class DevToolsSettingsLoader {
public:
    static constexpr const char* FOLDER = "devtools";
    static constexpr const char* SETTINGS_FILE = "cheat_code.json";

    static DevToolsSettingsLoad Load(const std::filesystem::path& assetsFolder);
    static DevToolsSettingsLoad LoadText(std::string_view text, const std::string& file);
    static void Check(const DevToolsSettings& settings, ConfigErrors& errors);
};
