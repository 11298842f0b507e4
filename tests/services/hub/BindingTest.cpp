// The hub's binding step and services initialisation: what is made, in which order, once, and
// which accessors give something before and after the services start.

#include <gmock/gmock.h>

#include "support/HubFixture.h"
#include "framework/Pool.h"
#include "services/consent/IConsentService.h"
#include "services/ads/AdsMock.h"
#include "services/ads/ApplovinModule.h"

namespace hubtest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ZEQ::ServicesController;

// The journal of the binding step in a player. The services record is read last because it needs
// the secure store made earlier in the list.
const Journal BINDING_ON_DEVICE = {"json",        "time",       "plainStore", "secureStore(device)",
                                   "location",    "timeServer", "eventCount", "retention",
                                   "secure.GetString:ServiceData"};

struct AccessorCase {
    const char* name;
    // The lambdas drop the accessor's result, which lets calls with different return types share
    // one table.
    std::function<void(ServicesController&)> call;
};

class BindingTest : public HubTest {};

TEST_F(BindingTest, TheFirstCallOfAnyAccessorBindsOnceInOrder) {
    const AccessorCase cases[] = {
        {"Init", [](ServicesController& h) { h.Init(); }},
        {"DataNormal", [](ServicesController& h) { h.DataNormal(); }},
        {"DataSecure", [](ServicesController& h) { h.DataSecure(); }},
        {"DataRemote", [](ServicesController& h) { h.DataRemote(); }},
        {"Json", [](ServicesController& h) { h.Json(); }},
        {"Time", [](ServicesController& h) { h.Time(); }},
        {"TimeServer", [](ServicesController& h) { h.TimeServer(); }},
        {"Location", [](ServicesController& h) { h.Location(); }},
        {"Ads", [](ServicesController& h) { h.Ads(); }},
        {"ABTest", [](ServicesController& h) { h.ABTest(); }},
        {"Login", [](ServicesController& h) { h.Login(); }},
        {"LeaderBoard", [](ServicesController& h) { h.LeaderBoard(); }},
        {"Score", [](ServicesController& h) { h.Score(); }},
        {"SaveData", [](ServicesController& h) { h.SaveData(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_Bindings.clear();
        // A new hub per row makes the row's call the first one that hub sees, so that call alone
        // must trigger the binding.
        ServicesController* hub = LooseHub();
        c.call(*hub);
        // The copy below advances the begin iterator by the length of the expected list, so a
        // shorter journal has to stop the test first.
        ASSERT_GE(m_Bindings.size(), BINDING_ON_DEVICE.size());
        // Only the leading entries are compared, since a call may journal work of its own once the
        // binding is done, as a save does.
        EXPECT_THAT(Journal(m_Bindings.begin(), m_Bindings.begin() + static_cast<long>(BINDING_ON_DEVICE.size())),
                    ElementsAreArray(BINDING_ON_DEVICE));
        // The size is taken after the row's own call, so neither a further accessor nor an
        // explicit Init may add an entry.
        const auto afterFirst = m_Bindings.size();
        hub->DataNormal();
        hub->Init();
        EXPECT_EQ(m_Bindings.size(), afterFirst) << "bound a second time";
        // The services record is the pool's shared instance.
        EXPECT_EQ(ZEQ::Pool::Get<ZEQ::ServiceData>(), hub->GetServiceData());
    }
}

TEST_F(BindingTest, InsideTheEditorTheSecureStoreIsTheEditorUtility) {
    // The mode has to be set before Init, because the binding step is where the secure store is
    // chosen.
    Engine::Application::SetMode(Engine::RunMode::Editor);
    LooseHub()->Init();
    EXPECT_THAT(m_Bindings, ::testing::Contains("secureStore(editor)"));
    EXPECT_THAT(m_Bindings, ::testing::Not(::testing::Contains("secureStore(device)")));
}

struct ServicesCase {
    const char* name;
    Engine::RunMode mode;
    // Swaps the player analytics for the mock outside the editor. The editor row gets the mock
    // even with this false.
    bool isTestNoAnalytic;
    bool isConsentStored;  // the consent gate has stored the player's consent
    Journal expected;      // after the binding step
};

TEST_F(BindingTest, InitServicesRunsOnceInOrder) {
    // The entries that open the journal in all rows. The first-run flag is read and then written
    // because the store is emptied before each row.
    const Journal head = {"plain.GetBool:ServiceFirstTime", "plain.SetBool:ServiceFirstTime",
                          "sdkPlaceholder",                 "sdkPlaceholder",
                          "socialSdk",                      "socialSdk.Init",
                          "adsPlaceholder",                 "login",
                          "leaderBoard",                    "score",
                          "abTest"};
    // Analytics starts only after the ads are bound, and the AB tests are then set up in
    // configuration order. They end in "new" because the emptied store makes the row a first run.
    const Journal tail = {"analytics.Init", "abTest.SetUpTest:First/7/new", "abTest.SetUpTest:Second/7/new"};
    // Places a row's own analytics and ads entries between the shared head and tail.
    auto join = [&](Journal middle) {
        Journal all = head;
        all.insert(all.end(), middle.begin(), middle.end());
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };
    // In a player the module is initialised with the stored consent, then three kinds of ads are
    // loaded, then the click handler is set. The editor row has no load entries, as its ads are
    // made already loaded.
    const ServicesCase cases[] = {
        {"device, analytics on, consent stored", Engine::RunMode::Player, false, true,
         join({"playerAnalytics:ko-android,ko-ios", "mediationAds", "mediationAds.Init(consent,reload)", "ads.Load:1",
               "ads.Load:2", "ads.Load:3", "ads.SetOnClick:1"})},
        {"device, analytics off, no consent stored", Engine::RunMode::Player, true, false,
         join({"analyticsMock", "mediationAds", "mediationAds.Init(no consent,reload)", "ads.Load:1", "ads.Load:2",
               "ads.Load:3", "ads.SetOnClick:1"})},
        {"editor", Engine::RunMode::Editor, false, false, join({"analyticsMock", "editorAds(loaded)"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Application::SetMode(c.mode);
        // The flag left by the row before would make this run look like a later one, and the
        // "SetBool" entry in the head would be missing. Stored consent must not carry over either.
        Platform::Preferences::Store().DeleteAll();
        // Stored before InitServices, because the consent is read when the mediation module is
        // initialised.
        if (c.isConsentStored) Platform::Preferences::Store().SetInt(ZEQ::IConsentService::IS_ACCEPT_CONSENT, 1);
        auto config = AdsOnConfig();
        config->IsTestNoAnalytic = c.isTestNoAnalytic;
        config->abTestConfigs.resize(2);
        config->abTestConfigs[0].KeyName = "First";
        config->abTestConfigs[1].KeyName = "Second";
        ServicesController* hub = LooseHub(config);
        hub->Init();
        // Drops the binding entries, which the expected lists leave out.
        m_Bindings.clear();
        hub->InitServices();
        EXPECT_THAT(m_Bindings, ElementsAreArray(c.expected));
        m_Bindings.clear();
        // The second call must leave the journal empty: no module is made, initialised or asked to
        // load again.
        hub->InitServices();
        EXPECT_THAT(m_Bindings, ::testing::IsEmpty());
    }
}

TEST_F(BindingTest, ServiceAccessorsGiveNothingUntilTheServicesStart) {
    ServicesController* hub = LooseHub();
    // This call already runs the binding step, yet it gives null because the ads are made only by
    // InitServices.
    EXPECT_EQ(hub->Ads(), nullptr);
    EXPECT_EQ(hub->ABTest(), nullptr);
    EXPECT_EQ(hub->Login(), nullptr);
    EXPECT_EQ(hub->LeaderBoard(), nullptr);
    EXPECT_EQ(hub->Score(), nullptr);
    // Null even though the plain store it will later return is bound by now: the remote accessor
    // opens only with the services.
    EXPECT_EQ(hub->DataRemote(), nullptr);
    EXPECT_NE(hub->DataNormal(), nullptr);
    EXPECT_NE(hub->DataSecure(), nullptr);
    EXPECT_NE(hub->TimeServer(), nullptr);
    EXPECT_NE(hub->Location(), nullptr);

    hub->InitServices();
    EXPECT_NE(hub->Ads(), nullptr);
    EXPECT_NE(hub->ABTest(), nullptr);
    EXPECT_NE(hub->Login(), nullptr);
    EXPECT_NE(hub->LeaderBoard(), nullptr);
    EXPECT_NE(hub->Score(), nullptr);
    EXPECT_EQ(hub->DataRemote(), hub->DataNormal()) << "the remote store is the plain store";
}

TEST_F(BindingTest, TheDefaultFactoryBindsItsModulesAndNamesTheAdsModule) {
    // The player build binds the mediation module, which reports nothing loaded before its SDK is
    // up; the editor binds the mock, loaded as configured, and names no module.
    struct Case {
        Engine::RunMode mode;
        bool isEditorAdsLoaded;
        bool isMediation;
        bool rewardLoaded;
        // Null where the mock is bound, for which no module line is logged.
        const char* adsLine;
    };
    // Each mode appears with the editor flag on and off. In the player the flag changes nothing
    // and the reward stays unloaded; in the editor the reward follows it.
    for (const Case c : {Case{Engine::RunMode::Player, true, true, false, "Ads:ApplovinModule"},
                         Case{Engine::RunMode::Player, false, true, false, "Ads:ApplovinModule"},
                         Case{Engine::RunMode::Editor, true, false, true, nullptr},
                         Case{Engine::RunMode::Editor, false, false, false, nullptr}}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + (c.isEditorAdsLoaded ? " loaded" : " not loaded"));
        // Without this, the "Ads:ApplovinModule" line of an earlier row could satisfy the check of
        // a later one.
        m_Log->Clear();
        Engine::Application::SetMode(c.mode);
        // The component is added directly and given no factory, so the hub falls back on its
        // default one.
        auto* hub = Make("Services")->AddComponent<ServicesController>();
        hub->config = AdsOnConfig();
        hub->config->IsEditorAdsLoaded = c.isEditorAdsLoaded;
        hub->InitServices();
        // The two casts are checked together so that exactly one of the module types is bound in
        // each row.
        EXPECT_EQ(dynamic_cast<ZEQ::ApplovinModule*>(hub->Ads().get()) != nullptr, c.isMediation);
        EXPECT_EQ(dynamic_cast<ZEQ::AdsMock*>(hub->Ads().get()) != nullptr, !c.isMediation);
        EXPECT_EQ(hub->Ads()->IsLoaded(ZEQ::AdsEnum::REWARD), c.rewardLoaded);
        if (c.adsLine) {
            EXPECT_TRUE(Logged(Engine::LogSeverity::Message, c.adsLine));
        }
        EXPECT_FALSE(Logged(Engine::LogSeverity::Message, "Ads:AdsMock"));
    }
}

TEST_F(BindingTest, AMediationModuleThatNeverStartsLoadsNothing) {
    auto config = AdsOnConfig();
    // A key made only of spaces counts as missing, just as an empty one does.
    config->ApplovinConfig.android.appID = "  ";
    ServicesController* hub = LooseHub(config);
    hub->InitServices();
    EXPECT_THAT(m_Bindings, ::testing::Not(::testing::Contains("ads.Load:1")));
    // The click handler is still registered and the module stays the hub's ads object, so callers
    // get a module that has loaded nothing instead of null.
    EXPECT_THAT(m_Bindings, ::testing::Contains("ads.SetOnClick:1"));
    EXPECT_EQ(hub->Ads(), m_Factory->mediation);
}

TEST_F(BindingTest, OnlyTheRunningPlatformsBlankAdIdsAreLoggedAndOnlyABlankKeyStopsTheAds) {
    using Engine::RuntimePlatform;
    struct Case {
        const char* name;
        RuntimePlatform platform;
        bool noAds;
        std::function<void(ZEQ::AdsConfig&)> blank;
        // Compared as prefixes, so a row may give just the start of a message, but the number of
        // errors must match exactly.
        std::vector<std::string> errors;  // logged, in this order; nothing else is
        // Seen from outside as the first load request in the journal.
        bool adsStart;
    };
    // A blank unit id costs one logged error and that kind of ad, while a blank key stops them
    // all. With the whole block blank there are four errors, the key first and then banner,
    // interstitial and reward. With ads switched off the ids are not reported at all.
    const Case cases[] = {
        {"the other platform's key", RuntimePlatform::Android, false, [](ZEQ::AdsConfig& c) { c.ios.appID = ""; }, {}, true},
        {"every id of the other platform", RuntimePlatform::IPhonePlayer, false,
         [](ZEQ::AdsConfig& c) { c.android = {}; }, {}, true},
        {"the running platform's key", RuntimePlatform::Android, false,
         [](ZEQ::AdsConfig& c) { c.android.appID = " "; },
         {"ApplovinConfig.android.appID is empty in the services configuration: the game runs without advertisements"},
         false},
        {"one unit of the running platform", RuntimePlatform::IPhonePlayer, false,
         [](ZEQ::AdsConfig& c) { c.ios.rewardID = ""; },
         {"ApplovinConfig.ios.rewardID is empty in the services configuration: the game runs without this kind of "
          "advertisement"},
         true},
        {"every id of the running platform", RuntimePlatform::IPhonePlayer, false, [](ZEQ::AdsConfig& c) { c.ios = {}; },
         {"ApplovinConfig.ios.appID is empty", "ApplovinConfig.ios.bannerID is empty",
          "ApplovinConfig.ios.interstitialID is empty", "ApplovinConfig.ios.rewardID is empty"},
         false},
        {"ads off", RuntimePlatform::Android, true, [](ZEQ::AdsConfig& c) { c.android = {}; }, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The error count is exact and the journal is searched for a load, so nothing from the row
        // before may remain.
        NextRun(false);
        Engine::Application::SetPlatform(c.platform);
        auto config = AdsOnConfig();
        config->IsNoAds = c.noAds;
        // The row blanks ids in an otherwise complete configuration, so what it removes is the
        // only thing missing.
        c.blank(config->ApplovinConfig);
        ServicesController* hub = LooseHub(config);
        hub->InitServices();
        std::vector<std::string> errors;
        for (const auto& line : m_Log->Lines())
            if (line.severity == Engine::LogSeverity::Error) errors.push_back(line.text);
        // Must hold before the loop, which indexes both lists by the same position.
        ASSERT_EQ(errors.size(), c.errors.size()) << ::testing::PrintToString(errors);
        for (std::size_t i = 0; i < errors.size(); ++i) EXPECT_THAT(errors[i], ::testing::StartsWith(c.errors[i]));
        const bool loaded = std::find(m_Bindings.begin(), m_Bindings.end(), "ads.Load:1") != m_Bindings.end();
        EXPECT_EQ(loaded, c.adsStart);
    }
}

TEST_F(BindingTest, TheBannerClickPushesItsEvent) {
    ServicesController* hub = LooseHub();
    hub->InitServices();
    // Checked first because indexing the map with a missing key would insert an empty handler, and
    // the next line would call it.
    ASSERT_TRUE(m_Factory->mediation->clicks.count(ZEQ::AdsEnum::BANNER_BOTTOM));
    m_Factory->mediation->clicks[ZEQ::AdsEnum::BANNER_BOTTOM]();
    ASSERT_EQ(m_Factory->analytics.size(), 1u);
    ASSERT_EQ(m_Factory->analytics[0]->events.size(), 1u);
    EXPECT_EQ(m_Factory->analytics[0]->events[0].name, "click_banner_ads");
    EXPECT_FLOAT_EQ(m_Factory->analytics[0]->events[0].value, 1.0f);
}

TEST_F(BindingTest, WithoutAConfigurationTheDefaultsAreUsedAndTheFaultLogged) {
    ServicesController* hub = LooseHub(nullptr);
    hub->InitServices();
    EXPECT_TRUE(Logged(Engine::LogSeverity::Error, "no services configuration"));
    // A hub given no configuration still hands one out after the start, with ads left on, so
    // callers need no null check.
    ASSERT_NE(hub->GetServicesConfig(), nullptr);
    EXPECT_FALSE(hub->GetServicesConfig()->IsNoAds);
}

TEST_F(BindingTest, TheFirstRunIsTheNewInstallAndTheNextIsNot) {
    ServicesController* first = LooseHub();
    first->InitServices();
    EXPECT_TRUE(first->IsNewInstall());
    // Closes the first hub's run with a save, as a pause or a quit would.
    first->SaveData();

    m_Bindings.clear();
    ServicesController* second = LooseHub();
    // This hub finds the flag the first one stored, so it reports no new install and does not
    // write the flag again.
    second->InitServices();
    EXPECT_FALSE(second->IsNewInstall());
    EXPECT_THAT(m_Bindings, ::testing::Not(::testing::Contains("plain.SetBool:ServiceFirstTime")));
}

}  // namespace
}  // namespace hubtest
