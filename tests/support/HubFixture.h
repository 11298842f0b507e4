/*
 * Surrounds the services hub with fakes and recording wrappers, so a test can read what it asked
 * for, what the modules were told and what reached the preferences. HubTest::Scene() gives a new
 * hub a RecordingFactory, whose makers note the request in m_Bindings and return the real module,
 * a wrapper round it or a fake writing to that same journal. The listener's events go to the
 * inherited m_Journal instead, so order between the two journals is not recorded. A DurableStore
 * is installed process-wide beneath, and DurableSecureString() reads its last flushed copy.
 */
#pragma once
// Shared pieces of the services tests:
//   DurableStore      a preference store that remembers what stood at its last flush, so a
//                     test sees what a save made durable
//   JournalStore      an IDataService in front of a real one that journals every call
//   RecordingFactory  the hub's module factory, journalling each module it makes (in the order
//                     the hub asks), with fakes where a test must see or drive a module
//   HubTest           builds a dispatcher scene with the hub, a listener and whatever else
//   LifecycleSteps    pause, resume and quit, each with whether a save must follow it

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/FrameworkFixture.h"
#include "framework/storage/IDataService.h"
#include "framework/storage/SecurePlayerPrefsModule.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/scene/ProcessState.h"
#include "platform/scene/RunSettings.h"
#include "services/hub/ServiceFactory.h"
#include "services/hub/ServicesController.h"
#include "services/consent/UserLocationMock.h"
#include "services/time/TimeServerMock.h"

namespace hubtest {

using fwtest::Journal;

// Two layers: writes and reads go to m_Live, and m_Durable changes at Flush() alone. After
// SetInt("a", 1), Flush(), SetInt("a", 2), GetInt("a") gives 2 while Durable() still holds 1.
class DurableStore final : public Platform::IPreferenceStore {
public:
    void SetInt(const std::string& key, std::int32_t value) override { m_Live.SetInt(key, value); }
    void SetFloat(const std::string& key, float value) override { m_Live.SetFloat(key, value); }
    void SetString(const std::string& key, const std::string& value) override { m_Live.SetString(key, value); }
    std::int32_t GetInt(const std::string& key, std::int32_t d = 0) const override { return m_Live.GetInt(key, d); }
    float GetFloat(const std::string& key, float d = 0.0f) const override { return m_Live.GetFloat(key, d); }
    std::string GetString(const std::string& key, const std::string& d = "") const override {
        return m_Live.GetString(key, d);
    }
    bool HasKey(const std::string& key) const override { return m_Live.HasKey(key); }
    void DeleteKey(const std::string& key) override { m_Live.DeleteKey(key); }
    void DeleteAll() override { m_Live.DeleteAll(); }
    // Copies the whole live map over the old snapshot, so a key deleted since the last flush
    // leaves the durable copy too. The count rises even when nothing changed, which lets a test
    // count saves as well as read their content.
    bool Flush() override {
        m_Durable = m_Live.Values();
        ++m_Flushes;
        return true;
    }
    // The live entries, flushed or not; Durable() below is the one to ask about what a save kept.
    std::map<std::string, Platform::PreferenceValue> Entries() const override { return m_Live.Entries(); }

    const std::map<std::string, Platform::PreferenceValue>& Durable() const { return m_Durable; }
    int Flushes() const { return m_Flushes; }

private:
    Platform::MemoryPreferenceStore m_Live;
    std::map<std::string, Platform::PreferenceValue> m_Durable;
    int m_Flushes = 0;
};

// What a secure entry held at the store's last flush; nothing when it was not durable yet.
inline std::optional<std::string> DurableSecureString(const std::shared_ptr<DurableStore>& store,
                                                      const std::string& key) {
    // Held so the live store can be put back below. The secure module is given no store of its
    // own, so the process-wide one has to be swapped for the time of the read.
    const auto live = Platform::Preferences::Shared();
    // The temporary store starts from a copy of the flushed values, so an entry written after the
    // last flush is missing from it and the result is nullopt. The read cannot alter `store`.
    Platform::Preferences::SetStore(std::make_shared<Platform::MemoryPreferenceStore>(store->Durable()));
    ZEQ::SecurePlayerPrefsModule secure(std::make_shared<ZEQ::JsonDotNetModule>());
    std::optional<std::string> value;
    // Asking HasKey first keeps an entry stored as an empty string apart from one that is absent:
    // the first gives "", the second nullopt.
    if (secure.HasKey(key)) value = secure.GetString(key, "");
    // Has to come before the return: whatever the test does next must reach the live store again,
    // not the copy.
    Platform::Preferences::SetStore(live);
    return value;
}

// Writes its entry before it forwards, so anything the inner call journals comes after it. Load,
// DamagedText and JsonService are forwarded without an entry.
class JournalStore final : public ZEQ::IDataService {
public:
    JournalStore(std::shared_ptr<ZEQ::IDataService> inner, std::string label, Journal& journal)
        : m_Inner(std::move(inner)), m_Label(std::move(label)), m_Journal(&journal) {}

    // The comma runs Note first and the real call second. With the label "plain" and the key "k"
    // the entry is "plain.SetInt:k"; the value is not journalled, so a test reads it back from the
    // store.
    void SetInt(const std::string& k, std::int32_t v) override { Note("SetInt", k), m_Inner->SetInt(k, v); }
    void SetBool(const std::string& k, bool v) override { Note("SetBool", k), m_Inner->SetBool(k, v); }
    void SetFloat(const std::string& k, float v) override { Note("SetFloat", k), m_Inner->SetFloat(k, v); }
    void SetString(const std::string& k, const std::string& v) override { Note("SetString", k), m_Inner->SetString(k, v); }
    // A comma expression yields its right-hand side, so the getter returns the inner store's
    // answer and Note's void result is dropped.
    std::int32_t GetInt(const std::string& k, std::int32_t d) override { return Note("GetInt", k), m_Inner->GetInt(k, d); }
    bool GetBool(const std::string& k, bool d) override { return Note("GetBool", k), m_Inner->GetBool(k, d); }
    float GetFloat(const std::string& k, float d) override { return Note("GetFloat", k), m_Inner->GetFloat(k, d); }
    std::string GetString(const std::string& k, const std::string& d) override {
        return Note("GetString", k), m_Inner->GetString(k, d);
    }
    // A save concerns no single key, so the entry is the bare "plain.Save" or "secure.Save",
    // without the colon that Note would add.
    void Save() override { m_Journal->push_back(m_Label + ".Save"), m_Inner->Save(); }
    void Load(std::function<void()> callback) override { m_Inner->Load(std::move(callback)); }
    bool HasKey(const std::string& k) override { return Note("HasKey", k), m_Inner->HasKey(k); }
    std::optional<std::string> DamagedText(const std::string& k) override { return m_Inner->DamagedText(k); }
    ZEQ::IJsonService& JsonService() override { return m_Inner->JsonService(); }

private:
    void Note(const char* op, const std::string& key) { m_Journal->push_back(m_Label + "." + op + ":" + key); }

    std::shared_ptr<ZEQ::IDataService> m_Inner;
    std::string m_Label;
    Journal* m_Journal;
};

// An SDK start-up that keeps its callback unless told to answer at once.
class FakeSdkSetUp final : public ZEQ::ISetUpSdkService {
public:
    FakeSdkSetUp(Journal& journal, bool answerAtOnce) : m_Journal(&journal), m_AnswerAtOnce(answerAtOnce) {}
    void Init(std::function<void(bool)> done) override {
        m_Journal->push_back("socialSdk.Init");
        // Stored before the possible Fire below, which reads this member; the other way round an
        // immediate answer would find it empty or call an earlier one.
        callback = std::move(done);
        // The immediate answer is false and arrives inside Init, before the caller gets control
        // back. A test that needs true, or a late answer, turns this off and calls Fire itself.
        if (m_AnswerAtOnce) Fire(false);
    }
    // Fixed answers: neither this nor IsReady follows what Fire reported, so the result reaches
    // the hub through the callback alone.
    ZEQ::SdkState GetState() override { return ZEQ::SdkState::NotInit; }
    bool IsReady() override { return false; }
    void Fire(bool result) {
        // Works on a copy, so the running function stays alive if it replaces `callback`. The
        // member is not cleared, so a second Fire calls it again; before Init it is empty and
        // nothing happens.
        const auto done = callback;
        if (done) done(result);
    }
    std::function<void(bool)> callback;

private:
    Journal* m_Journal;
    bool m_AnswerAtOnce;
};

// Keeps two records of a pushed event: the journal shows its place among the other calls, by name,
// and `events` holds the value and parameters to check.
class JournalAnalytics final : public ZEQ::IAnalyticEvent {
public:
    explicit JournalAnalytics(Journal& journal) : m_Journal(&journal) {}
    void Init() override { m_Journal->push_back("analytics.Init"); }
    void PushCachedEvents() override { m_Journal->push_back("analytics.PushCachedEvents"); }
    void PushEvent(const std::string& name, float value, ZEQ::AnalyticParamsPtr param) override {
        m_Journal->push_back("analytics.PushEvent:" + name);
        events.push_back({name, value, param});
    }
    void SetUserProperty(const std::string& name, const std::string& property) override {
        // Unlike PushEvent, the value is part of the entry: name "n" and property "p" give
        // "analytics.SetUserProperty:n=p".
        m_Journal->push_back("analytics.SetUserProperty:" + name + "=" + property);
    }
    struct Event {
        std::string name;
        float value;
        ZEQ::AnalyticParamsPtr param;
    };
    std::vector<Event> events;

private:
    Journal* m_Journal;
};

// Records set-ups and otherwise answers as if no test were running: nothing is active, no value or
// configuration exists, and GetValue hands back the caller's default.
class JournalABTest final : public ZEQ::IAnalyticABTestService {
public:
    explicit JournalABTest(Journal& journal) : m_Journal(&journal) {}
    void SetUpTest(const ABTestConfig& config, int versionCode, bool isNewInstall,
                   std::function<void(const std::string&)> log) override {
        // For KeyName "k", version code 7 and a fresh install the entry reads
        // "abTest.SetUpTest:k/7/new".
        m_Journal->push_back("abTest.SetUpTest:" + config.KeyName + "/" + std::to_string(versionCode) + "/" +
                             (isNewInstall ? "new" : "old"));
        // Kept in call order, so actionLogs[i] belongs to the i-th SetUpTest and a test can call
        // it to act as the module reporting something.
        actionLogs.push_back(std::move(log));
    }
    bool IsActive(const std::string&) override { return false; }
    bool HasValue(const std::string&) override { return false; }
    int GetValue(const std::string&, int d) override { return d; }
    std::optional<ABTestConfig> GetConfig(const std::string&) override { return std::nullopt; }
    std::vector<std::function<void(const std::string&)>> actionLogs;

private:
    Journal* m_Journal;
};

// An ads module in which nothing loads and nothing answers: IsLoaded stays false, and the
// callbacks given to Load and Show are dropped uncalled. Clicks are the one thing a test can
// drive, through `clicks`.
class JournalAds final : public ZEQ::IAdsService {
public:
    explicit JournalAds(Journal& journal) : m_Journal(&journal) {}
    std::string GetInfo(ZEQ::AdsEnum) override { return "JournalAds"; }
    bool IsAcceptGDPR() override { return true; }
    void Load(ZEQ::AdsEnum kind, ZEQ::AdsCallback) override { Note("Load", kind); }
    void Show(ZEQ::AdsEnum kind, ZEQ::AdsCallback) override { Note("Show", kind); }
    // One handler is kept per kind, so a later call for the same kind replaces the earlier one;
    // the journal still shows both calls.
    void SetOnClick(ZEQ::AdsEnum kind, std::function<void()> click) override {
        Note("SetOnClick", kind);
        clicks[kind] = std::move(click);
    }
    bool IsLoaded(ZEQ::AdsEnum) override { return false; }
    void Hide(ZEQ::AdsEnum kind) override { Note("Hide", kind); }
    double GetEcpm(ZEQ::AdsEnum) override { return 0.0; }
    float GetBannerHeight() override { return 0.0f; }
    std::map<ZEQ::AdsEnum, std::function<void()>> clicks;

private:
    void Note(const char* op, ZEQ::AdsEnum kind) {
        // The kind is written as its number, so a kind whose value is 1 gives "ads.Show:1".
        // Reordering the enum would change the entries tests compare with.
        m_Journal->push_back(std::string("ads.") + op + ":" + std::to_string(static_cast<int>(kind)));
    }
    Journal* m_Journal;
};

// The makers note the request before they build, so a module's own entries come after the entry
// that announces it. Fakes are also kept in public members for the test; these stay null until the
// hub asks for the module.
class RecordingFactory final : public ZEQ::ServiceFactory {
public:
    explicit RecordingFactory(Journal& journal) : m_Journal(&journal) {}

    std::shared_ptr<ZEQ::IJsonService> MakeJsonService() override { return Note("json"), ServiceFactory::MakeJsonService(); }
    std::shared_ptr<ZEQ::ITimeService> MakeTimeService() override { return Note("time"), ServiceFactory::MakeTimeService(); }
    std::shared_ptr<ZEQ::IDataService> MakePlainStore(std::shared_ptr<ZEQ::IJsonService> json) override {
        Note("plainStore");
        // The real store does the work behind the wrapper, so values still reach the preferences.
        // The wrapper holds a plain pointer to the journal, which therefore has to outlive it.
        return std::make_shared<JournalStore>(ServiceFactory::MakePlainStore(std::move(json)), "plain", *m_Journal);
    }
    std::shared_ptr<ZEQ::IDataService> MakeSecureStore(std::shared_ptr<ZEQ::IJsonService> json, bool inEditor) override {
        // The entry tells which variant was asked for, so a test can check the hub's choice
        // without looking into the store.
        Note(inEditor ? "secureStore(editor)" : "secureStore(device)");
        return std::make_shared<JournalStore>(ServiceFactory::MakeSecureStore(std::move(json), inEditor), "secure",
                                              *m_Journal);
    }
    std::shared_ptr<ZEQ::IUserLocation> MakeLocationService(Engine::Component& host,
                                                            std::shared_ptr<ZEQ::IJsonService> json) override {
        // The mock: hub tests never reach out to a geolocation server.
        (void)host;
        (void)json;
        return Note("location"), std::make_shared<ZEQ::UserLocationMock>();
    }
    std::shared_ptr<ZEQ::ITimeServer> MakeTimeServerService(Engine::Component& host,
                                                            std::shared_ptr<ZEQ::IJsonService> json) override {
        Note("timeServer");
        (void)host;
        (void)json;
        // The member and the hub share this one object, so what a test does to it is what the hub
        // sees. A second request would replace the member, leaving the first holder with the old
        // object.
        timeServer = std::make_shared<ZEQ::TimeServerMock>();
        return timeServer;
    }
    std::shared_ptr<ZEQ::EventCountModule> MakeEventCount(std::shared_ptr<ZEQ::IDataService> plain) override {
        return Note("eventCount"), ServiceFactory::MakeEventCount(std::move(plain));
    }
    std::shared_ptr<ZEQ::RetentionModule> MakeRetention(std::shared_ptr<ZEQ::IDataService> plain,
                                                        std::shared_ptr<ZEQ::ITimeServer> time) override {
        return Note("retention"), ServiceFactory::MakeRetention(std::move(plain), std::move(time));
    }
    std::shared_ptr<ZEQ::ISetUpSdkService> MakeSdkPlaceholder() override {
        return Note("sdkPlaceholder"), ServiceFactory::MakeSdkPlaceholder();
    }
    std::shared_ptr<ZEQ::ISetUpSdkService> MakeSocialSdkSetUp() override {
        Note("socialSdk");
        // The flag is read here, once: changing socialAnswersAtOnce after the hub has asked does
        // not affect the fake already made.
        socialSdk = std::make_shared<FakeSdkSetUp>(*m_Journal, socialAnswersAtOnce);
        return socialSdk;
    }
    std::shared_ptr<ZEQ::IAdsService> MakeAdsPlaceholder() override {
        return Note("adsPlaceholder"), ServiceFactory::MakeAdsPlaceholder();
    }
    std::shared_ptr<ZEQ::ILoginService> MakeLoginService() override { return Note("login"), ServiceFactory::MakeLoginService(); }
    std::shared_ptr<ZEQ::ILeaderBoardService> MakeLeaderBoardService() override {
        return Note("leaderBoard"), ServiceFactory::MakeLeaderBoardService();
    }
    std::shared_ptr<ZEQ::IScoreService> MakeScoreService(std::shared_ptr<ZEQ::IDataService> secure,
                                                         std::shared_ptr<ZEQ::ILeaderBoardService> board) override {
        return Note("score"), ServiceFactory::MakeScoreService(std::move(secure), std::move(board));
    }
    std::shared_ptr<ZEQ::IAnalyticABTestService> MakeABTestService(std::shared_ptr<ZEQ::IDataService>) override {
        Note("abTest");
        // The data service passed in is left unused, since the fake stores nothing.
        abTest = std::make_shared<JournalABTest>(*m_Journal);
        return abTest;
    }
    std::shared_ptr<ZEQ::IAnalyticEvent> MakeAnalyticsMock() override {
        Note("analyticsMock");
        // Shares NewAnalytics with MakePlayerAnalytics, so a test finds the fake in `analytics`
        // whichever of the two the hub chose.
        return NewAnalytics();
    }
    ZEQ::PlayerAnalytics MakePlayerAnalytics(const std::string& androidID, const std::string& iosID) override {
        Note("playerAnalytics:" + androidID + "," + iosID);
        // The ids end up in the entry alone: "a" and "b" give "playerAnalytics:a,b". The result
        // holds one fake in its list and null as its second member.
        return ZEQ::PlayerAnalytics{{NewAnalytics()}, nullptr};
    }
    std::shared_ptr<ZEQ::IAdsService> MakeEditorAdsService(bool isEditorAdsLoaded) override {
        Note(std::string("editorAds(") + (isEditorAdsLoaded ? "loaded" : "not loaded") + ")");
        return ServiceFactory::MakeEditorAdsService(isEditorAdsLoaded);
    }
    std::shared_ptr<ZEQ::IAdsService> MakeMediationAdsService(const ZEQ::ServicesConfig& config) override {
        Note("mediationAds");
        // On this path `mediation` is not set, so a test that turns realMediation on must not
        // reach for the fake.
        if (realMediation) return ServiceFactory::MakeMediationAdsService(config);
        mediation = std::make_shared<JournalAds>(*m_Journal);
        return mediation;
    }
    std::shared_ptr<ZEQ::IAdsService> MakeEcpmUnitAdsService(const ZEQ::EcpmAdConfig& unit, std::size_t index) override {
        // The index is in the entry, so units can be told apart and their order checked: the first
        // of a zero-based list gives "ecpmUnit(0)".
        Note("ecpmUnit(" + std::to_string(index) + ")");
        return ServiceFactory::MakeEcpmUnitAdsService(unit, index);
    }
    void InitMediationAds(ZEQ::IAdsService& module, ZEQ::AdsConfig& config, bool consent, bool autoReload,
                          std::function<void(bool)> afterInit) override {
        Note(std::string("mediationAds.Init(") + (consent ? "consent" : "no consent") + "," +
             (autoReload ? "reload" : "no reload") + ")");
        // The base's initialisation runs even when `module` is the JournalAds fake, so the calls
        // it makes on the module show up in the journal after this entry, and `afterInit` is left
        // to the base.
        ServiceFactory::InitMediationAds(module, config, consent, autoReload, std::move(afterInit));
    }

    bool socialAnswersAtOnce = true;
    bool realMediation = false;  // the mediation module over the process-wide SDK stand-in
    std::shared_ptr<FakeSdkSetUp> socialSdk;
    std::shared_ptr<ZEQ::TimeServerMock> timeServer;
    std::shared_ptr<JournalABTest> abTest;
    std::shared_ptr<JournalAds> mediation;
    std::vector<std::shared_ptr<JournalAnalytics>> analytics;

private:
    void Note(const std::string& entry) { m_Journal->push_back(entry); }
    std::shared_ptr<ZEQ::IAnalyticEvent> NewAnalytics() {
        // Kept with its concrete type, so a test can read `events`, while the caller gets the same
        // object as an interface.
        analytics.push_back(std::make_shared<JournalAnalytics>(*m_Journal));
        return analytics.back();
    }
    Journal* m_Journal;
};

// A configuration with advertisements on and every mediation id set.
inline std::shared_ptr<ZEQ::ServicesConfig> AdsOnConfig() {
    // A new object for each call, so a test may change its configuration without touching
    // another's.
    auto config = std::make_shared<ZEQ::ServicesConfig>();
    // Goes over pointers to the two platform entries, so the assignment below fills the
    // configuration itself and the ids are the same whichever platform is read.
    for (ZEQ::AdsPlatformConfig* ids : {&config->ApplovinConfig.android, &config->ApplovinConfig.ios})
        *ids = {"sdk-key", "inter-id", "banner-id", "reward-id"};
    config->IsEditorAdsLoaded = true;
    config->bundleVersion = 7;
    config->kochavaConfig = {"ko-android", "ko-ios"};
    return config;
}

class HubTest : public fwtest::FrameworkTest {
protected:
    // The base goes first, so the store installed here is the one in place when the test body
    // starts.
    void SetUp() override {
        FrameworkTest::SetUp();
        InstallStore(std::make_shared<DurableStore>());
    }
    // Member and process-wide store are set together. If they differed, checks on m_Store would
    // look at a store the hub does not write to.
    void InstallStore(std::shared_ptr<DurableStore> store) {
        m_Store = std::move(store);
        Platform::Preferences::SetStore(m_Store);
    }
    // A later run of the app: a fresh process on the same preference store, or a new one.
    void NextRun(bool sameStore = true) {
        // Taken before the reset. With sameStore the object itself carries on, rather than being
        // rebuilt from its durable copy, so Flushes() keeps counting from the earlier run.
        const auto store = sameStore ? m_Store : std::make_shared<DurableStore>();
        // Comes before the sink and the store are installed, so that both belong to the new run.
        Engine::ResetProcessState();
        // A fresh sink, so LoggedCount() does not count lines from the earlier run.
        m_Log = std::make_shared<Engine::CaptureSink>();
        Engine::Log::AddSink(m_Log);
        Engine::Log::SetStderrEnabled(false);
        InstallStore(store);
        // Called for its side effect: it empties m_Journal, and the returned entries are dropped.
        // m_Factory and m_Listener are left as they were; Scene() sets both again.
        Take();
        m_Bindings.clear();
    }
    // A hub off the scene's dispatcher, with a recording factory: for calls made by hand.
    ZEQ::ServicesController* LooseHub(std::shared_ptr<ZEQ::ServicesConfig> config = AdsOnConfig()) {
        // No dispatcher is added here, so the test makes the lifecycle calls itself, and
        // m_Listener is not set. m_Bindings is not cleared either: a second hub's entries follow
        // the first one's.
        auto* hub = Make("Services")->AddComponent<ZEQ::ServicesController>();
        hub->config = std::move(config);
        m_Factory = std::make_shared<RecordingFactory>(m_Bindings);
        hub->SetServiceFactory(m_Factory);
        return hub;
    }
    // Dispatcher "EventController" with the hub "Services" and the listener "L" below it;
    // `extra` adds more under the dispatcher's object. Stops after the scene's wake-up.
    ZEQ::ServicesController* Scene(std::shared_ptr<ZEQ::ServicesConfig> config = AdsOnConfig(),
                                   const std::function<void(Engine::GameObject*)>& extra = {},
                                   const std::function<void(RecordingFactory&)>& tune = {}) {
        ZEQ::ServicesController* hub = nullptr;
        m_Factory = std::make_shared<RecordingFactory>(m_Bindings);
        // Runs before the scene is loaded, because flags such as realMediation are read when the
        // hub asks for the module; set later, they would come too late.
        if (tune) tune(*m_Factory);
        world().LoadScene([&] {
            Engine::GameObject* root = Make("EventController");
            Dispatcher(root);
            hub = Make("Services", root)->AddComponent<ZEQ::ServicesController>();
            // Configuration and factory are set while the scene is still being built, so the hub
            // has both when it wakes.
            hub->config = config;
            hub->SetServiceFactory(m_Factory);
            m_Listener = Rec(root, "L");
            // Runs last, so what it adds under the root comes after the hub and the listener.
            if (extra) extra(root);
        });
        return hub;
    }
    // The events the listener received so far whose names start with "Service.".
    Journal ServiceEvents() const {
        // Filters a copy and leaves m_Journal whole, unlike Take(). "L.Event:" is 8 characters
        // long, so "L.Event:Service.X" becomes "Service.X", while an event without that prefix is
        // skipped.
        Journal out;
        for (const auto& line : m_Journal)
            if (line.rfind("L.Event:Service.", 0) == 0) out.push_back(line.substr(8));
        return out;
    }

    std::shared_ptr<DurableStore> m_Store;
    std::shared_ptr<RecordingFactory> m_Factory;
    // Not owned here: the recorder belongs to its object in the scene, so the pointer is good only
    // while that scene stands.
    fwtest::Recorder* m_Listener = nullptr;
    // The factory and its fakes write here: module requests, and the calls made on the journalled
    // modules. Tests look here, not in m_Journal, for entries such as "plain.Save".
    Journal m_Bindings;
};

// The lifecycle steps after which the save must (pause, quit) or must not (resume) run.
struct LifecycleStep {
    const char* name;
    std::function<void()> step;
    bool saved;
};

// The steps look up the world when they run, so the table can be built before any scene exists.
// Pause and resume are the same call with true and false, which checks that the flag itself
// decides whether a save happens.
inline std::vector<LifecycleStep> LifecycleSteps() {
    return {
        {"pause", [] { Engine::World::Instance().Pause(true); }, true},
        {"resume", [] { Engine::World::Instance().Pause(false); }, false},
        {"quit", [] { Engine::World::Instance().Quit(); }, true},
    };
}

}  // namespace hubtest
