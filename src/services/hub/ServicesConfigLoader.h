#pragma once
// Reads the services configuration from config/services_config.json of an assets folder and
// checks it, so a bad file stops the program at start-up with messages naming the file, the
// field and the rule, the way the game's own configuration files do:
//
//   - the file holds one JSON object (at most 4 MiB, nested at most 64 levels), with no member
//     written twice;
//   - every field of the record is written out and nothing else, in the letter case of the
//     field's name; values have the field's type;
//   - every AB test holds the rules its service checks at set-up: a key name, unique among the
//     tests; a name for every group, unique within the test; one weight per group, none below 0
//     and not all 0; with IsForceValue, a forced group of its own;
//   - for the eCPM waterfall, every unit's Ecpm is a number of 0 or more.
//
// A broken AB test is an error like any other, except inside the authoring editor: there each of
// its errors is logged and the test is left out of the configuration (it reads as never set up),
// so one test being authored does not stop the others from running.
//
// The mediation ids are not checked here: only the running platform's are used, and with them
// blank the game runs without advertisements (the ads module says so in the log).

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/ConfigError.h"
#include "services/hub/ServicesConfig.h"

namespace ZEQ {

// The same errors as every configuration file gives: file, field path and rule.
using ServicesConfigError = ConfigError;

struct ServicesConfigLoad {
    std::shared_ptr<ServicesConfig> config;  // present exactly when errors is empty
    std::vector<ServicesConfigError> errors;
    std::vector<ServicesConfigError> ignored;  // editor only: the logged errors of the tests left out
};

class ServicesConfigLoader {
public:
    static constexpr const char* CONFIG_FOLDER = "config";
    static constexpr const char* FILE_NAME = "services_config.json";

    // <assets>/config/services_config.json, and the load of that file. `waterfall`: the run
    // composes the eCPM waterfall, the one reader of EcpmAds and EcpmAdsWaterfall. Without it a
    // unit that breaks the eCPM rule is logged as a warning and its list left empty.
    static std::filesystem::path FilePath(const std::filesystem::path& assetsFolder);
    static ServicesConfigLoad Load(const std::filesystem::path& assetsFolder, bool waterfall = true);
    // Reads, checks the shape, then Check; a missing or unreadable file is an error naming it.
    static ServicesConfigLoad LoadFile(const std::filesystem::path& file, bool waterfall = true);
    // The same from the file's text; `file` names the file in the errors.
    static ServicesConfigLoad LoadText(std::string_view text, const std::string& file, bool waterfall = true);
    // The rules beyond the file's shape; one error per broken rule.
    static void Check(const ServicesConfig& config, const std::string& file, std::vector<ServicesConfigError>& errors);
    // The AB-test rules alone, for the test at `index` of abTestConfigs (the tests before it
    // decide whether its key name is taken); one error per broken rule.
    static void CheckAbTest(const ServicesConfig& config, std::size_t index, const std::string& file,
                            std::vector<ServicesConfigError>& errors);
};

}  // namespace ZEQ
