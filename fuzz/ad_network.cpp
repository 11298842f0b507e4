// The ad network's settings file (sdk/ad_network.json) as any text: it loads or gives errors that
// name the file, and what loads keeps every rule.
#include "FuzzSupport.h"
#include "platform/sdk/AdNetworkSettings.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Platform::Sdk;
    const std::string file = "sdk/ad_network.json";
    const AdNetworkSettingsLoad load = ParseAdNetworkSettings(fuzz::Text(data, size), file);
    fuzz::Check(load.settings.has_value() == load.errors.empty(), "settings come exactly when there is no error");
    for (const SettingsError& error : load.errors) {
        fuzz::Check(error.file == file, "every error names the file");
        fuzz::CheckRuleIsShort(error.rule);
        fuzz::Check(error.Text().rfind(file, 0) == 0, "an error's text starts with the file");
    }
    if (load.settings) fuzz::Check(CheckAdNetworkSettings(*load.settings, file).empty(), "loaded settings keep the rules");
    return 0;
}
