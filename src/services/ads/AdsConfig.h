#pragma once
// Application key and unit ids of an advertisement SDK, per platform, as authored in the
// services configuration.

#include <string>

#include "platform/json/RecordFields.h"
#include "platform/scene/RunSettings.h"

namespace ZEQ {

struct AdsPlatformConfig {
    std::string appID;  // application or SDK key
    std::string interstitialID;
    std::string bannerID;
    std::string rewardID;
};

struct AdsConfig {
    AdsPlatformConfig android;
    AdsPlatformConfig ios;

    // The entry of the running platform: android on Android, ios otherwise.
    AdsPlatformConfig& ForPlatform(Engine::RuntimePlatform platform) {
        return platform == Engine::RuntimePlatform::Android ? android : ios;
    }
    const AdsPlatformConfig& ForPlatform(Engine::RuntimePlatform platform) const {
        return platform == Engine::RuntimePlatform::Android ? android : ios;
    }
};

}  // namespace ZEQ

template <>
struct Records::Description<ZEQ::AdsPlatformConfig> {
    static const RecordType<ZEQ::AdsPlatformConfig>& Get();
};

template <>
struct Records::Description<ZEQ::AdsConfig> {
    static const RecordType<ZEQ::AdsConfig>& Get();
};
