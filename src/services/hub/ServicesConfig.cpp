/*
 * Describes the configuration records for JSON reading and writing, orders the eCPM waterfall and
 * renders the configuration for the log. Each Get returns one shared description, pairing a
 * member's JSON name with its field; the loader and the log text both depend on these pairs.
 * GetEcpmAdsWaterfall changes the configuration on first use, since it sorts EcpmAds and fills the
 * waterfall from it. The log text works on a JSON copy, so redaction never touches the live
 * values.
 */
#include "services/hub/ServicesConfig.h"

#include <array>
#include <string_view>
#include <utility>

#include "platform/scene/Log.h"

const Records::RecordType<ZEQ::RemoteConfigData>& Records::Description<ZEQ::RemoteConfigData>::Get() {
    using T = ZEQ::RemoteConfigData;
    // Built on the first call and then shared, so the returned reference stays valid until the
    // program ends.
    static const RecordType<T> type{"RemoteConfigData",
                                    {
                                        Member("keyName", &T::keyName),
                                        Member("remoteKeyAndroid", &T::remoteKeyAndroid),
                                        Member("remoteKeyIOS", &T::remoteKeyIOS),
                                        Member("testValue", &T::testValue),
                                    }};
    return type;
}

const Records::RecordType<ZEQ::ServicesConfig::PlatformConfig>&
Records::Description<ZEQ::ServicesConfig::PlatformConfig>::Get() {
    using T = ZEQ::ServicesConfig::PlatformConfig;
    static const RecordType<T> type{"PlatformConfig",
                                    {Member("androidID", &T::androidID), Member("iosID", &T::iosID)}};
    return type;
}

const Records::RecordType<ZEQ::ServicesConfig>& Records::Description<ZEQ::ServicesConfig>::Get() {
    using T = ZEQ::ServicesConfig;
    // The quoted names are what the file's members are matched by. Changing one changes the file
    // format, and for the members that Redact looks for it also changes what the log hides.
    static const RecordType<T> type{"ServicesConfig",
                                    {
                                        Member("bundleVersion", &T::bundleVersion),
                                        Member("abTestConfigs", &T::abTestConfigs),
                                        Member("IsTestNoAnalytic", &T::IsTestNoAnalytic),
                                        Member("dailyMissionConfigs", &T::dailyMissionConfigs),
                                        Member("IsNoAds", &T::IsNoAds),
                                        Member("IsEditorAdsLoaded", &T::IsEditorAdsLoaded),
                                        Member("AppodealConfig", &T::AppodealConfig),
                                        Member("EcpmAds", &T::EcpmAds),
                                        Member("EcpmAdsWaterfall", &T::EcpmAdsWaterfall),
                                        Member("ApplovinConfig", &T::ApplovinConfig),
                                        Member("IronSourceConfig", &T::IronSourceConfig),
                                        Member("kochavaConfig", &T::kochavaConfig),
                                        Member("remoteConfigs", &T::remoteConfigs),
                                        Member("GDPR_KEY", &T::GDPR_KEY),
                                        Member("secondAppID", &T::secondAppID),
                                        Member("secretKey", &T::secretKey),
                                        Member("IsLoginOldNick", &T::IsLoginOldNick),
                                        Member("isTestRemoteConfig", &T::isTestRemoteConfig),
                                    }};
    return type;
}

namespace ZEQ {

namespace {

// Compared with the whole member name, case included, at any depth of the JSON. A renamed key
// field must be renamed here too, or its value reaches the log.
constexpr std::array<std::string_view, 2> SECRET_MEMBERS = {"appID", "secretKey"};

void Redact(Records::Json& json) {
    if (json.is_array()) {
        for (auto& item : json) Redact(item);
    } else if (json.is_object()) {
        for (auto it = json.begin(); it != json.end(); ++it) {
            bool secret = false;
            for (auto name : SECRET_MEMBERS) secret = secret || it.key() == name;
            // An empty string is left as it is, so the log still shows that a key is not set. A
            // value under a secret name that is not a string is searched like any other member.
            if (secret && it.value().is_string() && !it.value().get<std::string>().empty()) {
                it.value() = "***";
            } else {
                Redact(it.value());
            }
        }
    }
}

}  // namespace

std::vector<EcpmAdConfig>& ServicesConfig::GetEcpmAdsWaterfall() {
    if (!EcpmAdsWaterfall.empty()) {
        for (std::size_t i = 1; i < EcpmAdsWaterfall.size(); ++i) {
            // Only a strict rise counts: 5, 5, 3 passes, while 5, 3, 4 warns about entry 2.
            // Comparisons with a NaN are false, so one passes unnoticed here.
            if (!(EcpmAdsWaterfall[i - 1].Ecpm < EcpmAdsWaterfall[i].Ecpm)) continue;
            Engine::Log::Warning("ServicesConfig: EcpmAdsWaterfall is not in descending eCPM order (entry " +
                                 std::to_string(i) + " is higher than the one before); it is used as it stands");
            // One warning is enough, however many entries are out of place.
            break;
        }
        return EcpmAdsWaterfall;
    }
    // Written as i + 1 < size because size - 1 would wrap round on an empty list. Each pass brings
    // the highest remaining eCPM to place i: 1, 3, 2 becomes 3, 1, 2 and then 3, 2, 1.
    for (std::size_t i = 0; i + 1 < EcpmAds.size(); ++i)
        for (std::size_t j = i + 1; j < EcpmAds.size(); ++j)
            if (EcpmAds[i].Ecpm < EcpmAds[j].Ecpm) std::swap(EcpmAds[i], EcpmAds[j]);
    // The two fields hold the same order from now on.
    EcpmAdsWaterfall = EcpmAds;
    // A reference to the member, so changes by the caller stay in the configuration. Later calls
    // find the waterfall filled and skip the sort.
    return EcpmAdsWaterfall;
}

std::string ServicesConfigLogText(const ServicesConfig& config) {
    Records::Json json = Records::ToJsonValue(config);
    Redact(json);
    return json.dump();
}

}  // namespace ZEQ
