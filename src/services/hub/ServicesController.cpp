/*
 * Builds the game's services through a replaceable factory, holds them and routes advertisement,
 * analytics and time requests to them. Building has two stages, each run once: Init binds the
 * stores, clocks and counters; InitServices adds advertisements, login, scores, analytics and AB
 * tests. The accessors run only the first stage, so what the second creates may still be null.
 * RaiseInitEvent queues start-up events until BehaviourStart sends them, and BehaviourUpdate then
 * drives the SDKs, the dispatcher and HTTP. Callbacks that may come late hold a Ref or a weak
 * pointer and look their target up when they run.
 */
#include "services/hub/ServicesController.h"

#include "platform/scene/ProcessState.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "framework/Controllers.h"
#include "framework/EventController.h"
#include "framework/Pool.h"
#include "platform/dispatch/MainThreadDispatcher.h"
#include "platform/http/Client.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Log.h"
#include "platform/scene/RunSettings.h"
#include "platform/scene/Time.h"
#include "platform/scene/World.h"
#include "platform/sdk/AdMediationSdk.h"
#include "platform/sdk/SocialAnalyticsSdk.h"
#include "services/ads/EcpmAdsModule.h"
#include "services/analytics/KochavaAnalyticModule.h"
#include "services/consent/IConsentService.h"
#include "services/hub/ServerAddress.h"
#include "services/time/TimeServerSettings.h"

namespace ZEQ {

namespace {

using Service = EventList::Service;

// The class name without its namespaces, for the "Ads:" line.
template <class T>
std::string TypeNameOf(const T& object) {
    // typeid on a reference to a polymorphic object gives its dynamic class, so the log names the
    // module really bound and not the interface.
    const char* raw = typeid(object).name();
    int status = 0;
    // Given no buffer, __cxa_demangle allocates the result with malloc, so it is released with
    // free once copied. On failure the pointer is null, which free accepts, and the raw name is
    // used.
    char* demangled = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : raw;
    std::free(demangled);
    // For "ZEQ::EcpmAdsModule" rfind gives 3, and erasing 3 + 2 characters leaves "EcpmAdsModule".
    if (const auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
    return name;
}

// Only the running platform's ids are used; with one blank the game goes on without that kind
// of advertisement (without any, for a blank application key), and the log says why.
void LogBlankAdIds(const AdsConfig& config) {
    // This flag only picks the label for the message; the ids themselves are chosen by
    // ForPlatform.
    const bool ios = Engine::Application::Platform() == Engine::RuntimePlatform::IPhonePlayer;
    const AdsPlatformConfig& ids = config.ForPlatform(Engine::Application::Platform());
    const std::string at = std::string("ApplovinConfig.") + (ios ? "ios" : "android") + ".";
    const std::pair<const char*, const std::string*> fields[] = {
        {"appID", &ids.appID}, {"bannerID", &ids.bannerID}, {"interstitialID", &ids.interstitialID}, {"rewardID", &ids.rewardID}};
    for (const auto& [name, value] : fields) {
        if (value->find_first_not_of(" \t\r\n\f\v") != std::string::npos) continue;
        Engine::Log::Error(at + name + " is empty in the services configuration: " +
                           (std::string(name) == "appID" ? "the game runs without advertisements"
                                                         : "the game runs without this kind of advertisement"));
    }
}

}  // namespace

// A factory is in place from construction on, so Init works without a call to SetServiceFactory.
ServicesController::ServicesController() : m_Factory(std::make_shared<ServiceFactory>()) {}

ServicesController* ServicesController::Find() {
    if (auto* hub = Controllers::Get<ServicesController>()) return hub;
    // Callers that wake before the dispatcher has located the controllers still find it.
    return Engine::FindObjectOfType<ServicesController>();
}

// Must be called before Init. InitServices goes on using m_Factory, so a change between the two
// stages would mix the services of two factories.
void ServicesController::SetServiceFactory(std::shared_ptr<ServiceFactory> factory) {
    if (!factory) {
        Engine::Log::Error("ServicesController: a module factory cannot be empty; the current one is kept");
        return;
    }
    if (isInit) {
        Engine::Log::Error("ServicesController: the modules are bound already; the new module factory is not used");
        return;
    }
    m_Factory = std::move(factory);
}

// ---- lifecycle -----------------------------------------------------------------------------

void ServicesController::LocateController() {
    // One object registered under two types: a reader of the settings can ask for
    // IServicesConfigSource without knowing the hub.
    Controllers::Add<ServicesController>(this);
    Controllers::Add<IServicesConfigSource>(this);
}

bool ServicesController::IsActive() const { return gameObject()->ActiveSelf(); }

// Repeated calls cost one test of the flag, so the accessors can call this each time. A call made
// from inside the binding returns at once and may find members that are not made yet.
void ServicesController::Init() {
    if (isInit) return;
    // Set first: a module made during the binding may reach back for an accessor.
    isInit = true;
    InitBindingInjection();
}

// The order follows the dependencies: the stores need the JSON service, the counters need the
// plain store, and the retention also needs the server clock. The service record comes last
// because it is read out of the secure store.
void ServicesController::InitBindingInjection() {
    ServiceFactory& factory = *m_Factory;
    m_Json = factory.MakeJsonService();
    m_Time = factory.MakeTimeService();
    m_DataNormal = factory.MakePlainStore(m_Json);
    m_DataSecure = factory.MakeSecureStore(m_Json, Engine::Application::IsEditor());
    m_Location = factory.MakeLocationService(*this, m_Json);
    m_TimeServer = factory.MakeTimeServerService(*this, m_Json);
    m_EventCount = factory.MakeEventCount(m_DataNormal);
    m_Retention = factory.MakeRetention(m_DataNormal, m_TimeServer);
    // The ads facade reads the record from the pool.
    m_ServiceData = std::make_shared<ServiceData>(m_DataSecure->GetObject(SERVICE_DATA_KEY, ServiceData{}));
    // ShowRewardAds takes the record from the pool as well, which is why it calls Init first.
    Pool::Set(m_ServiceData);
}

// The default record is kept in config, so the error is logged once and later calls get the same
// record.
ServicesConfig& ServicesController::Config() {
    if (!config) {
        Engine::Log::Error("ServicesController: no services configuration is set; every setting takes its default");
        config = std::make_shared<ServicesConfig>();
    }
    return *config;
}

// The second stage. Its flag is set before any service is made, so a callback that leads back here
// does not build them twice.
void ServicesController::InitServices() {
    Init();
    if (isInitAllServices) return;
    isInitAllServices = true;
    ServiceFactory& factory = *m_Factory;
    const ServicesConfig& settings = Config();
    Engine::Ref<ServicesController> self(this);

    // On the first run the key is missing and the default true marks a new install; later runs
    // read the stored false. The answer is kept in a member because SetUpAbTest hands it to the
    // AB-test service after the stored value has changed.
    m_IsNewInstall = m_DataNormal->GetBool(SERVICE_FIRST_TIME, true);
    if (m_IsNewInstall) m_DataNormal->SetBool(SERVICE_FIRST_TIME, false);  // durable at the next save

    m_SetUpFacebook = factory.MakeSdkPlaceholder();
    m_SetUpFirebase = factory.MakeSdkPlaceholder();
    m_SetUpFacebook = factory.MakeSocialSdkSetUp();
    // Whatever the outcome: held analytics events wait for this event.
    m_SetUpFacebook->Init([self](bool) {
        if (auto* hub = self.Get()) hub->RaiseInitEvent(Service::FACEBOOK_LOADED);
    });

    // Until InitAdsAfterGDPR binds the real service, Ads() returns this one.
    m_Ads = factory.MakeAdsPlaceholder();
    m_Login = factory.MakeLoginService();
    m_LeaderBoard = factory.MakeLeaderBoardService();
    // Takes the leader board as an argument, so that has to be made first.
    m_Score = factory.MakeScoreService(m_DataSecure, m_LeaderBoard);
    m_ABTest = factory.MakeABTestService(m_DataNormal);

    // On the mock branch m_KochavaAnalytic stays unset, which is why the advertisement callbacks
    // test it before use.
    if (settings.IsTestNoAnalytic || Engine::Application::IsEditor()) {
        m_ListAnalytics.push_back(factory.MakeAnalyticsMock());
    } else {
        PlayerAnalytics analytics =
            factory.MakePlayerAnalytics(settings.kochavaConfig.androidID, settings.kochavaConfig.iosID);
        for (auto& module : analytics.modules) m_ListAnalytics.push_back(std::move(module));
        m_KochavaAnalytic = std::move(analytics.kochava);
    }

    // The remote store is the plain store itself: DataRemote and DataNormal return the same object
    // from here on.
    m_DataRemote = m_DataNormal;
    // The false does not stand for a refused consent: the argument is ignored there and the
    // consent is read from ConsentStore.
    InitAdsAfterGDPR(false);

    // The modules are initialised before the AB tests, because the callback of a test pushes an
    // event and a user property to them.
    for (const auto& module : m_ListAnalytics) module->Init();
    for (const auto& abTest : settings.abTestConfigs) SetUpAbTest(abTest, settings.bundleVersion);
}

// Binds the advertisement service. The editor gets the mock and nothing more; elsewhere the
// mediation module is made, wrapped in the waterfall if that is in use, started, and only then put
// into m_Ads.
void ServicesController::InitAdsAfterGDPR(bool /*isAcceptConsent*/) {
    ServiceFactory& factory = *m_Factory;
    ServicesConfig& settings = Config();  // the mediation module trims its ids in place
    if (Engine::Application::IsEditor()) {
        m_Ads = factory.MakeEditorAdsService(settings.IsEditorAdsLoaded);
        return;
    }
    Engine::Ref<ServicesController> self(this);
    if (!settings.IsNoAds) LogBlankAdIds(settings.ApplovinConfig);
    std::shared_ptr<IAdsService> module = factory.MakeMediationAdsService(settings);
    // With the waterfall, bound is the wrapper and module is its default service; without it both
    // are the same object. In both cases the SDK is started on module.
    std::shared_ptr<IAdsService> bound = useEcpmWaterfall ? MakeEcpmWaterfall(module) : module;
    // The first loads go to the bound service: with the waterfall, its walks.
    std::weak_ptr<IAdsService> weakBound = bound;
    // Uses the captured service and not m_Ads, which is assigned further down: if the SDK answers
    // inside its start, m_Ads is still the placeholder. The weak pointer keeps the callback from
    // holding the service alive, and a failed start loads nothing and raises no event.
    auto afterInitCallback = [self, weakBound](bool isInitialised) {
        if (!isInitialised) return;
        auto* hub = self.Get();
        auto ads = weakBound.lock();
        if (!hub || !ads) return;
        ads->Load(AdsEnum::BANNER_BOTTOM, {});
        ads->Load(AdsEnum::INTERSTITIAL, {});
        ads->Load(AdsEnum::REWARD, {});
        hub->RaiseInitEvent(Service::INIT_AD_DONE);
    };
    // The consent the gate stored, read now: the default and every waterfall unit get the same.
    const bool isStoredConsent = ConsentStore::Has();
    factory.InitMediationAds(*module, settings.ApplovinConfig, isStoredConsent, true, std::move(afterInitCallback));
    if (useEcpmWaterfall) StartEcpmUnits(bound, isStoredConsent);
    m_Ads = bound;
    Engine::Log::Message("Ads:" + TypeNameOf(*m_Ads));
    m_Ads->SetOnClick(AdsEnum::BANNER_BOTTOM, [self] {
        if (auto* hub = self.Get()) hub->PushEvent("click_banner_ads", 1.0f);
    });
}

// The service at position i is made from the unit at position i, so the position is the rank by
// eCPM. With no prepared waterfall, units of 2, 5 and 3 are sorted to 5, 3, 2, and the unit of 5
// gets index 0. StartEcpmUnits relies on both lists having this same order.
std::shared_ptr<IAdsService> ServicesController::MakeEcpmWaterfall(std::shared_ptr<IAdsService> defaultAds) {
    const std::vector<EcpmAdConfig>& units = Config().GetEcpmAdsWaterfall();
    std::vector<std::shared_ptr<IAdsService>> list;
    for (std::size_t i = 0; i < units.size(); ++i) list.push_back(m_Factory->MakeEcpmUnitAdsService(units[i], i));
    auto waterfall = std::make_shared<EcpmAdsModule>(*this, std::move(defaultAds), std::move(list));
    waterfall->SetUseEcpm(AdsEnum::INTERSTITIAL, true);
    waterfall->SetUseEcpm(AdsEnum::REWARD, true);
    return waterfall;
}

// Starts the networks of the waterfall's units. It receives the bound service as the general
// interface, so the cast finds out whether it is a waterfall; for any other service there is
// nothing to do.
void ServicesController::StartEcpmUnits(const std::shared_ptr<IAdsService>& bound, bool isAcceptConsent) {
    auto waterfall = std::dynamic_pointer_cast<EcpmAdsModule>(bound);
    if (!waterfall) return;
    std::vector<EcpmAdConfig>& units = Config().EcpmAdsWaterfall;  // ordered by MakeEcpmWaterfall
    const std::vector<std::shared_ptr<IAdsService>>& list = waterfall->ListEcpmAds();
    // A walk started before every unit is up would get failures that are never retried, so the
    // walks wait for the last unit; one that can never start (no key) is not waited for.
    waterfall->SetListReady(false);
    std::vector<std::size_t> startable;
    for (std::size_t i = 0; i < units.size() && i < list.size(); ++i) {
        const std::string& key = units[i].Config.ForPlatform(Engine::Application::Platform()).appID;
        if (key.find_first_not_of(" \t\r\n\f\v") != std::string::npos) {
            startable.push_back(i);
            continue;
        }
        Engine::Log::Warning("ServicesController: waterfall unit " + std::to_string(i) + " (eCPM " +
                             EcpmText(units[i].Ecpm) + ") has no application key for this platform; it never loads");
    }
    // Counted before any start: a unit may report itself up inside its start.
    auto starting = std::make_shared<std::size_t>(startable.size());
    // Weak, because the units belong to the waterfall and may keep this callback: a strong pointer
    // would close a cycle and neither would be released.
    std::weak_ptr<EcpmAdsModule> weak = waterfall;
    for (std::size_t i : startable) {
        // One flag per unit, while the counter is shared by all: a unit that reports twice counts
        // once. With three startable units the counter goes 3, 2, 1, 0, and the first success of
        // the last one opens the list.
        auto once = std::make_shared<bool>(false);
        m_Factory->InitEcpmUnitAds(*list[i], units[i].Config, isAcceptConsent, true,
                                   [weak, starting, once](bool isInitialised) {
                                       // A failed report leaves the flag alone, so a later success
                                       // of the same unit still counts.
                                       if (!isInitialised || *once) return;
                                       *once = true;
                                       if (--*starting > 0) return;
                                       if (auto module = weak.lock()) module->SetListReady(true);
                                   });
    }
    // With no unit started no callback will come, so the list is opened here; otherwise the walks
    // would be held back for good.
    if (startable.empty()) waterfall->SetListReady(true);
}

void ServicesController::BehaviourAwake() {
    // Keeps a second call from starting the automatic time requests and the one-second routine
    // again.
    if (isInitAwake) return;
    Platform::MainThreadDispatcher::Instance().SetMainThread();
    Init();
    InitServices();
    // The address and the check type are set before the automatic requests begin, so the first
    // request already goes by them.
    m_TimeServer->SetServerURL(ReadServerUrl());
    m_TimeServer->SetCheckType(m_ServiceData->timeCheckType);
    m_TimeServer->RequestTimeAuto(TIME_SERVER_PERIOD, TimeServerCallback());
    StartRoutine(CountOneSecond());
    isInitAwake = true;
}

// A missing key is the normal case and gives the built-in address without a message. A stored
// address that is refused is left in the store, so the warning comes back at the next start.
std::string ServicesController::ReadServerUrl() {
    std::string builtIn = TimeServerSettings::REQUEST_URL;
    if (!m_DataSecure->HasKey(SERVER_URL_KEY)) return builtIn;
    std::string stored = m_DataSecure->GetString(SERVER_URL_KEY, builtIn);
    if (IsServerAddress(stored)) return stored;
    // A stored address that could never be fetched must not silently stop the time checks.
    Engine::Log::Warning(std::string("ServicesController: the stored \"") + SERVER_URL_KEY +
                         "\" is not an http or https address with a host; the built-in time server is used");
    return builtIn;
}

// Shared by the automatic requests and RequestTimeServer, so both kinds of answer are handled
// alike. An answer that arrives after the hub is gone is dropped.
std::function<void(bool)> ServicesController::TimeServerCallback() {
    Engine::Ref<ServicesController> self(this);
    return [self](bool isSuccess) {
        if (auto* hub = self.Get()) hub->OnTimeServerResult(isSuccess);
    };
}

// A failed check, or one for which UpdateTimeNow returns false, ends here in silence:
// UPDATE_TIME_SERVER is raised only after both succeed.
void ServicesController::OnTimeServerResult(bool isSuccess) {
    if (!isSuccess) return;
    if (!m_Retention->UpdateTimeNow()) return;
    EventController::RaiseEvent(Service::UPDATE_TIME_SERVER, EventParam{});
}

// Has no end of its own. The wait comes before the event, so the first tick follows one full wait
// after the start and not at once.
Engine::Routine ServicesController::CountOneSecond() {
    // Real time: the tick goes on while the game's time scale is 0.
    for (;;) {
        co_await Engine::WaitRealSeconds{oneSec};
        EventController::RaiseEvent(Service::COUNT_ONE_SEC, EventParam(this));
    }
}

void ServicesController::BehaviourStart() {
    // From here on RaiseInitEvent sends at once. The events held so far go out below in the order
    // they were raised, so objects that subscribed between the hub's awake and its start hear them
    // too.
    m_IsInitializing = false;
    // Taken out first: a listener may raise a start-up event of its own, which now goes at once.
    const std::vector<std::string> queued = std::move(m_InitEvents);
    // A moved-from vector is valid but its content is unspecified, hence the explicit clear.
    m_InitEvents.clear();
    for (const auto& name : queued) EventController::RaiseEvent(name, EventParam(this));
}

void ServicesController::BehaviourUpdate(float /*deltaTime*/) {
    // The SDKs' steps first: the answers they hand the dispatcher then go out in this same frame.
    // Every ad SDK: the waterfall's units run networks of their own.
    Platform::Sdk::AdMediationSdk::UpdateAll();
    Platform::Sdk::SocialAnalyticsSdk::Instance().Update();
    Platform::MainThreadDispatcher::Instance().Drain();
    // Moves the HTTP requests on; the routines waiting for them see the answers this frame.
    Platform::Http::Client::Instance().Poll();
}

// Saves when the pause begins, not when it ends. A mobile system may end a paused application
// without a quit call, so this can be the last chance to write.
void ServicesController::BehaviourPauseApp(bool isPaused) {
    if (isPaused) SaveData();
}

void ServicesController::BehaviourQuitApp() { SaveData(); }

// The record has to go into the secure store before that store is saved, or its latest changes
// would miss this save. Init makes sure that the stores exist if this comes before the hub's
// awake.
void ServicesController::SaveData() {
    Init();
    m_DataSecure->SetObject(SERVICE_DATA_KEY, *m_ServiceData);
    m_DataNormal->Save();
    m_DataSecure->Save();
}

// Only the name is queued; the hub is added as the parameter when the event is sent.
void ServicesController::RaiseInitEvent(const std::string& name) {
    if (m_IsInitializing) {
        m_InitEvents.push_back(name);
        return;
    }
    EventController::RaiseEvent(name, EventParam(this));
}

// Both events let the analytics modules send what they have held back. FIREBASE_LOADED also loads
// the remote store, whose completion goes through RaiseInitEvent and so waits for BehaviourStart
// if need be. Other events are ignored.
void ServicesController::OnEventRaise(const std::string& gameEvent, EventParam /*param*/) {
    if (gameEvent == Service::FACEBOOK_LOADED) {
        PushCachedEvents();
    } else if (gameEvent == Service::FIREBASE_LOADED) {
        PushCachedEvents();
        if (!m_DataRemote) return;
        Engine::Ref<ServicesController> self(this);
        m_DataRemote->Load([self] {
            if (auto* hub = self.Get()) hub->RaiseInitEvent(Service::REMOTE_CONFIG_LOADED);
        });
    }
}

// ---- accessors -----------------------------------------------------------------------------

std::shared_ptr<IDataService> ServicesController::DataNormal() {
    // Here and in the accessors below, Init comes first so that a caller waking before the hub
    // still gets the services of the first stage.
    Init();
    return m_DataNormal;
}

std::shared_ptr<IDataService> ServicesController::DataSecure() {
    Init();
    return m_DataSecure;
}

std::shared_ptr<IDataService> ServicesController::DataRemote() {
    // Init does not set this store: the result is null until InitServices has run. The same goes
    // for the leader board, score, AB-test and login services below.
    Init();
    return m_DataRemote;
}

std::shared_ptr<IJsonService> ServicesController::Json() {
    Init();
    return m_Json;
}

std::shared_ptr<ITimeService> ServicesController::Time() {
    Init();
    return m_Time;
}

std::shared_ptr<ITimeServer> ServicesController::TimeServer() {
    Init();
    return m_TimeServer;
}

std::shared_ptr<IAdsService> ServicesController::Ads() {
    // The result changes during start-up: null before InitServices, then the placeholder, then the
    // bound service. A caller that keeps an early pointer does not see the later ones.
    Init();
    return m_Ads;
}

std::shared_ptr<ILeaderBoardService> ServicesController::LeaderBoard() {
    Init();
    return m_LeaderBoard;
}

std::shared_ptr<IScoreService> ServicesController::Score() {
    Init();
    return m_Score;
}

std::shared_ptr<IUserLocation> ServicesController::Location() {
    Init();
    return m_Location;
}

std::shared_ptr<IAnalyticABTestService> ServicesController::ABTest() {
    Init();
    return m_ABTest;
}

std::shared_ptr<ILoginService> ServicesController::Login() {
    Init();
    return m_Login;
}


// ---- advertisements ------------------------------------------------------------------------

float ServicesController::GetBannerHeight(const Engine::Transform& canvasScaler) {
    Init();
    float scale = canvasScaler.LocalScale().y;
    const float height = m_Ads ? m_Ads->GetBannerHeight() : 0.0f;
    Engine::Log::Message("m_Ads.GetBannerHeight() : " + std::to_string(height));
    Engine::Log::Message("canvasScaler scale y : " + std::to_string(scale));
    // Written as a negated > so that NaN is caught together with 0 and negative scales, none of
    // which the division below could use.
    if (!(scale > 0.0f)) {
        Engine::Log::Warning("ServicesController: the canvas scale is not positive; the banner height is taken unscaled");
        scale = 1.0f;
    }
    // With a safe area starting at y 40, a banner height of 150 and a scale of 1.5 this gives 40 +
    // 100 = 140. Without an advertisement service the height is 0 and only the safe area counts.
    return Engine::Screen::SafeArea().y + height / scale;
}

bool ServicesController::IsCanShowFullAds() {
    Init();
    return m_Ads && m_Ads->IsLoaded(AdsEnum::INTERSTITIAL);
}

namespace {

// These names are also the counter's keys: PushEvent counts under the event's name, and the
// milestone tests read the same name back.
constexpr const char* SHOW_FULL_AD = "show_full_ad";
constexpr const char* SHOW_REWARD_AD = "show_reward_ad";
// Compared for equality right after the count has risen, so the extra event goes with the one show
// that reaches the number. The numbers are repeated in the names "inter_50" and "reward_15" and
// have to change together with them.
constexpr std::int32_t INTER_MILESTONE = 50;
constexpr std::int32_t REWARD_MILESTONE = 15;

// Compared in double: real time since start-up outgrows a float's precision in long sessions.
bool IsGapPassed(float lastFullAdsTime, float timeCondition) {
    // A negative time counts as no advertisement shown yet, so the gap is passed whatever the
    // condition.
    if (lastFullAdsTime < 0.0f) return true;
    // With a last show at 100 and a condition of 30, 129.9 is too early and 130 is enough.
    return Engine::Time::RealtimeSinceStartup() - static_cast<double>(lastFullAdsTime) >=
           static_cast<double>(timeCondition);
}

}  // namespace

void ServicesController::ShowFullAds(std::function<void()> closeCallback, std::function<void()> canShowCallback,
                                     std::function<void()> cantShowCallback) {
    // closeCallback runs at every end, success or failure, and after canShowCallback or
    // cantShowCallback. Without advertisements, or in the editor, it is the only one to run, and
    // it does so before this method returns.
    Init();
    if (Config().IsNoAds || Engine::Application::IsEditor()) {
        SafeInvoke(closeCallback);
        return;
    }
    Engine::Ref<ServicesController> self(this);
    AdsCallback onResult = [self, closeCallback = std::move(closeCallback), canShowCallback = std::move(canShowCallback),
                            cantShowCallback = std::move(cantShowCallback)](const AdsEventArgs& result) {
        if (!result.isSuccess) {
            SafeInvoke(cantShowCallback);
            SafeInvoke(closeCallback);
            return;
        }
        // If the hub is gone only the bookkeeping is left out; the caller's callbacks below still
        // run, so a screen waiting for them can go on.
        if (auto* hub = self.Get()) {
            hub->PushEvent(SHOW_FULL_AD, 1.0f);
            if (hub->m_KochavaAnalytic) hub->m_KochavaAnalytic->PushEventFullAd();
            // Taken when the result arrives and not when the show is asked for, so the gap to the
            // next advertisement runs from here.
            hub->lastFullAdsTime = static_cast<float>(Engine::Time::RealtimeSinceStartup());
            // Has to follow the PushEvent above, which raises the count that is read here.
            if (hub->m_EventCount->GetCount(SHOW_FULL_AD) == INTER_MILESTONE) hub->PushEvent("inter_50", 1.0f);
        }
        SafeInvoke(canShowCallback);
        SafeInvoke(closeCallback);
    };
    // The failure goes through onResult, so the caller gets the same callbacks in the same order
    // as for an advertisement that failed.
    if (!m_Ads) {
        Engine::Log::Error("ServicesController: an interstitial was asked for before the services were initialised");
        onResult(AdsEventArgs::FAIL);
        return;
    }
    m_Ads->Show(AdsEnum::INTERSTITIAL, std::move(onResult));
}

// Asks for a loaded advertisement as well as the gap, whereas ShowFullAdsWithTime tests the gap
// and leaves a missing advertisement to the result callback.
bool ServicesController::IsCanShowFullAdsWithTime(float timeCondition) {
    return IsGapPassed(lastFullAdsTime, timeCondition) && IsCanShowFullAds();
}

// The result tells whether the request was passed on, not whether an advertisement was seen. After
// true a show may still fail, and closeCallback is then the only one to run, as no
// cantShowCallback is handed over.
bool ServicesController::ShowFullAdsWithTime(float timeCondition, std::function<void()> closeCallback,
                                             std::function<void()> canShowCallback) {
    Init();
    if (Config().IsNoAds || !IsGapPassed(lastFullAdsTime, timeCondition)) {
        SafeInvoke(closeCallback);
        return false;
    }
    ShowFullAds(std::move(closeCallback), std::move(canShowCallback));
    return true;
}

void ServicesController::ShowRewardAds(std::function<void()> closeCallback, std::function<void()> skipCallback,
                                       std::function<void()> unavailableCallback) {
    // Here closeCallback grants the reward, unlike in ShowFullAds, where it runs at every end. A
    // request ends in either closeCallback or skipCallback, and unavailableCallback goes before
    // skipCallback when nothing could be shown.
    Init();
    const std::shared_ptr<ServiceData> serviceData = Pool::Get<ServiceData>();
    if (Engine::Application::IsEditor() || Config().IsNoAds) {
        SafeInvoke(closeCallback);
        return;
    }
    Engine::Log::Message("Show reward ads");
    if (m_Ads && m_Ads->IsLoaded(AdsEnum::REWARD)) {
        Engine::Ref<ServicesController> self(this);
        m_Ads->Show(AdsEnum::REWARD, [self, closeCallback, skipCallback = std::move(skipCallback),
                                      unavailableCallback = std::move(unavailableCallback)](const AdsEventArgs& result) {
            // A loaded advertisement can still fail to show. The interstitial is not tried then:
            // it replaces only a rewarded advertisement that was not loaded.
            if (!result.isSuccess) {
                SafeInvoke(unavailableCallback);
                SafeInvoke(skipCallback);
                return;
            }
            if (auto* hub = self.Get()) {
                // The same time as for interstitials, so a rewarded advertisement, skipped or not,
                // also delays the next ShowFullAdsWithTime.
                hub->lastFullAdsTime = static_cast<float>(Engine::Time::RealtimeSinceStartup());
                if (hub->m_KochavaAnalytic) hub->m_KochavaAnalytic->PushEventRewardAd();
                hub->PushEvent(SHOW_REWARD_AD, 1.0f);
                if (hub->m_EventCount->GetCount(SHOW_REWARD_AD) == REWARD_MILESTONE) hub->PushEvent("reward_15", 1.0f);
            }
            // Only an ad watched to the end grants the reward.
            SafeInvoke(result.isSkip ? skipCallback : closeCallback);
        });
        return;
    }
    // closeCallback is passed as canShowCallback and the close place is left empty, because
    // ShowFullAds runs its close callback after a failure too, which would grant the reward for
    // nothing.
    if (serviceData->isInterFallbackForReward) {
        // A shown interstitial gives the reward; a failed one counts as skipped.
        ShowFullAds({}, std::move(closeCallback), [skipCallback, unavailableCallback] {
            SafeInvoke(unavailableCallback);
            SafeInvoke(skipCallback);
        });
        return;
    }
    SafeInvoke(unavailableCallback);
    SafeInvoke(skipCallback);
}

bool ServicesController::IsRewardLoaded() {
    // In the editor a member flag gives the answer and no service is asked.
    if (Engine::Application::IsEditor()) return m_IsRewardLoaded;
    Init();
    return m_Ads && m_Ads->IsLoaded(AdsEnum::REWARD);
}

bool ServicesController::IsConfigNoAds() {
    const ServicesConfig& settings = Config();
    // Goes through ServicesConfigLogText because the record holds keys that must not reach the log
    // as they are.
    Engine::Log::Message("config:" + ServicesConfigLogText(settings));
    return settings.IsNoAds;
}

// True means that the player is free of advertisements, so the banner is hidden. Only the banner
// is touched; ShowFullAds and ShowRewardAds go by IsNoAds of the configuration.
void ServicesController::ActiveNoAds(bool isActive) {
    Init();
    if (!m_Ads) return;
    if (isActive) {
        m_Ads->Hide(AdsEnum::BANNER_BOTTOM);
    } else {
        m_Ads->Show(AdsEnum::BANNER_BOTTOM, {});
    }
}

// Calling an empty std::function throws, so the optional callbacks are run through here.
void ServicesController::SafeInvoke(const std::function<void()>& action) {
    if (action) action();
}

// ---- analytics -----------------------------------------------------------------------------

void ServicesController::PushEvent(const std::string& eventName, float value, AnalyticParamsPtr param) {
    // Adds three values to each event before it goes out. They are set on the caller's own
    // parameter object, in place of any values under the same names.
    Init();
    if (!param) param = std::make_shared<AnalyticParams>();
    // IncreaseCount raises the count and returns it, so it must run once per event; the count
    // rises even when no analytics module is there.
    param->Set("count", m_EventCount->IncreaseCount(eventName));
    param->Set("Dx", m_Retention->GetCountDate());
    param->Set("Dy", m_Retention->GetCountDay());
    for (const auto& module : m_ListAnalytics) module->PushEvent(eventName, value, param);
    // Recorded after the three values are set, so the history shows them too.
    PushedEventList().Push(PushedEvent{eventName, value, *param});
}

Engine::History<ServicesController::PushedEvent>& ServicesController::PushedEventList() {
    // A static inside the function is built at its first use, so it does not depend on the order
    // in which the program's other statics are initialised. All hubs share this one history.
    static Engine::History<PushedEvent> events(MAX_PUSHED_EVENTS);
    return events;
}

const Engine::History<ServicesController::PushedEvent>& ServicesController::PushedEvents() { return PushedEventList(); }

void ServicesController::ClearPushedEvents() { PushedEventList().Clear(); }

namespace {
// Exists for the side effect of its initialiser, which registers the clearing. The history is
// static and outlives a hub, so it would otherwise carry events over a process reset.
const bool s_PushedEventsReset = Engine::RegisterProcessReset([] { ServicesController::ClearPushedEvents(); });
}

// Does not call Init. Before InitServices has filled the list the loop runs over nothing, and the
// property is not kept for later.
void ServicesController::SetUserProperty(const std::string& name, const std::string& property) {
    for (const auto& module : m_ListAnalytics) module->SetUserProperty(name, property);
}

void ServicesController::PushCachedEvents() {
    for (const auto& module : m_ListAnalytics) module->PushCachedEvents();
}

// ---- AB tests and server time --------------------------------------------------------------

void ServicesController::SetUpAbTest(const ABTestConfig& abTest, int versionCode) {
    Init();
    // Init alone does not make the AB-test service, so a call before InitServices ends here and
    // the test is not set up later.
    if (!m_ABTest) {
        Engine::Log::Error("ServicesController: AB test \"" + abTest.KeyName +
                           "\" was set up before the services were initialised");
        return;
    }
    Engine::Ref<ServicesController> self(this);
    // Copied because the callback may run after the configuration behind abTest is gone.
    const std::string keyName = abTest.KeyName;
    m_ABTest->SetUpTest(abTest, versionCode, m_IsNewInstall, [self, keyName](const std::string& groupName) {
        auto* hub = self.Get();
        if (!hub) return;
        Engine::Log::Message("AB Test event:" + groupName);
        // The event is named after the test and carries the group: for a test "shop" that draws
        // group "B", the event is "shop" with version "B".
        hub->PushEvent(keyName, 1.0f, std::make_shared<AnalyticParams>(AnalyticParams{{"version", groupName}}));
        hub->SetUserProperty("AB_Version", groupName);
    });
}

void ServicesController::RequestTimeServer() {
    // Asks at once, besides the automatic requests, and the answer takes the same way through
    // OnTimeServerResult.
    Init();
    m_TimeServer->RequestTimeNow(TimeServerCallback());
}

}  // namespace ZEQ
