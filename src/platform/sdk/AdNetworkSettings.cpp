/*
 * Turns the JSON text of the ad network's settings into a checked AdNetworkSettings, and applies
 * the same rules to settings built in code. One table describes each network field by member,
 * range and rule wording; reading, range checks and the search for unknown names all walk it, and
 * per-unit overrides borrow two of its rows. Loading goes from folder to file to text, and parsing
 * fills a local copy that starts from the defaults. Errors are gathered rather than stopping at
 * the first one, and a single error withholds the whole result. The lookups at run time prefer a
 * unit's own value and fall back to the network's.
 */
#include "platform/sdk/AdNetworkSettings.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <variant>

#include "platform/json/ConfigJson.h"
#include "platform/text/NumberText.h"

namespace Platform::Sdk {

namespace {

using Json = Records::Json;
using NumberMember =
    std::variant<double AdNetworkSettings::*, int AdNetworkSettings::*, bool AdNetworkSettings::*>;

// Lifts only the upper bound: InRange refuses non-finite values before it compares, so infinity
// itself is still not accepted for such a field.
constexpr double NO_LIMIT = std::numeric_limits<double>::infinity();

// The one description of the fields: reading and checking both walk it.
struct Field {
    const char* name;
    NumberMember member;
    double min;
    bool minExclusive;
    double max;
    // Has to read on from both "is missing; it " and the start of a message that ends in ", got
    // ...", so each text begins with "must be".
    const char* rule;
    bool optional = false;  // a file without it keeps the default
};

// The order of the first two rows matters, because UNIT_FIELDS picks its rules by index. A new row
// belongs after them.
const Field FIELDS[] = {
    {"fillRate", &AdNetworkSettings::fillRate, 0.0, false, 1.0, "must be a number from 0 to 1"},
    {"loadLatencySeconds", &AdNetworkSettings::loadLatencySeconds, 0.0, false, NO_LIMIT,
     "must be a number of 0 or more"},
    {"rewardWatchSeconds", &AdNetworkSettings::rewardWatchSeconds, 0.0, true, NO_LIMIT,
     "must be a number above 0"},
    {"interstitialCloseDelaySeconds", &AdNetworkSettings::interstitialCloseDelaySeconds, 0.0, false, NO_LIMIT,
     "must be a number of 0 or more"},
    {"bannerHeightPhoneDp", &AdNetworkSettings::bannerHeightPhoneDp, 1.0, false, 250.0,
     "must be a whole number from 1 to 250"},
    {"bannerHeightTabletDp", &AdNetworkSettings::bannerHeightTabletDp, 1.0, false, 250.0,
     "must be a whole number from 1 to 250"},
    {"consentDialogState", &AdNetworkSettings::consentDialogState, 0.0, false, 3.0,
     "must be 0 (not known), 1 (consent applies), 2 (it does not apply) or 3"},
    {"ecpm", &AdNetworkSettings::ecpm, 0.0, false, NO_LIMIT, "must be a number of 0 or more"},
    {"sdkStartLatencySeconds", &AdNetworkSettings::sdkStartLatencySeconds, 0.0, false, NO_LIMIT,
     "must be a number of 0 or more", true},
    {"sdkNeverStarts", &AdNetworkSettings::sdkNeverStarts, 0.0, false, 1.0, "must be true or false", true},
};

bool IsWhole(const Field& field) {
    return std::holds_alternative<int AdNetworkSettings::*>(field.member);
}

bool IsSwitch(const Field& field) {
    return std::holds_alternative<bool AdNetworkSettings::*>(field.member);
}

// Widens int and bool to double so that one range check serves the three member types; a switch
// comes out as 0 or 1, which its row's range admits.
double Get(const AdNetworkSettings& settings, const Field& field) {
    return std::visit([&](auto member) { return static_cast<double>(settings.*member); }, field.member);
}

// The shortest text that reads back as the value: -0.1 rather than -0.10000000000000001.
std::string NumberText(double value) { return Platform::Text::Shortest(value); }

// With minExclusive the minimum itself is refused: 0 fails for rewardWatchSeconds but passes for
// ecpm.
bool InRange(const Field& field, double value) {
    if (!std::isfinite(value)) return false;
    if (field.minExclusive ? !(value > field.min) : !(value >= field.min)) return false;
    if (!(value <= field.max)) return false;
    return !IsWhole(field) || value == std::floor(value);
}

// The field's value into settings; false (with an error) when it is not a number of the right kind.
bool ReadField(const Json& value, const Field& field, AdNetworkSettings& settings,
               const std::string& fileName, std::vector<SettingsError>& errors) {
    // A switch takes only JSON true or false; the numbers 0 and 1 are refused even though the
    // row's range is 0 to 1.
    if (IsSwitch(field)) {
        if (!value.is_boolean()) {
            errors.push_back({fileName, field.name, std::string(field.rule) + ", got " + Records::KindOf(value)});
            return false;
        }
        settings.*std::get<bool AdNetworkSettings::*>(field.member) = value.get<bool>();
        return true;
    }
    if (!value.is_number()) {
        errors.push_back({fileName, field.name, std::string(field.rule) + ", got " + Records::KindOf(value)});
        return false;
    }
    const double number = value.get<double>();
    if (IsWhole(field)) {
        // Runs before the cast because the range check comes only after the value is stored, and
        // casting a double that int can't hold is undefined. So 5e9 is refused here, while 300 for
        // bannerHeightPhoneDp passes, is stored, and then fails the 250 limit in the caller. 50.0
        // counts as whole.
        if (!std::isfinite(number) || number != std::floor(number) || std::fabs(number) > 1e9) {
            errors.push_back({fileName, field.name, std::string(field.rule) + ", got " + NumberText(number)});
            return false;
        }
        settings.*std::get<int AdNetworkSettings::*>(field.member) = static_cast<int>(number);
    } else {
        settings.*std::get<double AdNetworkSettings::*>(field.member) = number;
    }
    return true;
}

// A unit's own settings follow the rules of the network's fields of the same name.
struct UnitField {
    const char* name;
    std::optional<double> AdUnitSettings::*member;
    // Refers to the row in FIELDS rather than copying it, so a changed range or wording there
    // applies to units as well.
    const Field& rules;
};

// The indices must keep pointing at the rows of the same name. Were they swapped, a unit's
// fillRate of 5 would pass, since the latency row has no upper limit.
const UnitField UNIT_FIELDS[] = {
    {"fillRate", &AdUnitSettings::fillRate, FIELDS[0]},
    {"loadLatencySeconds", &AdUnitSettings::loadLatencySeconds, FIELDS[1]},
};

constexpr const char* UNITS = "units";

// What a value is, for a message that does not quote it: a number as it reads, else its kind.
std::string KindText(const Json& value) {
    return value.is_number() ? NumberText(value.get<double>()) : Records::KindOf(value);
}

// Builds the dotted path shown in errors: unit "a" with fillRate gives "units.a.fillRate", and a
// null field gives "units.a" for a fault in the entry as a whole.
std::string UnitFieldName(const std::string& unit, const char* field) {
    return std::string(UNITS) + "." + unit + (field ? std::string(".") + field : std::string());
}

// Reads each unit on its own: a bad entry or value adds an error and the loop moves on, so one
// pass reports the faults of every unit.
void ReadUnits(const Json& units, AdNetworkSettings& settings, const std::string& fileName,
               std::vector<SettingsError>& errors) {
    if (!units.is_object()) {
        errors.push_back({fileName, UNITS,
                          "must be an object from ad unit id to {\"fillRate\", \"loadLatencySeconds\"}, got " +
                              KindText(units)});
        return;
    }
    for (const auto& [unit, fields] : units.items()) {
        if (unit.empty()) {
            errors.push_back({fileName, UNITS, "names a unit with an empty ad unit id"});
            continue;
        }
        if (!fields.is_object()) {
            errors.push_back({fileName, UnitFieldName(unit, nullptr),
                              "must be an object with \"fillRate\" and/or \"loadLatencySeconds\", got " +
                                  KindText(fields)});
            continue;
        }
        AdUnitSettings read;
        for (const auto& field : UNIT_FIELDS) {
            const auto found = fields.find(field.name);
            if (found == fields.end()) continue;
            // The 0.0 is only a placeholder that avoids converting a non-number; the is_number
            // test below refuses such a value before the range is looked at.
            const double number = found->is_number() ? found->get<double>() : 0.0;
            if (!found->is_number() || !InRange(field.rules, number)) {
                errors.push_back({fileName, UnitFieldName(unit, field.name),
                                  std::string(field.rules.rule) + ", got " + KindText(*found)});
                continue;
            }
            read.*field.member = number;
        }
        // A second walk, over the names the file holds, catches misspelt ones that the lookup by
        // known name passes over.
        for (const auto& [key, value] : fields.items()) {
            bool known = false;
            for (const auto& field : UNIT_FIELDS) known = known || key == field.name;
            if (!known)
                errors.push_back({fileName, UnitFieldName(unit, key.c_str()), "is not a setting of an ad unit"});
        }
        // Stored even if some of its fields were refused; that does no harm, as the caller drops
        // the settings once there is an error. An empty object gives an entry with both values
        // absent, which behaves like an unlisted unit.
        settings.units[unit] = read;
    }
}

}  // namespace

// Tests whether the unit's value is present, not whether it is non-zero: a unit set to 0 gets 0
// even when the network's rate is 0.9.
double AdNetworkSettings::FillRateOf(const std::string& adUnitId) const {
    const auto found = units.find(adUnitId);
    return found != units.end() && found->second.fillRate ? *found->second.fillRate : fillRate;
}

double AdNetworkSettings::LoadLatencyOf(const std::string& adUnitId) const {
    const auto found = units.find(adUnitId);
    return found != units.end() && found->second.loadLatencySeconds ? *found->second.loadLatencySeconds
                                                                    : loadLatencySeconds;
}

// An empty result means the settings keep the rules. A fillRate of 1.5 yields "must be a number
// from 0 to 1, got 1.5".
std::vector<SettingsError> CheckAdNetworkSettings(const AdNetworkSettings& settings,
                                                  const std::string& fileName) {
    std::vector<SettingsError> errors;
    for (const auto& field : FIELDS) {
        const double value = Get(settings, field);
        if (!InRange(field, value))
            errors.push_back({fileName, field.name, std::string(field.rule) + ", got " + NumberText(value)});
    }
    for (const auto& [unit, own] : settings.units) {
        if (unit.empty()) errors.push_back({fileName, UNITS, "names a unit with an empty ad unit id"});
        for (const auto& field : UNIT_FIELDS) {
            const auto& value = own.*field.member;
            // An absent value is skipped, since the unit then uses the network's value, already
            // checked above.
            if (value && !InRange(field.rules, *value))
                errors.push_back({fileName, UnitFieldName(unit, field.name),
                                  std::string(field.rules.rule) + ", got " + NumberText(*value)});
        }
    }
    return errors;
}

AdNetworkSettingsLoad ParseAdNetworkSettings(std::string_view text, const std::string& fileName) {
    AdNetworkSettingsLoad result;
    ConfigErrors fileErrors(fileName);
    const auto json = ConfigJson::ReadText(text, fileErrors);
    // Without readable JSON there are no fields to check, so the reader's errors are returned
    // alone instead of a "is missing" for each required field.
    if (!json) {
        result.errors = fileErrors.Take();
        return result;
    }

    AdNetworkSettings settings;
    for (const auto& field : FIELDS) {
        const auto found = json->find(field.name);
        if (found == json->end()) {
            // The default already in settings stays, so a file without the optional start fields
            // gives latency 0 and an SDK that does start.
            if (field.optional) continue;
            // The order in the condition below matters: ReadField stores the value that Get then
            // reads back, and its failure skips the range check, so a field gets one error at
            // most.
            result.errors.push_back({fileName, field.name, std::string("is missing; it ") + field.rule});
        } else if (ReadField(*found, field, settings, fileName, result.errors) &&
                   !InRange(field, Get(settings, field))) {
            result.errors.push_back(
                {fileName, field.name, std::string(field.rule) + ", got " + NumberText(Get(settings, field))});
        }
    }
    if (const auto units = json->find(UNITS); units != json->end()) ReadUnits(*units, settings, fileName, result.errors);
    for (const auto& [key, value] : json->items()) {
        // "units" has no row in FIELDS, so it has to be let through by name here.
        bool known = key == UNITS;
        for (const auto& field : FIELDS) known = known || key == field.name;
        if (!known) result.errors.push_back({fileName, key, "is not a setting of the ad network"});
    }
    // Keeps the promise that settings are present exactly when errors is empty; a partly read copy
    // never reaches the caller.
    if (result.errors.empty()) result.settings = settings;
    return result;
}

AdNetworkSettingsLoad LoadAdNetworkSettingsFile(const std::filesystem::path& file) {
    ConfigErrors errors(file.string());
    const auto text = ConfigJson::ReadFileText(file, errors);
    // A file that can't be read gives the same shape of result as one that breaks a rule: no
    // settings, and the reasons in errors.
    if (!text) return {std::nullopt, errors.Take()};
    return ParseAdNetworkSettings(*text, file.string());
}

// The joined path, not just the asset's relative one, becomes the file name in the errors.
AdNetworkSettingsLoad LoadAdNetworkSettings(const std::filesystem::path& assetsFolder) {
    return LoadAdNetworkSettingsFile(assetsFolder / AdNetworkSettings::ASSET_PATH);
}

}  // namespace Platform::Sdk
