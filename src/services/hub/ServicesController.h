#pragma once
// The services hub: one scene controller that creates every service module, binds each to the
// interface the rest of the system reaches it by, starts the outside SDKs in a fixed order,
// tells the others about start-up progress with "Service." events, keeps the services record
// and drains the main-thread dispatcher the SDK callbacks are posted to.
//
//   Init()            the binding step, once, on the first call of Init or of any accessor:
//                     JSON, time, plain store, secure store, location, server time, event counts,
//                     retention, then the services record "ServiceData" is loaded and pooled
//   InitServices()    once: first-run flag, SDK start-ups, placeholder ads, login, leaderboard,
//                     score, AB tests, analytics list, remote store, the ad binding, the
//                     analytics modules' Init, then every configured AB test
//   BehaviourAwake    once: records the main thread, Init, InitServices, hands the server-time
//                     service its address and check type and starts its 60-second requests,
//                     starts the one-second tick (real time)
//   BehaviourStart    raises the start-up events queued so far, in order; later ones go at once
//   BehaviourUpdate   drains the main-thread dispatcher and polls the HTTP client
//   pause (true), quit  saves "ServiceData" and flushes both stores
//
// Accessors give nothing for Ads, ABTest, LeaderBoard, Score, Login and DataRemote until
// InitServices has run. The hub registers itself as ServicesController and as the services
// configuration source of the consent gate.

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
    // the parameters they got (QA reads them through the driver). Kept to the last MAX_PUSHED_EVENTS.
    struct PushedEvent {
        std::string name;
        float value = 0.0f;
        AnalyticParams params;
    };
    static constexpr std::size_t MAX_PUSHED_EVENTS = 10000;
    static const std::deque<PushedEvent>& PushedEvents();
    static void ClearPushedEvents();

    // Scene value: the services configuration asset.
    std::shared_ptr<ServicesConfig> config;

    ServicesController();

    // The hub of the scene: the registered one, else the first active one in the scene.
    static ServicesController* Find();

    // Replaces the module factory; only before the binding step, which uses it.
    void SetServiceFactory(std::shared_ptr<ServiceFactory> factory);

    // ---- lifecycle -----------------------------------------------------------------------
    void LocateController() override;
    bool IsActive() const override;
    void Init();
    void InitBindingInjection();
    void InitServices();
    void BehaviourAwake() override;
    void BehaviourStart() override;
    void BehaviourUpdate(float deltaTime) override;
    void BehaviourPauseApp(bool isPaused) override;
    void BehaviourQuitApp() override;
    void SaveData();
    void RaiseInitEvent(const std::string& name);
    void OnEventRaise(const std::string& gameEvent, EventParam param) override;
    // The advertisement binding, after the consent gate. The mediation module is started with
    // the consent stored at this moment (the argument is not consulted): a player who was never
    // asked, or has not accepted, is not reported to the SDK as consenting.
    void InitAdsAfterGDPR(bool isAcceptConsent);

    std::shared_ptr<ServicesConfig> GetServicesConfig() const override { return config; }

    // ---- accessors (each runs the binding step first) ---------------------------------------
    std::shared_ptr<IDataService> DataNormal();
    std::shared_ptr<IDataService> DataSecure();
    std::shared_ptr<IDataService> DataRemote();
    std::shared_ptr<IJsonService> Json();
    std::shared_ptr<ITimeService> Time();
    std::shared_ptr<ITimeServer> TimeServer();
    std::shared_ptr<IAdsService> Ads();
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
    // Pass-throughs to the bound service for now: interstitial pacing, the rewarded fallback to
    // an interstitial, the "show_full_ad"/"show_reward_ad" events with their milestones and the
    // attribution events come with the ads facade.
    float GetBannerHeight(const Engine::Transform& canvasScaler);
    bool IsCanShowFullAds();
    void ShowFullAds(std::function<void()> closeCallback, std::function<void()> canShowCallback = {},
                     std::function<void()> cantShowCallback = {});
    bool IsCanShowFullAdsWithTime(float timeCondition);
    bool ShowFullAdsWithTime(float timeCondition, std::function<void()> closeCallback,
                             std::function<void()> canShowCallback = {});
    void ShowRewardAds(std::function<void()> closeCallback, std::function<void()> skipCallback = {});
    bool IsRewardLoaded();
    bool IsConfigNoAds();
    void ActiveNoAds(bool isActive);
    static void SafeInvoke(const std::function<void()>& action);
    template <class T>
    static void DoActionIfNotNull(const T& obj, const std::function<void()>& action) {
        if (obj && action) action();
    }

    // ---- analytics ----------------------------------------------------------------------------
    // Adds "count" (this event's sends on the installation, this one included), "Dx" and "Dy"
    // (the retention counters) to param, a new map when it is empty, and hands the event to every
    // analytics module in order.
    void PushEvent(const std::string& eventName, float value, AnalyticParamsPtr param = nullptr);
    void SetUserProperty(const std::string& name, const std::string& property);
    void PushCachedEvents();

    // ---- AB tests and server time -------------------------------------------------------------
    void SetUpAbTest(const ABTestConfig& abTest, int versionCode);
    void RequestTimeServer();

private:
    static std::deque<PushedEvent>& PushedEventList();
    ServicesConfig& Config();  // the scene value, or defaults (logged) when none is set
    std::string ReadServerUrl();
    void OnTimeServerResult(bool isSuccess);
    std::function<void(bool)> TimeServerCallback();
    Engine::Routine CountOneSecond();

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
