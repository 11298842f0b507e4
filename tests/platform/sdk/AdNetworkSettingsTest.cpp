/*
 * Checks the ad network settings on their way from JSON text to a running SDK: parsing, rule
 * checking, loading from an assets folder and configuring AdMediationSdk. The cases for single
 * fields and units build their text with WithMember, which changes one member of a valid file, so
 * the one error expected can only come from that member. A refused load has no settings and a list
 * of errors, whose text names the file, the field where there is one, and the broken rule.
 * Settings filled in by code skip the parser, so they are put through the same rules separately.
 */
#include <cstdlib>
#include <string>

#include "support/SdkTestSupport.h"
#include "platform/sdk/AdMediationSdk.h"
#include "platform/sdk/AdNetworkSettings.h"
#include "support/TestSupport.h"

namespace {

using Platform::Sdk::AdNetworkSettings;
using Platform::Sdk::CheckAdNetworkSettings;
using Platform::Sdk::LoadAdNetworkSettings;
using Platform::Sdk::ParseAdNetworkSettings;

class AdNetworkSettingsTest : public testsupport::EngineTest {};

// A valid file with one member replaced (or removed, or added).
std::string WithMember(const std::string& name, const std::optional<std::string>& value) {
    // Each value here lies within its rule, so a case fails for its own member alone. Some tests
    // also count on the numbers: a unit without values of its own is expected to get fillRate 0.5
    // and loadLatencySeconds 1.5.
    nlohmann::ordered_json json = {
        {"fillRate", 0.5},           {"loadLatencySeconds", 1.5},
        {"rewardWatchSeconds", 4.0}, {"interstitialCloseDelaySeconds", 2.0},
        {"bannerHeightPhoneDp", 50}, {"bannerHeightTabletDp", 90},
        {"consentDialogState", 1},   {"ecpm", 3.0},
    };
    if (value) {
        // The value is JSON text, so "0.5" with its quotes inside becomes a string and without
        // them a number. A name already present keeps its place in the ordered object; a new one,
        // such as units, is added at the end.
        json[name] = nlohmann::ordered_json::parse(*value);
    } else {
        json.erase(name);
    }
    return json.dump();
}

// Runs on the real asset, so an edit there that breaks a rule fails here. Checking the loaded
// settings once more shows that the loader and the checker agree.
TEST_F(AdNetworkSettingsTest, TheShippedAssetLoadsAndHoldsEveryRule) {
    const char* source = std::getenv("HUESTACK_SOURCE_DIR");
    // getenv gives null for an unset variable, and a path must not be built from null, so the test
    // has to stop here.
    ASSERT_NE(source, nullptr) << "ctest sets HUESTACK_SOURCE_DIR";
    const auto load = LoadAdNetworkSettings(std::filesystem::path(source) / "assets");
    // Reported before the assertion below, which ends the test and would otherwise hide the
    // reasons for a refusal.
    for (const auto& error : load.errors) ADD_FAILURE() << error.Text();
    ASSERT_TRUE(load.settings.has_value());
    EXPECT_TRUE(CheckAdNetworkSettings(*load.settings, "asset").empty());
}

TEST_F(AdNetworkSettingsTest, EveryFieldIsReadFromTheFile) {
    const auto load = ParseAdNetworkSettings(WithMember("ecpm", "7.25"), "net.json");
    ASSERT_TRUE(load.settings.has_value());
    // Filled by position, so it follows the order in which the fields are declared: the eight
    // values of the file, then start latency, never-starts and the units. A field added in the
    // middle of the struct shifts these values.
    const AdNetworkSettings expected{0.5, 1.5, 4.0, 2.0, 50, 90, 1, 7.25, 0.0, false, {}};
    EXPECT_EQ(*load.settings, expected);
    // The start-up settings may be left out (files written before them); given, they are read.
    EXPECT_EQ(load.settings->sdkStartLatencySeconds, 0.0);
    EXPECT_FALSE(load.settings->sdkNeverStarts);
    const auto latency = ParseAdNetworkSettings(WithMember("sdkStartLatencySeconds", "2.5"), "net.json");
    ASSERT_TRUE(latency.settings.has_value());
    EXPECT_EQ(latency.settings->sdkStartLatencySeconds, 2.5);
    const auto never = ParseAdNetworkSettings(WithMember("sdkNeverStarts", "true"), "net.json");
    ASSERT_TRUE(never.settings.has_value());
    EXPECT_TRUE(never.settings->sdkNeverStarts);
    // 3 is the highest state accepted; the refusal cases try 4.
    const auto newer = ParseAdNetworkSettings(WithMember("consentDialogState", "3"), "net.json");
    ASSERT_TRUE(newer.settings.has_value());
    EXPECT_EQ(newer.settings->consentDialogState, 3);
}

TEST_F(AdNetworkSettingsTest, ABadValueIsRefusedNamingTheFileTheFieldAndTheRule) {
    struct Case {
        std::string field;
        std::optional<std::string> value;  // absent: the member is left out
        std::string rule;                  // part of the message
    };
    // Covers each kind of mistake: out of range, wrong JSON type, a fraction where a whole number
    // is due, a missing member and a misspelt name. Numbers are quoted in the message as the JSON
    // library prints them, so 1e300 comes back as 1e+300, while other types are only named.
    const Case cases[] = {
        {"fillRate", "1.5", "must be a number from 0 to 1, got 1.5"},
        {"fillRate", "-0.1", "must be a number from 0 to 1, got -0.1"},
        {"fillRate", "\"0.5\"", "must be a number from 0 to 1, got a text"},
        {"fillRate", "true", "must be a number from 0 to 1, got true or false"},
        {"fillRate", "null", "must be a number from 0 to 1, got null"},
        {"fillRate", "[0.5]", "must be a number from 0 to 1, got a list"},
        {"bannerHeightPhoneDp", "1e300", "must be a whole number from 1 to 250, got 1e+300"},
        {"loadLatencySeconds", "-1", "must be a number of 0 or more, got -1"},
        {"rewardWatchSeconds", "0", "must be a number above 0, got 0"},
        {"interstitialCloseDelaySeconds", "-0.5", "must be a number of 0 or more, got -0.5"},
        {"bannerHeightPhoneDp", "50.5", "must be a whole number from 1 to 250, got 50.5"},
        {"bannerHeightTabletDp", "0", "must be a whole number from 1 to 250, got 0"},
        {"consentDialogState", "4",
         "must be 0 (not known), 1 (consent applies), 2 (it does not apply) or 3, got 4"},
        {"consentDialogState", "1.5",
         "must be 0 (not known), 1 (consent applies), 2 (it does not apply) or 3, got 1.5"},
        {"sdkStartLatencySeconds", "-1", "must be a number of 0 or more, got -1"},
        {"sdkNeverStarts", "1", "must be true or false, got a whole number"},
        {"sdkNeverStarts", "\"yes\"", "must be true or false, got a text"},
        {"ecpm", "-2", "must be a number of 0 or more, got -2"},
        {"rewardWatchSeconds", std::nullopt, "is missing; it must be a number above 0"},
        {"fillrate", "0.5", "is not a setting of the ad network"},
    };
    for (const auto& c : cases) {
        const auto load = ParseAdNetworkSettings(WithMember(c.field, c.value), "assets/sdk/ad_network.json");
        EXPECT_FALSE(load.settings.has_value()) << c.field;
        // Exactly one error: the untouched members must add none, and a bad value must not be
        // reported twice. The misspelt fillrate stands beside the valid fillRate, so it is not
        // reported as a missing member too.
        ASSERT_EQ(load.errors.size(), 1u) << c.field << " " << c.value.value_or("(left out)");
        EXPECT_EQ(load.errors[0].field, c.field);
        EXPECT_EQ(load.errors[0].Text(), "assets/sdk/ad_network.json: " + c.field + ": " + c.rule);
    }
}

// Found by fuzzing: a member name holding the parser's own "'; expected" made the message keep
// the text it read, quoting a whole run of the file.
TEST_F(AdNetworkSettingsTest, AnUnreadableTextIsRefusedWithoutQuotingIt) {
    // The explicit length is needed because the text holds NUL bytes, at which a plain C string
    // would end.
    const std::string text("{\n  \"fillRate\": 0.9,\n  \"loadLatencySeconds\": 1.0,\n  \"rewardWatchSecond3'; expected\": \r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\rF\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\x01""\x00""\x00""\x10""\r\r\r\r.\r\r\r\r\r\r\r\r\r\r\r5.0,\n  \"intersnnerHeightTabpm\": 4.0\n}\n", 216);
    const auto load = ParseAdNetworkSettings(text, "net.json");
    EXPECT_FALSE(load.settings.has_value());
    ASSERT_EQ(load.errors.size(), 1u);
    EXPECT_EQ(load.errors[0].rule.rfind("is not valid JSON at line 4", 0), 0u) << load.errors[0].rule;
    EXPECT_LT(load.errors[0].rule.size(), 200u) << load.errors[0].rule;
}

TEST_F(AdNetworkSettingsTest, UnitsHaveTheirOwnFillRateAndLatencyAndTheRestTakeTheNetworks) {
    const auto load = ParseAdNetworkSettings(
        WithMember("units", R"({"dry": {"fillRate": 0, "loadLatencySeconds": 0.5}, "slow": {"loadLatencySeconds": 3},
                              "sure": {"fillRate": 1}})"),
        "net.json");
    for (const auto& error : load.errors) ADD_FAILURE() << error.Text();
    ASSERT_TRUE(load.settings.has_value());
    struct Case {
        std::string unit;
        double fillRate;
        double latency;
    };
    // An explicit 0 must not be taken for "not given": dry keeps fill rate 0.0 and does not fall
    // back to 0.5. Slow sets only its latency and so gets 0.5 from the network, and an id that is
    // not listed gets both network values.
    const Case cases[] = {{"dry", 0.0, 0.5}, {"slow", 0.5, 3.0}, {"sure", 1.0, 1.5}, {"unlisted", 0.5, 1.5}};
    for (const auto& c : cases) {
        EXPECT_EQ(load.settings->FillRateOf(c.unit), c.fillRate) << c.unit;
        EXPECT_EQ(load.settings->LoadLatencyOf(c.unit), c.latency) << c.unit;
    }
    EXPECT_TRUE(CheckAdNetworkSettings(*load.settings, "net.json").empty());
}

TEST_F(AdNetworkSettingsTest, ABadUnitIsRefusedNamingTheUnitAndTheRule) {
    struct Case {
        std::string units;
        std::string field;
        std::string rule;
    };
    // The field is a path, units.u.fillRate, when one value is at fault, units.u when the whole
    // unit has the wrong shape, and plain units when the map itself is wrong or an id is empty.
    const Case cases[] = {
        {R"({"u": {"fillRate": 1.5}})", "units.u.fillRate", "must be a number from 0 to 1, got 1.5"},
        {R"({"u": {"loadLatencySeconds": -1}})", "units.u.loadLatencySeconds", "must be a number of 0 or more, got -1"},
        {R"({"u": {"fillRate": "all"}})", "units.u.fillRate", "must be a number from 0 to 1, got a text"},
        {R"({"u": {"fillrate": 0.5}})", "units.u.fillrate", "is not a setting of an ad unit"},
        {R"({"u": 0.5})", "units.u", "must be an object with \"fillRate\" and/or \"loadLatencySeconds\", got 0.5"},
        {R"({"": {"fillRate": 0.5}})", "units", "names a unit with an empty ad unit id"},
        {R"([1])", "units", "must be an object from ad unit id to {\"fillRate\", \"loadLatencySeconds\"}, got a list"},
    };
    for (const auto& c : cases) {
        const auto load = ParseAdNetworkSettings(WithMember("units", c.units), "assets/sdk/ad_network.json");
        EXPECT_FALSE(load.settings.has_value()) << c.units;
        ASSERT_EQ(load.errors.size(), 1u) << c.units;
        EXPECT_EQ(load.errors[0].Text(), "assets/sdk/ad_network.json: " + c.field + ": " + c.rule);
    }
    // No text is parsed here. The single error also shows that default settings break no rule by
    // themselves.
    AdNetworkSettings made;
    made.units["u"].fillRate = -0.5;
    const auto errors = CheckAdNetworkSettings(made, "code");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].Text(), "code: units.u.fillRate: must be a number from 0 to 1, got -0.5");
}

TEST_F(AdNetworkSettingsTest, AFileThatIsNotASettingsObjectIsRefusedAsAWhole) {
    struct Case {
        std::string text;
        std::string rule;
    };
    // The columns count from 1. In the first case the text is 17 characters long, so the parser
    // fails at column 18, just past the end. In the nesting case 13 characters precede the first
    // bracket and the outer object is level 1, so the 64th bracket opens level 65 at column 13 +
    // 64 = 77.
    const Case cases[] = {
        {"{\"fillRate\": 0.5,", "is not valid JSON at line 1, column 18"},
        {"[0.5, 1]", "must hold one JSON object, got a list"},
        {"", "is not valid JSON at line 1, column 1"},
        // A number no double can hold, of any length, is named and never quoted.
        {"{\"fillRate\": 1e400}", "is not valid JSON: it holds a number too large for a double"},
        {"{\"fillRate\": 1" + std::string(5000, '0') + "}", "is not valid JSON: it holds a number too large for a double"},
        // Nested far beyond any settings file: refused before the parser sees it.
        {"{\"fillRate\": " + std::string(100000, '[') + std::string(100000, ']') + "}",
         "nests deeper than 64 levels at line 1, column 77"},
        {"{\"fillRate\": " + std::string(100000, '{') + "}", "nests deeper than 64 levels"},
    };
    for (const auto& c : cases) {
        const auto load = ParseAdNetworkSettings(c.text, "net.json");
        EXPECT_FALSE(load.settings.has_value());
        ASSERT_EQ(load.errors.size(), 1u) << c.text;
        // An empty field marks an error of the whole file, and the text then goes straight from
        // the file name to the rule.
        EXPECT_TRUE(load.errors[0].field.empty());
        EXPECT_EQ(load.errors[0].Text().rfind("net.json: " + c.rule, 0), 0u) << load.errors[0].Text();
        EXPECT_LT(load.errors[0].Text().size(), 200u) << "the message quotes no value";
    }

    // The loader adds sdk/ad_network.json to the folder it is given, and the message must show
    // that full path.
    sdktest::TempFolder empty;
    const auto missing = LoadAdNetworkSettings(empty.Path());
    ASSERT_EQ(missing.errors.size(), 1u);
    EXPECT_EQ(missing.errors[0].Text(),
              (empty.Path() / "sdk" / "ad_network.json").string() + ": the file is missing");
}

TEST_F(AdNetworkSettingsTest, TheSdkRefusesSettingsMadeInCodeThatBreakARule) {
    Platform::Sdk::AdMediationSdk sdk;
    AdNetworkSettings good;
    good.fillRate = 0.25;
    ASSERT_TRUE(sdk.Configure(good, 7));
    // Two rules are broken at once, and both are expected in the log below, so checking must not
    // stop at the first error.
    AdNetworkSettings bad = good;
    bad.fillRate = 2.0;
    bad.bannerHeightTabletDp = 0;
    EXPECT_FALSE(sdk.Configure(bad, 7));
    // Configure is all or nothing: the valid members of a refused set must not reach the network
    // either.
    EXPECT_EQ(sdk.Network().Settings(), good) << "the network in use is kept";
    EXPECT_TRUE(Logged(Engine::LogSeverity::Error, "fillRate: must be a number from 0 to 1, got 2"));
    EXPECT_TRUE(Logged(Engine::LogSeverity::Error,
                       "bannerHeightTabletDp: must be a whole number from 1 to 250, got 0"));
}

}  // namespace
