#include "services/hub/ServicesConfigLoader.h"

#include "platform/json/ConfigJson.h"
#include "services/ads/EcpmAdsModule.h"

#include <cmath>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

namespace ZEQ {

namespace {

std::string Index(const std::string& path, std::size_t i) { return path + "[" + std::to_string(i) + "]"; }

bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t\r\n\f\v") == std::string::npos; }

}  // namespace

std::filesystem::path ServicesConfigLoader::FilePath(const std::filesystem::path& assetsFolder) {
    return assetsFolder / CONFIG_FOLDER / FILE_NAME;
}

ServicesConfigLoad ServicesConfigLoader::Load(const std::filesystem::path& assetsFolder) {
    return LoadFile(FilePath(assetsFolder));
}

ServicesConfigLoad ServicesConfigLoader::LoadFile(const std::filesystem::path& file) {
    ServicesConfigLoad result;
    ConfigErrors errors(file.string());
    auto config = std::make_shared<ServicesConfig>();
    // The rules run only on a record read cleanly, so a field left out is not reported twice.
    if (auto json = ConfigJson::ReadFile(file, errors); json && ConfigJson::ReadRecord(*json, *config, errors)) {
        result.errors = errors.Take();
        Check(*config, file.string(), result.errors);
    } else {
        result.errors = errors.Take();
    }
    if (result.errors.empty()) result.config = std::move(config);
    return result;
}

void ServicesConfigLoader::Check(const ServicesConfig& config, const std::string& file,
                                 std::vector<ServicesConfigError>& out) {
    ConfigErrors errors(file);
    if (!config.IsNoAds) {
        const std::pair<const char*, const AdsPlatformConfig*> platforms[] = {
            {"android", &config.ApplovinConfig.android}, {"ios", &config.ApplovinConfig.ios}};
        for (const auto& [platform, ids] : platforms) {
            const std::pair<const char*, const std::string*> fields[] = {{"appID", &ids->appID},
                                                                         {"bannerID", &ids->bannerID},
                                                                         {"interstitialID", &ids->interstitialID},
                                                                         {"rewardID", &ids->rewardID}};
            for (const auto& [name, value] : fields)
                if (IsBlank(*value))
                    errors.Fail(std::string("ApplovinConfig.") + platform + "." + name,
                                "is empty; with advertisements on (IsNoAds false) the mediation SDK needs its "
                                "application key and every unit id");
        }
    }
    for (std::size_t i = 0; i < config.abTestConfigs.size(); ++i) {
        const ABTestConfig& test = config.abTestConfigs[i];
        const auto groups = test.ListEventsAB.size();
        if (!test.IsForceValue || (test.ForceValue >= 0 && static_cast<std::size_t>(test.ForceValue) < groups)) continue;
        errors.Fail(Index("abTestConfigs", i) + ".ForceValue",
                    "is " + std::to_string(test.ForceValue) + "; with IsForceValue it must name a group of the test" +
                        (groups == 0 ? std::string(", which has none")
                                     : " (0 to " + std::to_string(groups - 1) + ")"));
    }
    // The waterfall orders by eCPM and compares it with the default's 0: a negative promise of
    // revenue is a typing error, and one that is not a number would never be ordered.
    const std::pair<const char*, const std::vector<EcpmAdConfig>*> waterfalls[] = {
        {"EcpmAds", &config.EcpmAds}, {"EcpmAdsWaterfall", &config.EcpmAdsWaterfall}};
    for (const auto& [name, units] : waterfalls)
        for (std::size_t i = 0; i < units->size(); ++i)
            if (!((*units)[i].Ecpm >= 0.0) || !std::isfinite((*units)[i].Ecpm))
                errors.Fail(Index(name, i) + ".Ecpm", "is " + EcpmText((*units)[i].Ecpm) + "; it must be a number of 0 or more");
    for (auto& e : errors.Take()) out.push_back(std::move(e));
}

}  // namespace ZEQ
