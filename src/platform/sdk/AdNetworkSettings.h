#pragma once
// Settings of the local ad network behind the ad mediation stand-in, read from the asset
// sdk/ad_network.json of the assets folder. Every field is required but the last three; the rules:
//
//   fillRate                        number, 0..1: the chance that a load is filled
//   loadLatencySeconds              number, 0 or more: real seconds from a load to its answer
//   rewardWatchSeconds              number, above 0: how long a rewarded ad plays before it rewards
//   interstitialCloseDelaySeconds   number, 0 or more: when an interstitial's close button appears
//   bannerHeightPhoneDp             whole number, 1..250: banner height on a phone (dp)
//   bannerHeightTabletDp            whole number, 1..250: banner height on a tablet (dp)
//   consentDialogState              0 to 3: what the SDK says about consent where the player is
//                                   (0 not known, 1 consent applies, 2 it does not apply, 3 a
//                                   state of a newer SDK that the game treats as "does not apply")
//   ecpm                            number, 0 or more: made-up revenue per thousand impressions (USD)
//   sdkStartLatencySeconds          number, 0 or more, default 0: real seconds from a start-up
//                                   request to the SDK's initialised notification
//   sdkNeverStarts                  true or false, default false: the SDK never reports its start
//   units                           optional object, ad unit id to that unit's own settings:
//                                   {"fillRate", "loadLatencySeconds"}, each optional with the rule
//                                   above; a unit not listed, or a field left out, takes the
//                                   network's value. The eCPM waterfall's units use it to behave
//                                   as networks of their own.
//
// A file that breaks a rule is refused with one error per broken rule, each naming the file,
// the field and the rule; an unknown field is an error too, so a misspelt name is not ignored.
// The file is read as every configuration file is (size cap, nesting limit, no member twice).

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/ConfigError.h"

namespace Platform::Sdk {

// One ad unit's own fill rate and latency; an absent value is the network's.
struct AdUnitSettings {
    std::optional<double> fillRate;
    std::optional<double> loadLatencySeconds;

    bool operator==(const AdUnitSettings&) const = default;
};

struct AdNetworkSettings {
    static constexpr const char* ASSET_PATH = "sdk/ad_network.json";  // inside the assets folder

    double fillRate = 0.9;
    double loadLatencySeconds = 1.0;
    double rewardWatchSeconds = 5.0;
    double interstitialCloseDelaySeconds = 2.0;
    int bannerHeightPhoneDp = 50;
    int bannerHeightTabletDp = 90;
    int consentDialogState = 2;
    double ecpm = 4.0;
    double sdkStartLatencySeconds = 0.0;
    bool sdkNeverStarts = false;
    std::map<std::string, AdUnitSettings> units;  // by ad unit id

    double FillRateOf(const std::string& adUnitId) const;
    double LoadLatencyOf(const std::string& adUnitId) const;

    bool operator==(const AdNetworkSettings&) const = default;
};

// The file as given to the loader, the field (empty when the whole file is meant) and the rule.
using SettingsError = ConfigError;

struct AdNetworkSettingsLoad {
    std::optional<AdNetworkSettings> settings;  // present exactly when errors is empty
    std::vector<SettingsError> errors;
};

// assetsFolder/sdk/ad_network.json.
AdNetworkSettingsLoad LoadAdNetworkSettings(const std::filesystem::path& assetsFolder);
AdNetworkSettingsLoad LoadAdNetworkSettingsFile(const std::filesystem::path& file);
// The text of a settings file; fileName only labels the errors.
AdNetworkSettingsLoad ParseAdNetworkSettings(std::string_view text, const std::string& fileName);
// The rules above for settings made in code; fileName labels the errors.
std::vector<SettingsError> CheckAdNetworkSettings(const AdNetworkSettings& settings,
                                                  const std::string& fileName);

}  // namespace Platform::Sdk
