#pragma once
// Reads the services configuration from config/services_config.json of an assets folder and
// checks it, so a bad file stops the program at start-up with messages naming the file, the
// field and the rule, the way the game's own configuration files do:
//
//   - the file holds one JSON object (at most 4 MiB), with no member written twice;
//   - every field of the record is written out and nothing else, in the letter case of the
//     field's name; values have the field's type;
//   - with advertisements on (IsNoAds false) the mediation SDK's application key and its
//     banner, interstitial and rewarded unit ids are set, for Android and for iOS;
//   - an AB test with IsForceValue forces one of its own groups.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/json/ConfigError.h"
#include "services/hub/ServicesConfig.h"

namespace ZEQ {

// The same errors as every configuration file gives: file, field path and rule.
using ServicesConfigError = ConfigError;

struct ServicesConfigLoad {
    std::shared_ptr<ServicesConfig> config;  // present exactly when errors is empty
    std::vector<ServicesConfigError> errors;
};

class ServicesConfigLoader {
public:
    static constexpr const char* CONFIG_FOLDER = "config";
    static constexpr const char* FILE_NAME = "services_config.json";

    // <assets>/config/services_config.json, and the load of that file.
    static std::filesystem::path FilePath(const std::filesystem::path& assetsFolder);
    static ServicesConfigLoad Load(const std::filesystem::path& assetsFolder);
    // Reads, checks the shape, then Check; a missing or unreadable file is an error naming it.
    static ServicesConfigLoad LoadFile(const std::filesystem::path& file);
    // The rules beyond the file's shape; one error per broken rule.
    static void Check(const ServicesConfig& config, const std::string& file, std::vector<ServicesConfigError>& errors);
};

}  // namespace ZEQ
