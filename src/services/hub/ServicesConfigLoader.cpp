/*
 * Turns the text of the services configuration into a checked ServicesConfig or a list of errors.
 * Load, LoadFile and LoadText all end in Finish, which parses the text, reads the record, runs
 * Check and, in the editor, goes through the AB tests again one at a time to drop the broken ones.
 * Check and CheckAbTest append to the caller's list and go on after a fault, so one run reports
 * several together. The field path of an error doubles as data: Finish and its helpers pick errors
 * by the path's prefix, so the paths and the prefixes must change together.
 */
#include "services/hub/ServicesConfigLoader.h"

#include "platform/json/ConfigJson.h"
#include "platform/scene/Log.h"
#include "platform/scene/RunSettings.h"
#include "services/ads/EcpmAdsModule.h"

#include <cmath>
#include <cstdint>
#include <optional>

namespace ZEQ {

namespace {

std::string Index(const std::string& path, std::size_t i) { return path + "[" + std::to_string(i) + "]"; }

// True for an empty text as well as for white space alone, since the search then finds nothing.
bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t\r\n\f\v") == std::string::npos; }

// rfind from position 0 can match only at the start, so it works as a starts-with test. The
// bracket belongs to the prefix: "EcpmAdsWaterfall[0].Ecpm" must match the second test and not the
// first.
bool IsWaterfallRule(const ServicesConfigError& e) {
    return e.field.rfind("EcpmAds[", 0) == 0 || e.field.rfind("EcpmAdsWaterfall[", 0) == 0;
}

// Without the waterfall nothing reads its units: a broken one is logged, and its list emptied so
// that nothing could.
void IgnoreWaterfallUnits(ServicesConfig& config, std::vector<ServicesConfigError>& errors) {
    for (const ServicesConfigError& e : errors) {
        if (!IsWaterfallRule(e)) continue;
        const bool ordered = e.field.rfind("EcpmAdsWaterfall[", 0) == 0;
        Engine::Log::Warning(e.Text() + "; " + (ordered ? "EcpmAdsWaterfall" : "EcpmAds") +
                             " is ignored, as only the eCPM waterfall (--ads waterfall) reads it");
        (ordered ? config.EcpmAdsWaterfall : config.EcpmAds).clear();
    }
    // Removed only after the loop has logged them. What stays are the AB-test errors, which still
    // count.
    std::erase_if(errors, IsWaterfallRule);
}

// A step that fails returns its errors without a configuration. An absent text means that the file
// could not be read, and the reason is then in errors already.
ServicesConfigLoad Finish(const std::optional<std::string>& text, const std::string& file, ConfigErrors& errors,
                          bool waterfall) {
    ServicesConfigLoad result;
    auto config = std::make_shared<ServicesConfig>();
    // The rules run only on a record read cleanly, so a field left out is not reported twice.
    std::optional<Records::Json> json;
    if (text) json = ConfigJson::ReadText(*text, errors);
    if (!json || !ConfigJson::ReadRecord(*json, *config, errors)) {
        result.errors = errors.Take();
        return result;
    }
    result.errors = errors.Take();
    std::vector<ServicesConfigError> checked;
    ServicesConfigLoader::Check(*config, file, checked);
    // Has to come before the errors are copied to the result; after that the waterfall errors
    // would withhold the configuration.
    if (!waterfall) IgnoreWaterfallUnits(*config, checked);
    for (auto& e : checked) result.errors.push_back(std::move(e));

    if (Engine::Application::IsEditor()) {
        // Each test on its own, against the tests kept before it, as its service sets them up.
        ServicesConfig kept = *config;
        kept.abTestConfigs.clear();
        // With tests A, B (broken) and C, A is kept, B is checked against A and dropped, and C is
        // checked against A alone, at index 1. C may therefore use a key name that only B had.
        for (std::size_t i = 0; i < config->abTestConfigs.size(); ++i) {
            ServicesConfig upTo = kept;
            upTo.abTestConfigs.push_back(config->abTestConfigs[i]);
            std::vector<ServicesConfigError> faults;
            ServicesConfigLoader::CheckAbTest(upTo, upTo.abTestConfigs.size() - 1, file, faults);
            if (faults.empty()) {
                kept.abTestConfigs.push_back(config->abTestConfigs[i]);
                continue;
            }
            for (auto& fault : faults) {
                // Cited by the test's place in the file, not in the list that is kept.
                const std::string place = Index("abTestConfigs", upTo.abTestConfigs.size() - 1);
                // In the example above C's faults say abTestConfigs[1] while the file has C at
                // [2]. Only that prefix is swapped; the rest of the path, such as ".KeyName",
                // stays.
                if (fault.field.rfind(place, 0) == 0) fault.field = Index("abTestConfigs", i) + fault.field.substr(place.size());
                Engine::Log::Error(fault.Text() + " (the test is ignored in the editor)");
                result.ignored.push_back(std::move(fault));
            }
        }
        // Only the test rules are forgiven; the rest of Check holds everywhere.
        std::erase_if(result.errors, [](const ServicesConfigError& e) { return e.field.rfind("abTestConfigs[", 0) == 0; });
        // The tests that passed keep the order of the file, which is the order the hub sets them
        // up in.
        config->abTestConfigs = std::move(kept.abTestConfigs);
    }
    // In the editor, a file whose only faults are in its tests still gets its configuration here.
    if (result.errors.empty()) result.config = std::move(config);
    return result;
}

}  // namespace

std::filesystem::path ServicesConfigLoader::FilePath(const std::filesystem::path& assetsFolder) {
    return assetsFolder / CONFIG_FOLDER / FILE_NAME;
}

ServicesConfigLoad ServicesConfigLoader::Load(const std::filesystem::path& assetsFolder, bool waterfall) {
    return LoadFile(FilePath(assetsFolder), waterfall);
}

ServicesConfigLoad ServicesConfigLoader::LoadFile(const std::filesystem::path& file, bool waterfall) {
    ConfigErrors errors(file.string());
    const auto text = ConfigJson::ReadFileText(file, errors);
    return Finish(text, file.string(), errors, waterfall);
}

// The text is present here even when it is empty, so an empty one goes to the parser and does not
// count as a failed read.
ServicesConfigLoad ServicesConfigLoader::LoadText(std::string_view text, const std::string& file, bool waterfall) {
    ConfigErrors errors(file);
    return Finish(std::string(text), file, errors, waterfall);
}

// index must be below the number of tests, as the element is taken without a check.
void ServicesConfigLoader::CheckAbTest(const ServicesConfig& config, std::size_t index, const std::string& file,
                                       std::vector<ServicesConfigError>& out) {
    ConfigErrors errors(file);
    const ABTestConfig& test = config.abTestConfigs[index];
    const std::string at = Index("abTestConfigs", index);
    if (IsBlank(test.KeyName)) errors.Fail(at + ".KeyName", "is empty; a test needs a name (its storage key and event name)");
    // Only earlier tests are compared and the first match ends the search: of three equal names
    // the second and the third give one error each, both naming the first. A blank name has had
    // its own error.
    for (std::size_t j = 0; j < index && !IsBlank(test.KeyName); ++j)
        if (config.abTestConfigs[j].KeyName == test.KeyName) {
            errors.Fail(at + ".KeyName", "is the key name of " + Index("abTestConfigs", j) + " too; key names are unique");
            break;
        }
    const auto& groups = test.ListEventsAB;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const std::string where = Index(at + ".ListEventsAB", g);
        if (IsBlank(groups[g])) {
            errors.Fail(where, "is empty; every group needs a name (the name analytics receives)");
            continue;
        }
        // A blank name never gets here, so two blank groups give two "is empty" errors and no
        // duplicate.
        for (std::size_t h = 0; h < g; ++h)
            if (groups[h] == groups[g]) {
                errors.Fail(where, "is the name of group " + std::to_string(h) + " too; group names are unique in a test");
                break;
            }
    }
    const auto& weights = test.ListRandomRatio;
    if (weights.size() != groups.size())
        errors.Fail(at + ".ListRandomRatio", "holds " + std::to_string(weights.size()) + " weights for " +
                                                 std::to_string(groups.size()) + " groups; one weight per group");
    // Summed wide: weights near the 32-bit limit must not overflow into a false "sum is 0".
    std::int64_t sum = 0;
    bool negative = false;
    for (std::size_t w = 0; w < weights.size(); ++w) {
        if (weights[w] < 0) {
            errors.Fail(Index(at + ".ListRandomRatio", w),
                        "is " + std::to_string(weights[w]) + "; a weight is 0 or more (a group's share of the draw)");
            negative = true;
        }
        sum += weights[w];
    }
    // A negative weight has its error already, so weights of 1 and -1 are not reported a second
    // time for their sum. An empty list sums to 0 too: a test without weights fails here even if
    // it has no groups either.
    if (sum == 0 && !negative)
        errors.Fail(at + ".ListRandomRatio", "the weights sum to 0; at least one group needs a weight above 0");
    // The sign is tested before the cast, which would turn a negative number into a huge one. With
    // 3 groups, 0 to 2 pass; without groups nothing does. ForceValue is not looked at while
    // IsForceValue is off.
    if (test.IsForceValue && (test.ForceValue < 0 || static_cast<std::size_t>(test.ForceValue) >= groups.size()))
        errors.Fail(at + ".ForceValue",
                    "is " + std::to_string(test.ForceValue) + "; with IsForceValue it must name a group of the test" +
                        (groups.empty() ? std::string(", which has none")
                                        : " (0 to " + std::to_string(groups.size() - 1) + ")"));
    for (auto& e : errors.Take()) out.push_back(std::move(e));
}

void ServicesConfigLoader::Check(const ServicesConfig& config, const std::string& file,
                                 std::vector<ServicesConfigError>& out) {
    for (std::size_t i = 0; i < config.abTestConfigs.size(); ++i) CheckAbTest(config, i, file, out);
    ConfigErrors errors(file);
    // The waterfall orders by eCPM and compares it with the default's 0: a negative promise of
    // revenue is a typing error, and one that is not a number would never be ordered.
    const std::pair<const char*, const std::vector<EcpmAdConfig>*> waterfalls[] = {
        {"EcpmAds", &config.EcpmAds}, {"EcpmAdsWaterfall", &config.EcpmAdsWaterfall}};
    // The negated >= is deliberate in effect: comparisons with NaN are false, so NaN fails here
    // together with negative numbers, and isfinite then stops infinity. 0 itself passes.
    for (const auto& [name, units] : waterfalls)
        for (std::size_t i = 0; i < units->size(); ++i)
            if (!((*units)[i].Ecpm >= 0.0) || !std::isfinite((*units)[i].Ecpm))
                errors.Fail(Index(name, i) + ".Ecpm", "is " + EcpmText((*units)[i].Ecpm) + "; it must be a number of 0 or more");
    for (auto& e : errors.Take()) out.push_back(std::move(e));
}

}  // namespace ZEQ
