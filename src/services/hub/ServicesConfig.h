#pragma once
// The services configuration asset, read from assets/config/services_config.json at start-up
// (ServicesConfigLoader) and handed to the hub. Fields in declaration order, which is also the
// order of the file's members.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/json/RecordFields.h"
#include "services/abtest/ABTestConfig.h"
#include "services/ads/AdsConfig.h"
#include "services/ads/EcpmAdConfig.h"
#include "services/placeholders/DailyMissionConfig.h"

namespace ZEQ {

// Declared for remote configuration; nothing reads it.
struct RemoteConfigData {
    std::string keyName;
    std::string remoteKeyAndroid;
    std::string remoteKeyIOS;
    std::string testValue;
};

struct ServicesConfig {
    // An application id per platform; the one of the running platform is used.
    struct PlatformConfig {
        std::string androidID;
        std::string iosID;
    };

    std::int32_t bundleVersion = 0;            // version code handed to every AB-test set-up
    std::vector<ABTestConfig> abTestConfigs;   // set up at initialisation, in this order
    bool IsTestNoAnalytic = false;             // the logging analytics mock instead of the real modules
    std::vector<DailyMissionConfig> dailyMissionConfigs;  // read by nothing
    bool IsNoAds = false;            // interstitial and rewarded requests complete without an ad
    bool IsEditorAdsLoaded = false;  // whether the advertisement mock reports ads as loaded
    AdsConfig AppodealConfig;        // read by nothing
    std::vector<EcpmAdConfig> EcpmAds;           // units with their eCPM, source of the waterfall
    std::vector<EcpmAdConfig> EcpmAdsWaterfall;  // the same units by descending eCPM
    AdsConfig ApplovinConfig;        // application key and unit ids of the mediation SDK
    AdsConfig IronSourceConfig;      // read by nothing
    PlatformConfig kochavaConfig;    // attribution SDK application ids
    std::vector<RemoteConfigData> remoteConfigs;  // read by nothing
    std::string GDPR_KEY = "Gdpr";   // read by nothing
    // Further settings nothing reads.
    std::string secondAppID;
    std::string secretKey;  // never logged
    bool IsLoginOldNick = false;
    bool isTestRemoteConfig = false;

    // The waterfall's units by descending eCPM. A non-empty EcpmAdsWaterfall is taken as ordered
    // and returned as it stands (with a warning when it is not). Otherwise EcpmAds is sorted in
    // place by an exchange sort (not stable: equal eCPMs may change places; a NaN never moves)
    // and EcpmAdsWaterfall becomes a copy of it. No units at all: an empty waterfall.
    std::vector<EcpmAdConfig>& GetEcpmAdsWaterfall();
};

// The configuration as one line of JSON for the log, with every application key and secret
// replaced by "***" when set.
std::string ServicesConfigLogText(const ServicesConfig& config);

}  // namespace ZEQ

template <>
struct Records::Description<ZEQ::RemoteConfigData> {
    static const RecordType<ZEQ::RemoteConfigData>& Get();
};

template <>
struct Records::Description<ZEQ::ServicesConfig::PlatformConfig> {
    static const RecordType<ZEQ::ServicesConfig::PlatformConfig>& Get();
};

template <>
struct Records::Description<ZEQ::ServicesConfig> {
    static const RecordType<ZEQ::ServicesConfig>& Get();
};
