// The services configuration file: the shipped one loads, a broken one stops the load with an
// error naming the file, the field and the rule, and secrets never reach the log.

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>

#include "support/HubFixture.h"
#include "services/hub/ServicesConfigLoader.h"
#include "support/Cases.h"

namespace hubtest {
namespace {

using Records::Json;
using ZEQ::ServicesConfigLoader;

// The tests only read from this folder. Changed copies are written under m_Assets, so the shipped
// file stays as it is.
std::filesystem::path ShippedAssets() { return HUESTACK_SOURCE_ASSETS_DIR; }

// Parses the file anew on each call, so a test may edit the result without affecting another use
// of it.
Json ShippedJson() {
    std::ifstream in(ServicesConfigLoader::FilePath(ShippedAssets()));
    return Json::parse(in);
}

// Attached to checks as their failure message, so a failing test shows which rules were broken and
// not just a count.
std::string AllErrors(const ZEQ::ServicesConfigLoad& load) {
    std::string out;
    for (const auto& e : load.errors) out += "\n  " + e.Text();
    return out;
}

// Gives each test an assets folder of its own, with the config folder in place but no file in it
// until Write is called.
class ServicesConfigTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // mkdtemp replaces the six X characters in the buffer itself, so it needs a writable
        // string, and pattern holds the real path afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "huestack-services-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Assets = pattern;
        // Needed before Write, because opening an ofstream creates a file but not the folders
        // above it.
        std::filesystem::create_directories(m_Assets / ServicesConfigLoader::CONFIG_FOLDER);
    }
    void TearDown() override {
        // The error_code overload reports a failed removal instead of throwing out of TearDown; a
        // folder that cannot be removed does not fail the test.
        std::error_code ec;
        std::filesystem::remove_all(m_Assets, ec);
        EngineTest::TearDown();
    }
    std::filesystem::path File() const { return ServicesConfigLoader::FilePath(m_Assets); }
    // Replaces any earlier file, so a test may write several times. The temporary stream closes at
    // the end of the statement, so the text is on disk before a following Load.
    void Write(const std::string& text) const { std::ofstream(File(), std::ios::binary | std::ios::trunc) << text; }

    std::filesystem::path m_Assets;
};

// Checks the shipped data as well as the loader: an edit to that file that breaks a rule fails
// here.
TEST_F(ServicesConfigTest, TheShippedFileLoadsAndPassesEveryRule) {
    const auto load = ServicesConfigLoader::Load(ShippedAssets());
    EXPECT_TRUE(load.errors.empty()) << AllErrors(load);
    ASSERT_NE(load.config, nullptr);
    // Every member of the file is a field the record reads back as written.
    EXPECT_EQ(Records::ToJsonValue(*load.config), ShippedJson());
}

// One fault and the error expected for it. The text function receives the shipped JSON by value,
// so a case needs to state only what it changes.
struct BrokenCase {
    // Also becomes part of the test's name, so names must still differ after other characters are
    // replaced by underscores.
    const char* name;
    std::function<std::optional<std::string>(Json)> text;  // none: no file
    // The path of the faulty value, such as abTestConfigs[0].KeyName; empty when the fault belongs
    // to the file as a whole.
    const char* field;
    const char* rule;  // part of the rule's text
};
using testsupport::PrintTo;


// Turns a change of the JSON into a case's text. The edit works on the lambda's own copy, which is
// then written out with an indent of 2.
std::function<std::optional<std::string>(Json)> Edit(std::function<void(Json&)> edit) {
    return [edit](Json json) -> std::optional<std::string> {
        edit(json);
        return json.dump(2);
    };
}

// For text that a JSON value cannot express, such as a member given twice or a number out of
// range. The shipped JSON is ignored, and nullopt stands for no file at all.
std::function<std::optional<std::string>(Json)> Raw(std::optional<std::string> text) {
    return [text](Json) { return text; };
}

// WithParamInterface adds the parameter to the existing fixture, so each case gets the same
// temporary folder handling as the plain tests.
class BrokenServicesConfigTest : public ServicesConfigTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenServicesConfigTest, ABrokenFileNamesTheFileTheFieldAndTheRule) {
    const BrokenCase& c = GetParam();
    // Without a text nothing is written, which leaves the folder in place and the file absent.
    if (const auto text = c.text(ShippedJson())) Write(*text);
    const auto load = ServicesConfigLoader::Load(m_Assets);
    EXPECT_EQ(load.config, nullptr);
    // One fault must give one error, with no further errors that merely follow from it. As an
    // ASSERT it also guards the index below.
    ASSERT_EQ(load.errors.size(), 1u) << AllErrors(load);
    const auto& error = load.errors[0];
    EXPECT_EQ(error.file, File().string());
    EXPECT_EQ(error.field, c.field);
    EXPECT_THAT(error.rule, ::testing::HasSubstr(c.rule));
    EXPECT_THAT(error.Text(), ::testing::StartsWith(File().string() + ": "));
    // Leaves 200 characters beyond the path. The case with a text of 1,048,576 characters would go
    // far over this if its value were quoted.
    EXPECT_LT(error.Text().size(), File().string().size() + 200) << "no value is quoted";
}

// Most cases change one thing in the shipped JSON, so indexes and group counts in the expected
// texts rely on that file. One that expects 3 weights for 4 groups, for example, needs test 7 to
// have four groups there.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenServicesConfigTest,
    ::testing::Values(
        BrokenCase{"missing", Raw(std::nullopt), "", "the file is missing"},
        BrokenCase{"not JSON", Raw("{\n  \"bundleVersion\": 1,,\n}"), "", "is not valid JSON at line 2"},
        BrokenCase{"not an object", Raw("[]"), "", "must hold one JSON object"},
        BrokenCase{"a member twice", Raw(R"({"IsNoAds": true, "IsNoAds": false})"), "IsNoAds", "appears twice"},
        BrokenCase{"a wrong type", Edit([](Json& j) { j["IsNoAds"] = "yes"; }), "IsNoAds", "expected true or false"},
        BrokenCase{"a wrong type deep inside",
                   Edit([](Json& j) { j["abTestConfigs"][0]["ListRandomRatio"][1] = "x"; }),
                   "abTestConfigs[0].ListRandomRatio[1]", "expected a whole number"},
        BrokenCase{"an unknown member", Edit([](Json& j) { j["IsNoAdverts"] = true; }), "IsNoAdverts",
                   "is not a field of this record"},
        BrokenCase{"a name in the wrong case",
                   Edit([](Json& j) {
                       // The value moves to the wrongly written name, so the right one is gone as
                       // well. Still one error is expected: the loader must not report IsNoAds as
                       // left out too.
                       j["isNoAds"] = j["IsNoAds"];
                       j.erase("IsNoAds");
                   }),
                   "isNoAds", "write it \"IsNoAds\""},
        BrokenCase{"a field left out", Edit([](Json& j) { j.erase("GDPR_KEY"); }), "GDPR_KEY", "is missing"},
        BrokenCase{"a nested field left out", Edit([](Json& j) { j["abTestConfigs"][0].erase("ForceValue"); }),
                   "abTestConfigs[0].ForceValue", "is missing"},
        BrokenCase{"a number no double holds", Raw(R"({"bundleVersion": 1e400})"), "",
                   "is not valid JSON: it holds a number too large for a double"},
        BrokenCase{"nested beyond the limit",
                   Raw("{\"secretKey\": " + std::string(100000, '[') + std::string(100000, ']') + "}"),
                   "", "nests deeper than 64 levels at line"},
        BrokenCase{"a long text where a number belongs", Edit([](Json& j) { j["bundleVersion"] = std::string(1 << 20, 'x'); }),
                   "bundleVersion", "expected a whole number, got a text"},
        BrokenCase{"a test without a key name", Edit([](Json& j) { j["abTestConfigs"][0]["KeyName"] = " "; }),
                   "abTestConfigs[0].KeyName", "is empty"},
        BrokenCase{"two tests with one key name",
                   Edit([](Json& j) { j["abTestConfigs"][4]["KeyName"] = j["abTestConfigs"][1]["KeyName"]; }),
                   "abTestConfigs[4].KeyName", "is the key name of abTestConfigs[1] too"},
        BrokenCase{"a group without a name", Edit([](Json& j) { j["abTestConfigs"][2]["ListEventsAB"][1] = ""; }),
                   "abTestConfigs[2].ListEventsAB[1]", "is empty"},
        BrokenCase{"two groups with one name",
                   Edit([](Json& j) { j["abTestConfigs"][3]["ListEventsAB"][5] = j["abTestConfigs"][3]["ListEventsAB"][2]; }),
                   "abTestConfigs[3].ListEventsAB[5]", "is the name of group 2 too"},
        BrokenCase{"a weight too few", Edit([](Json& j) { j["abTestConfigs"][7]["ListRandomRatio"].erase(3); }),
                   "abTestConfigs[7].ListRandomRatio", "holds 3 weights for 4 groups"},
        BrokenCase{"weights summing to 0", Edit([](Json& j) { j["abTestConfigs"][6]["ListRandomRatio"] = {0, 0}; }),
                   "abTestConfigs[6].ListRandomRatio", "the weights sum to 0"},
        BrokenCase{"a negative weight", Edit([](Json& j) { j["abTestConfigs"][6]["ListRandomRatio"] = {-5, 3}; }),
                   "abTestConfigs[6].ListRandomRatio[0]", "is -5; a weight is 0 or more"},
        BrokenCase{"a forced group outside the test",
                   Edit([](Json& j) {
                       // The last test has four groups, numbered 0 to 3, so 4 is the first value
                       // outside. The expected path has index 7 for back(), so the shipped file
                       // must hold eight tests.
                       j["abTestConfigs"].back()["IsForceValue"] = true;
                       j["abTestConfigs"].back()["ForceValue"] = 4;
                   }),
                   "abTestConfigs[7].ForceValue", "must name a group of the test (0 to 3)"},
        BrokenCase{"a waterfall unit with a negative eCPM", Edit([](Json& j) { j["EcpmAds"][1]["Ecpm"] = -1.5; }),
                   "EcpmAds[1].Ecpm", "is -1.5; it must be a number of 0 or more"}),
    [](const ::testing::TestParamInfo<BrokenCase>& param) {
        // GoogleTest accepts only letters, digits and underscores here, so "a weight too few"
        // becomes a_weight_too_few.
        std::string name = param.param.name;
        // Goes by reference to change name in place. The cast to unsigned char is needed because
        // isalnum is undefined for negative char values other than EOF.
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// Waterfall units tagged by name (kept in the unit's android key), with their eCPMs.
std::vector<ZEQ::EcpmAdConfig> Units(const std::vector<std::pair<std::string, double>>& units) {
    std::vector<ZEQ::EcpmAdConfig> out;
    for (const auto& [name, ecpm] : units) {
        ZEQ::EcpmAdConfig unit;
        // The name travels with the unit through the sort, which keeps units of equal eCPM apart.
        unit.Config.android.appID = name;
        unit.Ecpm = ecpm;
        out.push_back(unit);
    }
    return out;
}

// The counterpart of Units: reads the tags back in list order, so an order can be compared as
// plain strings.
std::vector<std::string> Names(const std::vector<ZEQ::EcpmAdConfig>& units) {
    std::vector<std::string> names;
    for (const auto& unit : units) names.push_back(unit.Config.android.appID);
    return names;
}

// The expected orders fit comparing each place with all later ones and swapping when the later
// eCPM is higher. For 5a, 5b, 9 the first place swaps 5a with 9, giving 9, 5b, 5a. A stable sort
// would give 9, 5a, 5b, so replacing the sort changes the order of equal units.
TEST_F(ServicesConfigTest, TheWaterfallIsTheUnitsSortedInPlaceByAnExchangeSortUnlessOneIsAuthored) {
    // Comparisons with NaN are false, so that unit keeps its place while 5 and 9 are exchanged
    // around it.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, double>> ecpmAds, waterfall;
        std::vector<std::string> result;
        // Equals result where the waterfall is built from these units, since they are sorted in
        // place. With an authored waterfall they stay untouched.
        std::vector<std::string> ecpmAdsAfter;
        bool warned;
    };
    const std::vector<Case> cases = {
        {"units 5, 9, 7", {{"5", 5}, {"9", 9}, {"7", 7}}, {}, {"9", "7", "5"}, {"9", "7", "5"}, false},
        {"equal eCPMs change places: not stable", {{"5a", 5}, {"5b", 5}, {"9", 9}}, {}, {"9", "5b", "5a"},
         {"9", "5b", "5a"}, false},
        {"a NaN never swaps", {{"5", 5}, {"nan", nan}, {"9", 9}}, {}, {"9", "nan", "5"}, {"9", "nan", "5"}, false},
        {"no units: an empty waterfall", {}, {}, {}, {}, false},
        {"an authored waterfall out of order is used as it stands", {{"1", 1}}, {{"7", 7}, {"9", 9}}, {"7", "9"},
         {"1"}, true},
        {"an authored waterfall in order", {}, {{"9", 9}, {"9b", 9}, {"2", 2}}, {"9", "9b", "2"}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log gathers lines across cases. The case that warns is followed by one that expects
        // no warning, which would otherwise find the old line.
        m_Log->Clear();
        ZEQ::ServicesConfig config;
        config.EcpmAds = Units(c.ecpmAds);
        config.EcpmAdsWaterfall = Units(c.waterfall);
        EXPECT_EQ(Names(config.GetEcpmAdsWaterfall()), c.result);
        EXPECT_EQ(Names(config.EcpmAds), c.ecpmAdsAfter);
        EXPECT_EQ(Names(config.EcpmAdsWaterfall), c.result) << "the waterfall field holds the result";
        EXPECT_EQ(Logged(Engine::LogSeverity::Warning, "EcpmAdsWaterfall is not in descending eCPM order"), c.warned);
        // The waterfall field is filled by now, so this call starts from the stored result, which
        // must come back unchanged. No units still give an empty list.
        EXPECT_EQ(Names(config.GetEcpmAdsWaterfall()), c.result) << "asked again: the same";
    }
}

// The same negative eCPM is an error that stops the load when the second argument is left at its
// default. With false it costs only the list that holds it.
TEST_F(ServicesConfigTest, WithoutTheWaterfallAUnitOfNegativeEcpmIsLoggedAndItsListIgnored) {
    Json json = ShippedJson();
    json["EcpmAds"][1]["Ecpm"] = -1.5;
    // Copied after the edit above, so both lists hold the bad unit and both must be emptied, each
    // with a warning of its own.
    json["EcpmAdsWaterfall"] = json["EcpmAds"];
    Write(json.dump());
    const auto load = ServicesConfigLoader::Load(m_Assets, false);
    EXPECT_TRUE(load.errors.empty()) << AllErrors(load);
    ASSERT_NE(load.config, nullptr);
    EXPECT_TRUE(load.config->EcpmAds.empty());
    EXPECT_TRUE(load.config->EcpmAdsWaterfall.empty());
    EXPECT_EQ(load.config->abTestConfigs.size(), json["abTestConfigs"].size());  // the rest as written
    EXPECT_TRUE(Logged(Engine::LogSeverity::Warning,
                       "EcpmAds[1].Ecpm: is -1.5; it must be a number of 0 or more; EcpmAds is ignored"));
    EXPECT_TRUE(Logged(Engine::LogSeverity::Warning, "EcpmAdsWaterfall[1].Ecpm: is -1.5"));
    // The shipped units, all 0 or more, are kept.
    const auto shipped = ServicesConfigLoader::Load(ShippedAssets(), false);
    ASSERT_NE(shipped.config, nullptr);
    EXPECT_EQ(shipped.config->EcpmAds.size(), ShippedJson()["EcpmAds"].size());
}

TEST_F(ServicesConfigTest, InTheEditorABrokenTestIsLoggedAndLeftOutAndTheRestLoads) {
    Engine::Application::SetMode(Engine::RunMode::Editor);
    Json json = ShippedJson();
    // A reference, so the edits below reach json; with a copy the written file would be the
    // shipped one.
    auto& tests = json["abTestConfigs"];
    tests[2]["ListEventsAB"][1] = tests[2]["ListEventsAB"][0];  // broken: left out
    tests[5]["KeyName"] = tests[2]["KeyName"];                  // the key of a test left out: kept
    tests[6]["KeyName"] = tests[0]["KeyName"];                  // the key of a test kept: left out
    tests[7]["ListRandomRatio"] = {1, -1, 1, 1};                // left out
    // The key shared by tests 2 and 5. Finding it in the result shows that test 5 was kept, as
    // test 2 is left out.
    const std::string name = tests[2]["KeyName"];
    Write(json.dump());
    const auto load = ServicesConfigLoader::Load(m_Assets);
    EXPECT_TRUE(load.errors.empty()) << AllErrors(load);
    ASSERT_NE(load.config, nullptr);
    std::vector<std::string> kept;
    for (const auto& test : load.config->abTestConfigs) kept.push_back(test.KeyName);
    // Tests 0, 1, 3, 4 and 5 in file order. The literal names are key names in the shipped file
    // and must change along with it.
    EXPECT_THAT(kept, ::testing::ElementsAre("AB_20191231", "AB_20200103", "AB_20200117", "AB_20200131", name));
    const std::vector<std::string> fields = {"abTestConfigs[2].ListEventsAB[1]", "abTestConfigs[6].KeyName",
                                             "abTestConfigs[7].ListRandomRatio[1]"};
    // Stops here if the sizes differ, because the loop indexes load.ignored by the length of
    // fields.
    ASSERT_EQ(load.ignored.size(), fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(load.ignored[i].field, fields[i]);
        // Logged as an error even though the load succeeds, so a broken test still stands out in
        // the editor.
        EXPECT_TRUE(Logged(Engine::LogSeverity::Error, load.ignored[i].Text())) << load.ignored[i].Text();
    }

    // Outside the editor the same file does not load.
    Engine::Application::SetMode(Engine::RunMode::Player);
    const auto player = ServicesConfigLoader::Load(m_Assets);
    EXPECT_EQ(player.config, nullptr);
    std::vector<std::string> failed;
    // All faults of the file are gathered in one load; the first one does not end the checking.
    for (const auto& e : player.errors) failed.push_back(e.field);
    // There the test that takes the key of a broken one is a fault too.
    EXPECT_THAT(failed, ::testing::ElementsAre("abTestConfigs[2].ListEventsAB[1]", "abTestConfigs[5].KeyName",
                                               "abTestConfigs[6].KeyName", "abTestConfigs[7].ListRandomRatio[1]"));
    // Outside the editor nothing is set aside: the faults are in errors, and no configuration is
    // returned.
    EXPECT_TRUE(player.ignored.empty());
}

TEST_F(ServicesConfigTest, InTheEditorOnlyTheTestRulesAreForgiven) {
    Engine::Application::SetMode(Engine::RunMode::Editor);
    Json json = ShippedJson();
    // A number where true or false belongs breaks the record's shape and not a rule about tests,
    // so the editor refuses it as the player does.
    json["IsNoAds"] = 3;
    Write(json.dump());
    const auto load = ServicesConfigLoader::Load(m_Assets);
    EXPECT_EQ(load.config, nullptr);
    ASSERT_EQ(load.errors.size(), 1u) << AllErrors(load);
    EXPECT_EQ(load.errors[0].field, "IsNoAds");
}

TEST_F(ServicesConfigTest, BlankMediationIdsDoNotStopTheLoad) {
    // Only the running platform's ids are used, and blank ones are logged when the ads start.
    const std::function<void(Json&)> edits[] = {
        [](Json& j) { j["ApplovinConfig"]["ios"]["rewardID"] = ""; },
        [](Json& j) { j["ApplovinConfig"]["android"]["appID"] = "   "; },
        [](Json& j) {
            // Blanks all the ids of one platform, where the edits before it blank a single id
            // each.
            for (const char* id : {"appID", "interstitialID", "bannerID", "rewardID"}) j["ApplovinConfig"]["ios"][id] = "";
        },
    };
    for (const auto& edit : edits) {
        // Read afresh for each edit, so the changes do not add up.
        Json json = ShippedJson();
        edit(json);
        Write(json.dump());
        const auto load = ServicesConfigLoader::Load(m_Assets);
        EXPECT_TRUE(load.errors.empty()) << AllErrors(load);
        ASSERT_NE(load.config, nullptr);
        // Compared with the edited JSON: the three spaces come back as written, so the loader
        // neither trims ids nor fills them in.
        EXPECT_EQ(Records::ToJsonValue(*load.config), json);
    }
}

TEST_F(ServicesConfigTest, TheTextFormReadsAsTheFileAndCitesTheNameItIsGiven) {
    std::ifstream in(ServicesConfigLoader::FilePath(ShippedAssets()));
    // The extra parentheses around the first iterator are needed; without them the line would
    // declare a function instead of a string.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // No file called given.json is created: the name serves only for the error texts.
    const auto load = ServicesConfigLoader::LoadText(text, "given.json");
    EXPECT_TRUE(load.errors.empty()) << AllErrors(load);
    ASSERT_NE(load.config, nullptr);
    EXPECT_EQ(Records::ToJsonValue(*load.config), ShippedJson());
    // The largest double is about 1.8e308, so 1e400 does not fit.
    const auto broken = ServicesConfigLoader::LoadText("{\"bundleVersion\": 1e400}", "given.json");
    ASSERT_EQ(broken.errors.size(), 1u);
    // The fault has no field, so the rule follows the name directly, with no field path in
    // between.
    EXPECT_EQ(broken.errors[0].Text(), "given.json: is not valid JSON: it holds a number too large for a double");
}

TEST_F(ServicesConfigTest, WithAdsOffTheMediationIdsMayBeEmpty) {
    Json json = ShippedJson();
    json["IsNoAds"] = true;
    // Blanks four ids on both platforms, eight in all, so no usable id is left for either one.
    for (const char* platform : {"android", "ios"})
        for (const char* id : {"appID", "interstitialID", "bannerID", "rewardID"}) json["ApplovinConfig"][platform][id] = "";
    Write(json.dump());
    const auto load = ServicesConfigLoader::Load(m_Assets);
    EXPECT_TRUE(load.errors.empty()) << AllErrors(load);
    ASSERT_NE(load.config, nullptr);
    EXPECT_TRUE(load.config->IsNoAds);
}

TEST_F(ServicesConfigTest, TheLoggedConfigurationHidesKeysAndSecrets) {
    auto config = AdsOnConfig();
    // Distinctive texts, so that finding one of them in the log can only mean that the value
    // itself was written there.
    config->ApplovinConfig.android.appID = "sdk-key-android-123";
    config->secretKey = "s3cr3t-pass";
    auto* hub = Engine::World::Instance().CreateObject("Services")->AddComponent<ZEQ::ServicesController>();
    hub->config = config;
    // The only call made on the hub, with the config already in place, so the config: line checked
    // below comes from it.
    EXPECT_FALSE(hub->IsConfigNoAds());
    // Without this flag the test would also pass if no config: line had been logged at all.
    bool logged = false;
    for (const auto& line : m_Log->Lines()) {
        // Searched in all log lines, not just the config: one, because a key could also slip out
        // through another message.
        EXPECT_EQ(line.text.find("sdk-key-android-123"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("s3cr3t-pass"), std::string::npos) << line.text;
        if (line.text.rfind("config:", 0) == 0) {
            logged = true;
            EXPECT_NE(line.text.find(R"("banner-id")"), std::string::npos) << "unit ids are not secret";
            // The secret is masked, not dropped, so the log still shows that the field is there.
            EXPECT_NE(line.text.find(R"("secretKey":"***")"), std::string::npos);
        }
    }
    EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace hubtest
