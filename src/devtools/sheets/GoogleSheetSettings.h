#pragma once
// The spreadsheet import's settings, from devtools/google_sheet.json of an assets folder:
//   documentBaseUrl  the spreadsheet service's document base address: the export address is
//                    this, the document id and "/export?format=csv"; http(s) only
//   testUrl          the spreadsheet page the loader's test download fetches; may be empty

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devtools/sheets/GoogleSheetToCSV.h"
#include "platform/json/ConfigError.h"
#include "platform/json/RecordFields.h"

struct GoogleSheetSettings {
    std::string documentBaseUrl = ZEQModules::GoogleSheetToCSV::DEFAULT_DOCUMENT_BASE;
    std::string testUrl;
};

template <>
struct Records::Description<GoogleSheetSettings> {
    static const RecordType<GoogleSheetSettings>& Get() {
        static const RecordType<GoogleSheetSettings> type{
            "GoogleSheetSettings",
            {
                Member("documentBaseUrl", &GoogleSheetSettings::documentBaseUrl),
                Member("testUrl", &GoogleSheetSettings::testUrl),
            }};
        return type;
    }
};

struct GoogleSheetSettingsLoad {
    std::optional<GoogleSheetSettings> settings;  // present exactly when errors is empty
    std::vector<ConfigError> errors;
};

class GoogleSheetSettingsLoader {
public:
    static constexpr const char* FOLDER = "devtools";
    static constexpr const char* SETTINGS_FILE = "google_sheet.json";

    static GoogleSheetSettingsLoad Load(const std::filesystem::path& assetsFolder);
    static GoogleSheetSettingsLoad LoadText(std::string_view text, const std::string& file);
};
