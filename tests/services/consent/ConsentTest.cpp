// The consent services and the start-up gate over the local ad SDK stand-in: what settles
// consent, what is stored, the panel and its buttons, the time-out, the spinner.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/browser/SystemBrowser.h"
#include "platform/prefs/OpenPreferenceStore.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/scene/RunSettings.h"
#include "platform/scene/Time.h"
#include "platform/scene/World.h"
#include "platform/sdk/AdMediationSdk.h"
#include "services/consent/ApplovinConsentModule.h"
#include "services/consent/ConsentController.h"
#include "services/consent/ConsentMock.h"
#include "services/hub/ServicesConfig.h"
#include "support/TestSupport.h"

namespace {

using Engine::LogSeverity;
using Platform::Sdk::AdMediationSdk;
using ZEQ::ApplovinConsentModule;
using ZEQ::ConsentController;
using ZEQ::IConsentService;

// The tests mostly check whether this key is present, because presence alone settles consent.
constexpr const char* KEY = IConsentService::IS_ACCEPT_CONSENT;

// Looks the store up on each call instead of keeping a reference, since a test can put another
// store in place with SetStore.
Platform::IPreferenceStore& Store() {
    return Platform::Preferences::Store();
}

class ConsentTest : public testsupport::EngineTest {
protected:
    // The stand-in network answers the start-up with this dialog state.
    static void ConfigureSdk(int dialogState, double latency = 0.0, bool neverStarts = false) {
        // The ASSERT_TRUE below returns from this helper only: a refused configuration marks the
        // test failed, but the test body runs on.
        Platform::Sdk::AdNetworkSettings settings;
        settings.consentDialogState = dialogState;
        settings.sdkStartLatencySeconds = latency;
        settings.sdkNeverStarts = neverStarts;
        ASSERT_TRUE(AdMediationSdk::Instance().Configure(settings, 1));
    }
    // The platforms get separate keys so that a test can tell which one was used. The caller can
    // keep the pointer and look for what the module writes back into the record.
    static std::shared_ptr<ZEQ::AdsConfig> Keys(const std::string& android, const std::string& ios) {
        auto config = std::make_shared<ZEQ::AdsConfig>();
        config->android.appID = android;
        config->ios.appID = ios;
        return config;
    }
    // Both platforms share one key, so the gate tests do not depend on the platform that is set.
    static std::shared_ptr<ZEQ::ServicesConfig> ServicesWithKey(const std::string& key = "sdk-key") {
        auto config = std::make_shared<ZEQ::ServicesConfig>();
        config->ApplovinConfig.android.appID = key;
        config->ApplovinConfig.ios.appID = key;
        return config;
    }
};

// ---- the consent services ------------------------------------------------------------------

TEST_F(ConsentTest, TheSdkDialogStateDecidesAndAboveOneConsentIsStored) {
    // The border lies between 1 and 2: state 1 answers false and stores nothing, state 2 answers
    // true and stores the key.
    struct Case {
        int state;
        bool given;
    };
    for (const Case c : {Case{0, false}, Case{1, false}, Case{2, true}, Case{3, true}}) {
        SCOPED_TRACE("state " + std::to_string(c.state));
        // Called by hand to start each state afresh. State 3 follows state 2, which stored the
        // key; a key left over would be answered inside CheckConsent and break the check for 0
        // calls.
        SetUp();
        ConfigureSdk(c.state);
        ApplovinConsentModule module(Keys("sdk-key", "sdk-key"));
        int calls = 0;
        // Starts as the opposite of the expected answer, so the later check passes only if the
        // callback has written it.
        bool answer = !c.given;
        module.CheckConsent([&](bool given) {
            ++calls;
            answer = given;
        });
        EXPECT_EQ(calls, 0) << "the SDK answers later";
        EXPECT_TRUE(module.Listening());
        // With a latency of 0 no time has to pass, but the answer still needs one step of the SDK
        // to be delivered.
        AdMediationSdk::Instance().Tick(0.0);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(answer, c.given);
        // A refusal leaves no key behind, not even a 0, because a stored 0 would count as consent.
        EXPECT_EQ(Store().HasKey(KEY), c.given);
        if (c.given) {
            EXPECT_EQ(Store().GetInt(KEY), 1);
        }
        // It has stopped listening: another start-up report does not reach it.
        EXPECT_FALSE(module.Listening());
        AdMediationSdk::Instance().InitializeSdk();
        AdMediationSdk::Instance().Tick(0.0);
        EXPECT_EQ(calls, 1);
    }
}

// Consent is read from the presence of the key, not its value: 0 and a text count as much as 1.
// State 1 is configured so that an answer taken from the SDK would be false.
TEST_F(ConsentTest, AStoredKeyWhateverItsValueSettlesConsentAtOnceWithoutStartingTheSdk) {
    for (const std::string value : {"1", "0", "text"}) {
        SCOPED_TRACE(value);
        SetUp();
        ConfigureSdk(1);
        if (value == "text") {
            Store().SetString(KEY, "no");
        } else {
            Store().SetInt(KEY, std::stoi(value));
        }
        ApplovinConsentModule module(Keys("sdk-key", "sdk-key"));
        int calls = 0;
        // One sum checks both count and answer: a single yes gives 1, a single no gives 100 and
        // two yes calls give 2.
        module.CheckConsent([&](bool given) { calls += given ? 1 : 100; });
        EXPECT_EQ(calls, 1) << "answered inside the call";
        EXPECT_TRUE(AdMediationSdk::Instance().SdkKey().empty()) << "the SDK is not started by the check";
        // The mock reads the same key by the same rule, so both services agree on a stored value.
        ZEQ::ConsentMock mock;
        EXPECT_TRUE(mock.IsHaveConsent());
    }
}

// On Android the key loses its leading space and its trailing tab and line break. On iOS three
// spaces trim to nothing, which counts as having no key.
TEST_F(ConsentTest, TheKeyOfTheRunningPlatformIsUsedTrimmedAndWrittenBackAnEmptyOneIsAnError) {
    struct Case {
        Engine::RuntimePlatform platform;
        std::string expectedKey;  // empty: the check fails at once
    };
    for (const Case& c : {Case{Engine::RuntimePlatform::Android, "android-key"},
                          Case{Engine::RuntimePlatform::IPhonePlayer, ""}}) {
        SetUp();
        Engine::Application::SetPlatform(c.platform);
        ConfigureSdk(1);
        auto config = Keys(" android-key\t\n", "   ");
        // The module shares the config with the test, which is how the trimmed key can be read
        // back from it below.
        ApplovinConsentModule module(config);
        int calls = 0;
        bool answer = true;
        module.CheckConsent([&](bool given) {
            ++calls;
            answer = given;
        });
        EXPECT_EQ(AdMediationSdk::Instance().SdkKey(), c.expectedKey);
        EXPECT_EQ(config->ForPlatform(c.platform).appID, c.expectedKey) << "written back trimmed";
        const bool empty = c.expectedKey.empty();
        EXPECT_EQ(Logged(LogSeverity::Error, "Applovin ID null, cannot init SDK for Consent"), empty);
        // The Android case expects 0 calls because the SDK has been given its key but no step has
        // run yet. The empty key is answered false inside the call.
        EXPECT_EQ(calls, empty ? 1 : 0);
        if (empty) {
            EXPECT_FALSE(answer);
        }
        // A check that could not be made must not be recorded as consent, or later checks would be
        // settled by the key.
        EXPECT_FALSE(Store().HasKey(KEY));
    }
}

TEST_F(ConsentTest, AcceptingStoresTheKeyDurablyAtOnce) {
    testsupport::TempFolder folder("huestack-consent");
    // Replaces the current store with one kept in a file, so that a second store can read what was
    // written.
    Platform::Preferences::SetStore(Platform::OpenPreferenceStore(folder.Path()));
    ZEQ::ConsentMock mock;
    bool answer = true;
    mock.CheckConsent([&](bool given) { answer = given; });
    EXPECT_FALSE(answer);
    mock.SetAcceptConsent();
    // Read back from the file by a store of its own, as the next start does.
    auto reopened = Platform::OpenPreferenceStore(folder.Path());
    // The first store is still in place and nothing here asks it to save, so this holds only if
    // SetAcceptConsent itself brought the key to the file.
    EXPECT_TRUE(reopened->HasKey(KEY));
    EXPECT_EQ(reopened->GetInt(KEY), 1);
    mock.CheckConsent([&](bool given) { answer = given; });
    EXPECT_TRUE(answer);
}

// ---- the gate ------------------------------------------------------------------------------

class GateTest : public ConsentTest {
protected:
    // Spinner and panel are siblings under the canvas: each can be shown without the other, and
    // switching the canvas off hides both. Every call builds a new scene and points gate at the
    // new controller, so tests may call it again for a fresh gate.
    void SetUp() override {
        ConsentTest::SetUp();
        Engine::World::Instance().LoadScene([&] {
            Engine::GameObject* root = Engine::World::Instance().CreateObject("ConsentController");
            gate = root->AddComponent<ConsentController>();
            Engine::GameObject* canvas = root->CreateChild("canvasConsent");
            Engine::GameObject* panel = canvas->CreateChild("panelConsent");
            gate->canvasConsent = canvas;
            gate->loadingObj = canvas->CreateChild("loadingObj");
            gate->panelConsent = panel;
            gate->btnConsentURL = panel->CreateChild("btnConsentURL")->AddComponent<UI::Button>();
            gate->btnAccept = panel->CreateChild("btnAccept")->AddComponent<UI::Button>();
            // The canvas starts hidden, so a test that finds it shown knows that StartGetConsent
            // switched it on.
            canvas->SetActive(false);
        });
    }
    // The callback counts instead of setting a flag, so a gate that finishes twice is noticed.
    void Start(std::shared_ptr<ZEQ::ServicesConfig> config) {
        gate->StartGetConsent(std::move(config), [this] { ++done; });
    }
    // Takes the parents into account: a panel that is active itself still counts as hidden under
    // an inactive canvas.
    bool Shown(const Engine::Ref<Engine::GameObject>& object) const {
        return object.Get()->ActiveInHierarchy();
    }

    ConsentController* gate = nullptr;
    // SetUp does not reset this. Tests that call SetUp again rely on it still being 0 at that
    // point.
    int done = 0;
};

TEST_F(GateTest, ConsentThatDoesNotApplyClosesTheGateWithoutThePanel) {
    ConfigureSdk(2, 0.5);
    Start(ServicesWithKey());
    EXPECT_TRUE(Shown(gate->canvasConsent));
    EXPECT_TRUE(Shown(gate->loadingObj));
    EXPECT_FALSE(Shown(gate->panelConsent));
    // A frame is 1/60 s, so 25 frames are about 0.42 s, short of the 0.5 s latency; the 10 below
    // bring it to about 0.58 s.
    Frames(25);  // the SDK's step runs in the gate's own per-frame step
    EXPECT_EQ(done, 0);
    Frames(10);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(gate->IsPanelShown());
    EXPECT_FALSE(gate->canvasConsent.Get()->ActiveSelf());
    EXPECT_TRUE(Store().HasKey(KEY));
}

TEST_F(GateTest, AnSdkThatAnswersWithoutDelayClosesTheGateInsideTheCall) {
    ConfigureSdk(2);
    Start(ServicesWithKey());
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(gate->canvasConsent.Get()->ActiveSelf());
    // Further frames keep the gate's own step running, which must not report the end a second
    // time.
    Frames(3);
    EXPECT_EQ(done, 1);
}

TEST_F(GateTest, ThePanelWaitsForAcceptThePrivacyButtonOpensThePageAndLeavesTheGate) {
    ConfigureSdk(1);
    // Earlier listeners are dropped before the gate's own are added.
    int earlier = 0;
    gate->btnAccept.Get()->onClick.AddListener([&] { ++earlier; });
    gate->btnConsentURL.Get()->onClick.AddListener([&] { ++earlier; });
    gate->privacyPolicyUrl = "https://huestack.example/privacy";
    Start(ServicesWithKey());
    Frames(2);
    ASSERT_TRUE(gate->IsPanelShown());
    EXPECT_TRUE(Shown(gate->panelConsent));
    EXPECT_FALSE(Shown(gate->loadingObj));

    // Pressed twice to show that the button stays usable: each press opens the page again, and
    // neither counts as accepting.
    EXPECT_TRUE(gate->btnConsentURL.Get()->Press());
    EXPECT_TRUE(gate->btnConsentURL.Get()->Press());
    Frames(2);
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(Shown(gate->panelConsent));
    EXPECT_EQ(
        Platform::Browser::SystemBrowser::Instance().Opened(),
        (std::vector<std::string>{"https://huestack.example/privacy", "https://huestack.example/privacy"}));
    EXPECT_FALSE(Store().HasKey(KEY));

    EXPECT_TRUE(gate->btnAccept.Get()->Press());
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(Store().HasKey(KEY));
    EXPECT_FALSE(gate->canvasConsent.Get()->ActiveSelf());
    // Hidden now: a second press is not taken, and nothing is called again.
    EXPECT_FALSE(gate->btnAccept.Get()->Press());
    // Invoke reaches the listeners without the check that made Press return false, so the gate
    // itself must ignore a second accept.
    gate->btnAccept.Get()->onClick.Invoke();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(earlier, 0);
}

TEST_F(GateTest, BadPrivacyAddressesOpenNothing) {
    ConfigureSdk(1);
    Start(ServicesWithKey());
    Frames(1);
    ASSERT_TRUE(gate->IsPanelShown());
    // In order: a script scheme, a local file, no host, a space in the host, and a scheme that is
    // neither http nor https.
    for (const char* address : {"javascript:x", "file:///etc/passwd", "https://", "http://a b", "ftp://h"}) {
        // Changed after the gate has started, so the button must read the address when it is
        // pressed and not keep the one from the start.
        gate->privacyPolicyUrl = address;
        // The press itself is taken; it is the browser that refuses the address and counts it.
        EXPECT_TRUE(gate->btnConsentURL.Get()->Press());
    }
    EXPECT_TRUE(Platform::Browser::SystemBrowser::Instance().Opened().empty());
    EXPECT_EQ(Platform::Browser::SystemBrowser::Instance().Refused().size(), 5u);
    EXPECT_EQ(done, 0);
}

TEST_F(GateTest, AnSdkThatNeverStartsLeadsToThePanelAfterTheTimeOutWithoutAssumingConsent) {
    // The time-out is real time: a stopped or fast game clock does not move it.
    for (const float scale : {1.0f, 0.0f, 4.0f}) {
        SCOPED_TRACE("time scale " + std::to_string(scale));
        SetUp();
        // State 2 would mean consent if it were ever reported, so the panel shows that silence is
        // not taken for that answer.
        ConfigureSdk(2, 0.0, true);
        gate->sdkStartTimeoutSeconds = 2.0f;
        Engine::Time::SetTimeScale(scale);
        Start(ServicesWithKey());
        // 119 frames at 1/60 s are about 1.98 s, just short of the 2 s limit. The single frame
        // below reaches it.
        Frames(119);
        EXPECT_FALSE(gate->IsPanelShown());
        EXPECT_TRUE(Shown(gate->loadingObj));
        Frames(1);
        EXPECT_TRUE(gate->IsPanelShown());
        EXPECT_TRUE(Logged(LogSeverity::Warning, "did not report its start"));
        EXPECT_EQ(done, 0);
        EXPECT_FALSE(Store().HasKey(KEY));
    }
}

TEST_F(GateTest, AStartReportedAfterTheTimeOutIsStillHeard) {
    ConfigureSdk(2, 3.0);
    gate->sdkStartTimeoutSeconds = 1.0f;
    Start(ServicesWithKey());
    // 61 frames pass the 1 s limit with one to spare. With the 130 below the total is 191, about
    // 3.18 s, past the 3 s latency, so the open panel closes without a press.
    Frames(61);
    ASSERT_TRUE(gate->IsPanelShown());
    EXPECT_EQ(done, 0);
    Frames(130);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(Store().HasKey(KEY));
}

// Two errors are expected: the gate reports the absent configuration, then the consent service
// reports the empty key that follows from it. The false answer leads to the panel, although the
// SDK is set to state 2.
TEST_F(GateTest, WithoutAConfigurationAnErrorIsLoggedAndThePanelShown) {
    ConfigureSdk(2);
    Start(nullptr);
    EXPECT_TRUE(Logged(LogSeverity::Error, "no services configuration"));
    EXPECT_TRUE(Logged(LogSeverity::Error, "Applovin ID null, cannot init SDK for Consent"));
    EXPECT_TRUE(gate->IsPanelShown());
    EXPECT_EQ(done, 0);
}

TEST_F(GateTest, TheEditorAsksNoSdk) {
    Engine::Application::SetMode(Engine::RunMode::Editor);
    ConfigureSdk(2);
    Start(ServicesWithKey());
    // State 2 would close the gate if the SDK were asked, so the mock and the open panel together
    // show that it was not.
    EXPECT_NE(dynamic_cast<ZEQ::ConsentMock*>(gate->ConsentService().get()), nullptr);
    EXPECT_TRUE(gate->IsPanelShown()) << "no consent stored: the player is asked at once";
    EXPECT_TRUE(AdMediationSdk::Instance().SdkKey().empty());

    // A new scene gives a gate that has not asked yet. The mode is set again after it, before the
    // gate picks its service.
    SetUp();
    Engine::Application::SetMode(Engine::RunMode::Editor);
    Store().SetInt(KEY, 1);
    Start(ServicesWithKey());
    EXPECT_EQ(done, 1) << "closed inside the call";
    EXPECT_FALSE(gate->IsPanelShown());
}

TEST_F(GateTest, TheSpinnerTurnsAboutTheAxisAwayFromTheViewerInRealTime) {
    // The SDK stays silent, so no answer ends the wait while the spinner is measured.
    ConfigureSdk(1, 0.0, true);
    Engine::Time::SetTimeScale(0.0f);  // the game's time stands still; the spinner does not
    Start(ServicesWithKey());
    Frames(30);
    const glm::vec3 euler = gate->loadingObj.Get()->transform().LocalEulerAngles();
    // 30 frames are 0.5 s of real time, so -75 degrees means 150 degrees a second, turning
    // negatively about z. On game time the angle would be 0. The tolerance leaves room for
    // rounding over 30 steps.
    EXPECT_NEAR(euler.z, -75.0f, 0.01f);
    EXPECT_FLOAT_EQ(euler.x, 0.0f);
    EXPECT_FLOAT_EQ(euler.y, 0.0f);
}

}  // namespace
