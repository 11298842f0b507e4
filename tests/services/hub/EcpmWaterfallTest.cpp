// The hub composing the eCPM waterfall over the SDK stand-ins: one unit service with a network of
// its own per configured unit, in eCPM order, each with the consent stored when the ads are bound
// (after the consent gate); walks that wait for every unit to be up; the best loaded unit shown;
// the editor keeps its mock.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "support/HubFixture.h"
#include "framework/LogFilter.h"
#include "platform/scene/RunSettings.h"
#include "platform/sdk/AdMediationSdk.h"
#include "platform/sdk/SdkClock.h"
#include "services/ads/AdsMock.h"
#include "services/ads/ApplovinModule.h"
#include "services/ads/EcpmAdsModule.h"
#include "services/ads/EcpmUnitModule.h"
#include "services/consent/ConsentController.h"
#include "services/consent/IConsentService.h"

namespace hubtest {
namespace {

using Platform::Sdk::AdMediationSdk;
using ZEQ::AdsEnum;
using ZEQ::EcpmAdsModule;
using ZEQ::EcpmUnitModule;

// Builds one waterfall entry whose ids all end in the given name, so a test can tell from an id
// such as "inter-9" which unit was used and can tune that id in the network settings.
ZEQ::EcpmAdConfig Unit(double ecpm, const std::string& name) {
    ZEQ::EcpmAdConfig unit;
    unit.Ecpm = ecpm;
    // Both platforms get the same ids, so the unit works whichever platform the test runs as.
    for (ZEQ::AdsPlatformConfig* ids : {&unit.Config.android, &unit.Config.ios})
        *ids = {"key-" + name, "inter-" + name, "", "reward-" + name};
    return unit;
}

class EcpmWaterfallTest : public HubTest {
protected:
    // Turns seconds into frames: the six-second wait in the walk test is 360 frames.
    static constexpr int FRAMES_PER_SECOND = 60;

    // Units 5, 9 and 7 as authored (out of order); 9 never fills, 7 always does within a second.
    // With `withGate` the start-up consent gate stands outside the dispatcher, its SDK answering
    // `dialogState`.
    ZEQ::ServicesController* WaterfallScene(std::shared_ptr<ZEQ::ServicesConfig> config = nullptr,
                                            bool withGate = false, int dialogState = 2) {
        // The three units are added only to the default configuration; one passed by a test keeps
        // its own list.
        if (!config) {
            config = AdsOnConfig();
            config->EcpmAds = {Unit(5, "5"), Unit(9, "9"), Unit(7, "7")};
        }
        Platform::Sdk::AdNetworkSettings network;
        network.fillRate = 1.0;
        network.loadLatencySeconds = 1.0;
        network.consentDialogState = dialogState;
        // Unit 9 never fills, which forces a walk on to unit 7. Unit 7 answers after 0.75 seconds,
        // while unit 5 keeps the general latency of one second.
        for (const char* kind : {"inter-", "reward-"}) {
            network.units[std::string(kind) + "9"].fillRate = 0.0;
            network.units[std::string(kind) + "7"].loadLatencySeconds = 0.75;
        }
        // Done before the scene is loaded, because without a gate the hub binds its ads during the
        // load.
        EXPECT_TRUE(AdMediationSdk::Instance().Configure(network, 3));
        // The walk's lines are messages: a device lets them through with the developer switch on.
        m_Store->SetInt(ZEQ::LogFilter::LOG_ENABLED_KEY, 1);
        m_Factory = std::make_shared<RecordingFactory>(m_Bindings);
        m_Factory->realMediation = true;
        ZEQ::ServicesController* hub = nullptr;
        // The hub's fields are filled after AddComponent but still inside the callback, so they
        // are in place before the loaded scene wakes the hub.
        world().LoadScene([&] {
            Engine::GameObject* root = Make("EventController");
            Dispatcher(root);
            hub = Make("Services", root)->AddComponent<ZEQ::ServicesController>();
            hub->config = config;
            hub->useEcpmWaterfall = true;
            hub->SetServiceFactory(m_Factory);
            if (withGate) m_Gate = MakeGate();
        });
        return hub;
    }

    // Builds the least hierarchy the gate needs: a canvas under its root, the panel under the
    // canvas and the buttons in the panel.
    ZEQ::ConsentController* MakeGate() {
        Engine::GameObject* root = Make("ConsentController");
        auto* gate = root->AddComponent<ZEQ::ConsentController>();
        Engine::GameObject* canvas = Make("canvasConsent", root);
        Engine::GameObject* panel = Make("panelConsent", canvas);
        gate->canvasConsent = canvas;
        gate->loadingObj = Make("loadingObj", canvas);
        gate->panelConsent = panel;
        gate->btnConsentURL = Make("btnConsentURL", panel)->AddComponent<UI::Button>();
        gate->btnAccept = Make("btnAccept", panel)->AddComponent<UI::Button>();
        // The canvas starts hidden, so a panel seen later was brought up by the gate itself.
        canvas->SetActive(false);
        return gate;
    }

    // A unit of another type stays in the list as null, so the size still counts all units and
    // callers check each pointer before using it.
    static std::vector<std::shared_ptr<EcpmUnitModule>> Units(EcpmAdsModule& waterfall) {
        std::vector<std::shared_ptr<EcpmUnitModule>> units;
        for (const auto& unit : waterfall.ListEcpmAds())
            units.push_back(std::dynamic_pointer_cast<EcpmUnitModule>(unit));
        return units;
    }

    // Null unless the scene was built with a gate.
    ZEQ::ConsentController* m_Gate = nullptr;

    // Null when the hub's ads are not the waterfall, which is why the tests assert the result
    // before using it.
    static std::shared_ptr<EcpmAdsModule> Waterfall(ZEQ::ServicesController& hub) {
        return std::dynamic_pointer_cast<EcpmAdsModule>(hub.Ads());
    }

    // Keeps the matching lines in the order they were logged, so a test can compare a whole walk
    // and not just look for single lines.
    std::vector<std::string> Lines(const std::string& part) const {
        std::vector<std::string> lines;
        for (const auto& line : m_Log->Lines())
            if (line.text.find(part) != std::string::npos) lines.push_back(line.text);
        return lines;
    }
};

TEST_F(EcpmWaterfallTest, TheWaterfallStandsInFrontOfTheMediationModuleWithOneUnitPerEntryInEcpmOrder) {
    // Not the default clock, so the units are seen to take the one the run gave the main SDK.
    const auto clock = Platform::Sdk::SharedWallClock();
    // Set before the scene is loaded, since the units take their clock when they are made.
    AdMediationSdk::Instance().SetClock(clock);
    ZEQ::ServicesController* hub = WaterfallScene();
    auto waterfall = Waterfall(*hub);
    ASSERT_NE(waterfall, nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<ZEQ::ApplovinModule>(waterfall->DefaultAds()), nullptr);
    EXPECT_TRUE(waterfall->IsUseEcpm(AdsEnum::INTERSTITIAL));
    EXPECT_TRUE(waterfall->IsUseEcpm(AdsEnum::REWARD));
    EXPECT_FALSE(waterfall->IsUseEcpm(AdsEnum::BANNER_BOTTOM)) << "the banner stays with the mediation module";
    std::vector<double> ecpms;
    std::vector<std::string> interstitials;
    std::vector<AdMediationSdk*> sdks;
    for (const auto& unit : waterfall->ListEcpmAds()) {
        ecpms.push_back(unit->GetEcpm(AdsEnum::INTERSTITIAL));
        interstitials.push_back(unit->GetInfo(AdsEnum::INTERSTITIAL));
        auto own = std::dynamic_pointer_cast<EcpmUnitModule>(unit);
        ASSERT_NE(own, nullptr);
        sdks.push_back(&own->Sdk());
        EXPECT_EQ(own->Sdk().Clock(), clock) << "every network on the run's clock";
    }
    // Authored as 5, 9, 7 and sorted highest first. The ids checked next must have moved along
    // with their eCPMs.
    EXPECT_EQ(ecpms, (std::vector<double>{9, 7, 5}));
    EXPECT_EQ(interstitials, (std::vector<std::string>{"inter-9", "inter-7", "inter-5"}));
    // With a network shared with the main SDK, one unit's key, consent and loaded ads would mix
    // with those of the mediation module.
    for (AdMediationSdk* sdk : sdks) EXPECT_NE(sdk, &AdMediationSdk::Instance()) << "each unit has its own network";
    // Indexes start at 0, so the last of three configured units is number 2.
    EXPECT_TRUE(std::find(m_Bindings.begin(), m_Bindings.end(), "ecpmUnit(2)") != m_Bindings.end());
    EXPECT_TRUE(Logged(Engine::LogSeverity::Message, "Ads:EcpmAdsModule"));
}

TEST_F(EcpmWaterfallTest, WalksWaitForEveryUnitThenFallThroughToTheUnitThatFillsAndTheBestIsShown) {
    ZEQ::ServicesController* hub = WaterfallScene();
    auto waterfall = Waterfall(*hub);
    ASSERT_NE(waterfall, nullptr);
    Frames(1);  // every SDK comes up; the hub asks for the banner, the interstitial and the reward
    for (const auto& unit : waterfall->ListEcpmAds()) {
        auto own = std::dynamic_pointer_cast<EcpmUnitModule>(unit);
        EXPECT_TRUE(own->Module().IsInit());
    }
    // Long enough for unit 9 to use up its reloads and for unit 7 to fill after that.
    Frames(6 * FRAMES_PER_SECOND);
    // Unit 9 was asked once it was up: its network answered, and the module spent its reloads.
    // Asked before, it would have failed at once without a word to its network.
    auto nine = std::dynamic_pointer_cast<EcpmUnitModule>(waterfall->ListEcpmAds()[0]);
    EXPECT_EQ(nine->Module().LoadFullAdCount(), ZEQ::ApplovinModule::MAX_RELOAD_AFTER_FAIL);
    EXPECT_EQ(nine->Module().LoadRewardCount(), ZEQ::ApplovinModule::MAX_RELOAD_AFTER_FAIL);
    for (const char* kind : {"INTERSTITIAL", "REWARD"}) {
        SCOPED_TRACE(kind);
        const std::string k = kind;
        // The list is exact: unit 5 is never asked, because the walk ends as soon as unit 7 has an
        // ad.
        EXPECT_EQ(Lines(k + " "), (std::vector<std::string>{k + " Load ads ecpm:9", k + " Load ads ecpm:7",
                                                            k + " Already Loaded ads ecpm: 7"}));
    }
    EXPECT_TRUE(hub->IsCanShowFullAds());
    hub->ShowFullAds({});
    // Unit 9 has the higher eCPM but nothing loaded, so the best unit that can be shown is 7.
    EXPECT_EQ(Lines("Show Best Ecpm"), (std::vector<std::string>{"INTERSTITIAL Show Best Ecpm: 7"}));
    // Looks across the SDK instances for the one showing an ad. It must be a unit's own network,
    // and the ad's id then proves which unit it was.
    AdMediationSdk* onScreen = AdMediationSdk::WithAdOnScreen();
    ASSERT_NE(onScreen, nullptr);
    EXPECT_NE(onScreen, &AdMediationSdk::Instance());
    EXPECT_EQ(onScreen->AdShown()->ad.adUnitId, "inter-7");
}

TEST_F(EcpmWaterfallTest, EveryUnitGetsTheStoredConsentAsTheMediationModuleDoes) {
    // Without stored consent the SDKs must end up with a refusal, and the two passes keep a fixed
    // answer from going unnoticed.
    for (const bool stored : {true, false}) {
        SCOPED_TRACE(stored ? "consent stored" : "no consent stored");
        NextRun(false);
        if (stored) m_Store->SetInt(ZEQ::IConsentService::IS_ACCEPT_CONSENT, 1);
        ZEQ::ServicesController* hub = WaterfallScene();
        auto waterfall = Waterfall(*hub);
        ASSERT_NE(waterfall, nullptr);
        // Stored after the binding, before any SDK is up: the SDKs get what was read then.
        if (!stored) m_Store->SetInt(ZEQ::IConsentService::IS_ACCEPT_CONSENT, 1);
        Frames(1);
        // Being set and being granted are checked apart: with nothing stored, the SDK must still
        // be told an explicit no and not be left without an answer.
        EXPECT_TRUE(AdMediationSdk::Instance().IsUserConsentSet());
        EXPECT_EQ(AdMediationSdk::Instance().HasUserConsent(), stored);
        const auto units = Units(*waterfall);
        ASSERT_EQ(units.size(), 3u);
        for (const auto& own : units) {
            ASSERT_NE(own, nullptr);
            EXPECT_TRUE(own->Sdk().IsUserConsentSet());
            EXPECT_EQ(own->Sdk().HasUserConsent(), stored);
            EXPECT_EQ(own->IsAcceptGDPR(), stored);
        }
    }
}

TEST_F(EcpmWaterfallTest, AfterTheConsentPanelIsAcceptedEveryUnitStartsWithTheStoredConsent) {
    // Dialog state 1 makes the gate show its panel. It must hold the hub back until the player
    // accepts.
    ZEQ::ServicesController* hub = WaterfallScene(nullptr, true, 1);
    ASSERT_NE(m_Gate, nullptr);
    Frames(2);  // the gate steps the SDK itself; consent applies, so the panel waits
    ASSERT_TRUE(m_Gate->IsPanelShown());
    // Only the main SDK exists so far. Units made now would have read the consent before the
    // player gave it.
    EXPECT_EQ(AdMediationSdk::All().size(), 1u) << "no unit is made while the gate holds the hub";
    EXPECT_FALSE(AdMediationSdk::Instance().IsUserConsentSet());
    EXPECT_FALSE(m_Store->HasKey(ZEQ::IConsentService::IS_ACCEPT_CONSENT));

    ASSERT_TRUE(m_Gate->btnAccept.Get()->Press());
    ASSERT_TRUE(m_Gate->IsPassed());
    // One frame is enough for the released hub to bind its ads and for the new SDKs to come up.
    Frames(1);
    auto waterfall = Waterfall(*hub);
    ASSERT_NE(waterfall, nullptr);
    EXPECT_TRUE(AdMediationSdk::Instance().HasUserConsent());
    const auto units = Units(*waterfall);
    ASSERT_EQ(units.size(), 3u);
    for (const auto& own : units) {
        ASSERT_NE(own, nullptr);
        EXPECT_TRUE(own->Module().IsInit()) << "every unit's SDK was stepped and came up";
        EXPECT_TRUE(own->Sdk().IsUserConsentSet());
        EXPECT_TRUE(own->Sdk().HasUserConsent());
        EXPECT_TRUE(own->IsAcceptGDPR());
    }
    // The main SDK plus one for each of the three units.
    EXPECT_EQ(AdMediationSdk::All().size(), 4u);
}

TEST_F(EcpmWaterfallTest, AUnitWithoutAKeyIsNotWaitedForAndTheEditorKeepsItsMock) {
    auto config = AdsOnConfig();
    config->EcpmAds = {Unit(9, "9"), Unit(7, "7")};
    // One platform gets a space and the other an empty string; both count as no key, so the unit
    // is unusable on either.
    config->EcpmAds[0].Config.android.appID = " ";
    config->EcpmAds[0].Config.ios.appID = "";
    ZEQ::ServicesController* hub = WaterfallScene(config);
    Frames(1);
    EXPECT_TRUE(Logged(Engine::LogSeverity::Warning, "waterfall unit 0 (eCPM 9) has no application key"));
    // The searched text leaves out the number and so matches a load line of any unit. One match
    // means unit 9 was skipped, and the next check shows that the line is unit 7's.
    EXPECT_EQ(Lines("INTERSTITIAL Load ads ecpm:").size(), 1u) << "the walks started without it";
    EXPECT_EQ(Lines("INTERSTITIAL Load ads ecpm:7").size(), 1u) << "and pass it over without a pause";
    // Ready although unit 9 never comes up. If it were waited for, the walks would never start.
    EXPECT_TRUE(Waterfall(*hub)->IsListReady());

    NextRun(false);
    // Set before the scene is built, because the hub picks its ads module by mode. The waterfall
    // switch is on here as well, yet no unit may be made.
    Engine::Application::SetMode(Engine::RunMode::Editor);
    hub = WaterfallScene();
    EXPECT_NE(std::dynamic_pointer_cast<ZEQ::AdsMock>(hub->Ads()), nullptr);
    // A search that may only match at position 0 is a prefix test, so it catches a unit entry with
    // any index.
    EXPECT_TRUE(std::none_of(m_Bindings.begin(), m_Bindings.end(),
                             [](const std::string& b) { return b.rfind("ecpmUnit", 0) == 0; }));
}

}  // namespace
}  // namespace hubtest
