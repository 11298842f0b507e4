#pragma once
// The services hub: one scene controller that creates every service module, binds each to the
// interface the rest of the system reaches it by, starts the outside SDKs in a fixed order,
// tells the others about start-up progress with "Service." events, keeps the services record
// and drains the main-thread dispatcher the SDK callbacks are posted to. The hub registers
// itself as ServicesController and as the services configuration source of the consent gate.
//
// Sections: lifecycle (binding step, services initialisation, the scene steps) - accessors -
// state - advertisements (the ads facade) - analytics - AB tests and server time.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/ConsentGate.h"
#include "framework/EventInterfaces.h"
#include "framework/storage/IDataService.h"
#include "framework/storage/IJsonService.h"
#include "platform/scene/Component.h"
#include "platform/scene/History.h"
#include "platform/scene/Routine.h"
#include "platform/scene/Transform.h"
#include "services/abtest/IAnalyticABTestService.h"
#include "services/ads/IAdsService.h"
#include "services/analytics/EventCountModule.h"
#include "services/analytics/IAnalyticEvent.h"
#include "services/analytics/ISetUpSdkService.h"
#include "services/analytics/RetentionModule.h"
#include "services/consent/IUserLocation.h"
#include "services/hub/EventList.h"
#include "services/hub/ServiceFactory.h"
#include "services/hub/ServicesConfig.h"
#include "services/placeholders/ILeaderBoardService.h"
#include "services/placeholders/ILoginService.h"
#include "services/placeholders/IScoreService.h"
#include "services/records/ServiceData.h"
#include "services/time/ITimeServer.h"
#include "services/time/ITimeService.h"

namespace ZEQ {

class ServicesController : public Engine::Component,
                           public IController,
                           public IEventListener,
                           public IEventAwake,
                           public IEventStart,
                           public IEventUpdate,
                           public IEventPauseApp,
                           public IEventQuitApp,
                           public IServicesConfigSource {
public:
    static constexpr const char* SERVICE_DATA_KEY = "ServiceData";       // secure store
    static constexpr const char* SERVICE_FIRST_TIME = "ServiceFirstTime";  // plain store
    static constexpr const char* SERVER_URL_KEY = "ServerUrl";           // secure store, read only
    static constexpr float TIME_SERVER_PERIOD = 60.0f;                   // seconds between time requests

    // Every event that reached the analytics modules since the process started, in order, with
    // the parameters they got (QA reads them through the driver): the newest MAX_PUSHED_EVENTS,
    // with a count of the older ones let go.
    struct PushedEvent {
        std::string name;
        float value = 0.0f;
        AnalyticParams params;
    };
    static constexpr std::size_t MAX_PUSHED_EVENTS = 1000;
    static const Engine::History<PushedEvent>& PushedEvents();
    static void ClearPushedEvents();

    // Scene value: the services configuration asset.
    std::shared_ptr<ServicesConfig> config;
    // Scene value: outside the editor, interstitial and rewarded ads come from the eCPM waterfall
    // of config.GetEcpmAdsWaterfall() (one unit service each, with its own ad network) in front
    // of the mediation module, which stays the default and serves the banner.
    bool useEcpmWaterfall = false;

    ServicesController();

    // The hub of the scene: the registered one, else the first active one in the scene.
    static ServicesController* Find();

    // Replaces the module factory; only before the binding step, which uses it.
    void SetServiceFactory(std::shared_ptr<ServiceFactory> factory);

    // ---- lifecycle -----------------------------------------------------------------------
    void LocateController() override;    // registers as ServicesController and IServicesConfigSource
    bool IsActive() const override;      // the own flag only
    void Init();                         // the binding step, once (first call of Init or of any accessor)
    // The binding step proper, in this order: JSON, time, plain store, secure store, location,
    // server time, event counts, retention; then "ServiceData" is read and pooled.
    void InitBindingInjection();
    // Once: first-run flag, SDK start-ups, placeholder ads, login, leaderboard, score, AB tests,
    // analytics list, remote store, the ad binding, the analytics modules' Init, then every
    // configured AB test.
    void InitServices();
    // Once: records the main thread, Init, InitServices, hands the server-time service its
    // address and check type, starts its 60-second requests and the one-second tick (real time).
    void BehaviourAwake() override;
    void BehaviourStart() override;  // raises the queued start-up events in order; later ones go at once
    void BehaviourUpdate(float deltaTime) override;  // steps the ad SDK, drains the dispatcher, polls HTTP
    void BehaviourPauseApp(bool isPaused) override;  // pause (true) saves; resume does nothing
    void BehaviourQuitApp() override;                // saves
    void SaveData();  // writes "ServiceData", then flushes the plain and the secure store
    void RaiseInitEvent(const std::string& name);  // queued until BehaviourStart, raised at once after
    // FACEBOOK_LOADED sends the held analytics events; FIREBASE_LOADED does too, then loads the
    // remote store and raises REMOTE_CONFIG_LOADED when it answers.
    void OnEventRaise(const std::string& gameEvent, EventParam param) override;
    // The advertisement binding, after the consent gate: the editor's AdsMock, else the mediation
    // module, which loads banner, interstitial and reward once started (with the waterfall in
    // front: its units too). Each is started with the consent stored at this moment (the
    // argument is not consulted): a player who was never asked, or has not accepted, is not
    // reported to any SDK as consenting.
    void InitAdsAfterGDPR(bool isAcceptConsent);

    std::shared_ptr<ServicesConfig> GetServicesConfig() const override { return config; }

    // ---- accessors (each runs the binding step first) ---------------------------------------
    // Ads, ABTest, LeaderBoard, Score, Login and DataRemote give nothing until InitServices ran.
    std::shared_ptr<IDataService> DataNormal();
    std::shared_ptr<IDataService> DataSecure();
    std::shared_ptr<IDataService> DataRemote();  // the plain store, once the services started
    std::shared_ptr<IJsonService> Json();
    std::shared_ptr<ITimeService> Time();
    std::shared_ptr<ITimeServer> TimeServer();
    std::shared_ptr<IAdsService> Ads();  // the module the ad binding chose
    std::shared_ptr<ILeaderBoardService> LeaderBoard();
    std::shared_ptr<IScoreService> Score();
    std::shared_ptr<IUserLocation> Location();
    std::shared_ptr<IAnalyticABTestService> ABTest();
    std::shared_ptr<ILoginService> Login();

    // ---- state, for the other services and the tools ---------------------------------------
    bool IsInit() const { return isInit; }
    bool IsInitAllServices() const { return isInitAllServices; }
    bool IsNewInstall() const { return m_IsNewInstall; }
    bool IsInitializing() const { return m_IsInitializing; }
    float LastFullAdsTime() const { return lastFullAdsTime; }
    std::shared_ptr<ServiceData> GetServiceData() const { return m_ServiceData; }
    std::shared_ptr<EventCountModule> EventCount() const { return m_EventCount; }
    std::shared_ptr<RetentionModule> Retention() const { return m_Retention; }
    std::shared_ptr<ISetUpSdkService> SetUpFacebook() const { return m_SetUpFacebook; }
    std::shared_ptr<ISetUpSdkService> SetUpFirebase() const { return m_SetUpFirebase; }
    const std::vector<std::shared_ptr<IAnalyticEvent>>& ListAnalytics() const { return m_ListAnalytics; }
    std::shared_ptr<KochavaAnalyticModule> KochavaAnalytic() const { return m_KochavaAnalytic; }

    // ---- advertisements: the facade ---------------------------------------------------------
    // What the game asks of ads: pacing by real time since the last full-screen ad, the rewarded
    // ad with its fallback to an interstitial, the "show_full_ad"/"show_reward_ad" events with
    // their "inter_50"/"reward_15" milestones, and the attribution module's ad events. With
    // IsNoAds or in the editor nothing is shown and the close callback runs at once.

    // The safe area's bottom inset plus the banner's height over the canvas scale (a scale that
    // is not positive is logged and taken as 1).
    float GetBannerHeight(const Engine::Transform& canvasScaler);
    bool IsCanShowFullAds();  // an interstitial is loaded
    // Shows an interstitial. Shown: the events, then canShow, then close. Not shown (or no ad
    // service yet, logged): cantShow, then close.
    void ShowFullAds(std::function<void()> closeCallback, std::function<void()> canShowCallback = {},
                     std::function<void()> cantShowCallback = {});
    bool IsCanShowFullAdsWithTime(float timeCondition);  // the gap has passed and an interstitial is loaded
    // ShowFullAds when timeCondition seconds have passed since the last full-screen ad (or none
    // was shown); answers whether it asked. Refused (no ads, gap not passed): close runs at once.
    bool ShowFullAdsWithTime(float timeCondition, std::function<void()> closeCallback,
                             std::function<void()> canShowCallback = {});
    // A loaded reward: watched to the end runs close (the reward), skipped or failed runs skip.
    // None loaded: an interstitial instead when "ServiceData" allows it (shown is the reward),
    // else skip at once. When no ad could be shown at all (none loaded and no stand-in, or the
    // display failed) unavailable runs first, so the player can be told; a skipped ad does not.
    void ShowRewardAds(std::function<void()> closeCallback, std::function<void()> skipCallback = {},
                       std::function<void()> unavailableCallback = {});
    bool IsRewardLoaded();             // in the editor: m_IsRewardLoaded
    bool IsConfigNoAds();              // the configuration's IsNoAds (logs the configuration)
    void ActiveNoAds(bool isActive);   // true hides the bottom banner, false shows it
    static void SafeInvoke(const std::function<void()>& action);  // runs it unless empty
    template <class T>
    static void DoActionIfNotNull(const T& obj, const std::function<void()>& action) {
        if (obj && action) action();
    }

    // ---- analytics ----------------------------------------------------------------------------
    // Adds "count" (this event's sends on the installation, this one included), "Dx" and "Dy"
    // (the retention counters) to param, a new map when it is empty, and hands the event to every
    // analytics module in order.
    void PushEvent(const std::string& eventName, float value, AnalyticParamsPtr param = nullptr);
    void SetUserProperty(const std::string& name, const std::string& property);  // to every analytics module
    void PushCachedEvents();  // every analytics module sends what it held back

    // ---- AB tests and server time -------------------------------------------------------------
    // Hands the test to the AB-test service; an assignment is pushed as an event named by the
    // test's key with "version" = group, and set as the "AB_Version" user property. Refused
    // (logged) before InitServices.
    void SetUpAbTest(const ABTestConfig& abTest, int versionCode);
    // Asks the server time now; success updates retention and raises UPDATE_TIME_SERVER.
    void RequestTimeServer();

private:
    static Engine::History<PushedEvent>& PushedEventList();
    ServicesConfig& Config();  // the scene value, or defaults (logged) when none is set
    std::string ReadServerUrl();
    void OnTimeServerResult(bool isSuccess);
    std::function<void(bool)> TimeServerCallback();
    Engine::Routine CountOneSecond();
    // The waterfall in front of the default service; its units are made here and started by
    // StartEcpmUnits.
    std::shared_ptr<IAdsService> MakeEcpmWaterfall(std::shared_ptr<IAdsService> defaultAds);
    void StartEcpmUnits(const std::shared_ptr<IAdsService>& waterfall, bool isAcceptConsent);

    std::shared_ptr<ServiceFactory> m_Factory;

    std::shared_ptr<ServiceData> m_ServiceData;
    bool m_IsRewardLoaded = false;  // the editor's answer to IsRewardLoaded; nothing sets it
    bool isInit = false;
    bool isInitAllServices = false;
    bool isInitAwake = false;
    float lastFullAdsTime = -1.0f;  // real time of the last successful full-screen ad; -1: none yet
    bool m_IsNewInstall = true;
    float oneSec = 1.0f;  // the one-second tick's wait, in real seconds
    bool m_IsInitializing = true;
    std::vector<std::string> m_InitEvents;
    std::shared_ptr<EventCountModule> m_EventCount;
    std::shared_ptr<RetentionModule> m_Retention;
    std::shared_ptr<ISetUpSdkService> m_SetUpFacebook;
    std::shared_ptr<ISetUpSdkService> m_SetUpFirebase;  // a placeholder that is never started
    std::shared_ptr<IDataService> m_DataNormal;
    std::shared_ptr<IDataService> m_DataSecure;
    std::shared_ptr<IDataService> m_DataRemote;  // the plain store
    std::shared_ptr<IJsonService> m_Json;
    std::shared_ptr<ITimeService> m_Time;
    std::shared_ptr<ITimeServer> m_TimeServer;
    std::shared_ptr<IAdsService> m_Ads;
    std::shared_ptr<ILeaderBoardService> m_LeaderBoard;
    std::shared_ptr<IScoreService> m_Score;
    std::shared_ptr<IUserLocation> m_Location;
    std::shared_ptr<IAnalyticABTestService> m_ABTest;
    std::vector<std::shared_ptr<IAnalyticEvent>> m_ListAnalytics;
    std::shared_ptr<ILoginService> m_Login;
    std::shared_ptr<KochavaAnalyticModule> m_KochavaAnalytic;
};

}  // namespace ZEQ
