#pragma once
// Makes every module the hub binds, one function per service. The hub decides which service is
// needed and when (its binding step and services initialisation); the factory decides what
// stands behind it: the module named beside each function. Login, the leaderboard and the second
// SDK slot have no outside service in this build, so their functions give the stand-ins (the
// *Mock classes). A build or a test gives the hub a factory of its own before the binding step
// runs; the tests' factories use TimeServerMock and UserLocationMock so nothing reaches out.

#include <functional>
#include <memory>
#include <vector>

#include "framework/storage/IDataService.h"
#include "framework/storage/IJsonService.h"
#include "platform/scene/Component.h"
#include "services/abtest/IAnalyticABTestService.h"
#include "services/ads/AdsConfig.h"
#include "services/ads/EcpmAdConfig.h"
#include "services/ads/IAdsService.h"
#include "services/analytics/EventCountModule.h"
#include "services/analytics/IAnalyticEvent.h"
#include "services/analytics/ISetUpSdkService.h"
#include "services/analytics/RetentionModule.h"
#include "services/consent/IUserLocation.h"
#include "services/placeholders/ILeaderBoardService.h"
#include "services/placeholders/ILoginService.h"
#include "services/placeholders/IScoreService.h"
#include "services/time/ITimeServer.h"
#include "services/time/ITimeService.h"

namespace ZEQ {

class KochavaAnalyticModule;  // the attribution module, written with the analytics modules
struct ServicesConfig;

// The analytics modules of a player build, in list order, and the attribution module when it is
// one of them.
struct PlayerAnalytics {
    std::vector<std::shared_ptr<IAnalyticEvent>> modules;
    std::shared_ptr<KochavaAnalyticModule> kochava;
};

class ServiceFactory {
public:
    virtual ~ServiceFactory() = default;

    // ---- binding step --------------------------------------------------------------------
    virtual std::shared_ptr<IJsonService> MakeJsonService();                 // JsonDotNetModule
    virtual std::shared_ptr<ITimeService> MakeTimeService();                 // TimeModule
    virtual std::shared_ptr<IDataService> MakePlainStore(std::shared_ptr<IJsonService> json);  // PlayerPrefsModule
    // SecurePlayerPrefsUtilModule inside the authoring editor, SecurePlayerPrefsModule otherwise.
    virtual std::shared_ptr<IDataService> MakeSecureStore(std::shared_ptr<IJsonService> json, bool inEditor);
    // UserLocationIP, hosted by the hub.
    virtual std::shared_ptr<IUserLocation> MakeLocationService(Engine::Component& host, std::shared_ptr<IJsonService> json);
    // TimeServerModule, hosted by the hub.
    virtual std::shared_ptr<ITimeServer> MakeTimeServerService(Engine::Component& host, std::shared_ptr<IJsonService> json);
    virtual std::shared_ptr<EventCountModule> MakeEventCount(std::shared_ptr<IDataService> plain);
    // Both day counters start at 1.
    virtual std::shared_ptr<RetentionModule> MakeRetention(std::shared_ptr<IDataService> plain,
                                                           std::shared_ptr<ITimeServer> timeServer);

    // ---- services initialisation ---------------------------------------------------------
    virtual std::shared_ptr<ISetUpSdkService> MakeSdkPlaceholder();  // SetUpSdkMock
    // SetUpFacebookModule over the social SDK.
    virtual std::shared_ptr<ISetUpSdkService> MakeSocialSdkSetUp();
    // Stands until the advertisement binding: reports nothing loaded.
    virtual std::shared_ptr<IAdsService> MakeAdsPlaceholder();  // AdsMock(false)
    virtual std::shared_ptr<ILoginService> MakeLoginService();  // LoginMock
    virtual std::shared_ptr<ILeaderBoardService> MakeLeaderBoardService();  // LeaderBoardMock
    virtual std::shared_ptr<IScoreService> MakeScoreService(std::shared_ptr<IDataService> secure,
                                                            std::shared_ptr<ILeaderBoardService> leaderBoard);  // ScoreModule
    // AnalyticABTestModule.
    virtual std::shared_ptr<IAnalyticABTestService> MakeABTestService(std::shared_ptr<IDataService> plain);
    virtual std::shared_ptr<IAnalyticEvent> MakeAnalyticsMock();  // AnalyticEventMock
    // FBAnalyticEvent then KochavaAnalyticModule(androidID, iosID).
    virtual PlayerAnalytics MakePlayerAnalytics(const std::string& kochavaAndroidID, const std::string& kochavaIosID);
    virtual std::shared_ptr<IAdsService> MakeEditorAdsService(bool isEditorAdsLoaded);  // AdsMock
    // ApplovinModule over the mediation SDK.
    virtual std::shared_ptr<IAdsService> MakeMediationAdsService(const ServicesConfig& config);
    // Starts the module MakeMediationAdsService made: ApplovinModule.Init. The stand-in reports
    // itself initialised at once when the running platform's application key is set, as the
    // SDK would once started, and never otherwise.
    virtual void InitMediationAds(IAdsService& module, AdsConfig& adsConfig, bool isAcceptConsent, bool isAutoReload,
                                  std::function<void(bool)> afterInitCallback);
    // One unit of the eCPM waterfall, the index-th in waterfall order: EcpmUnitModule, a
    // mediation module over an ad network of its own, with the process-wide network's settings
    // (its per-unit fill rates and latencies included) and a seed of its own drawn from it.
    virtual std::shared_ptr<IAdsService> MakeEcpmUnitAdsService(const EcpmAdConfig& unit, std::size_t index);
    // Starts a unit MakeEcpmUnitAdsService made, as InitMediationAds starts the mediation module.
    virtual void InitEcpmUnitAds(IAdsService& module, AdsConfig& adsConfig, bool isAcceptConsent, bool isAutoReload,
                                 std::function<void(bool)> afterInitCallback);
};

}  // namespace ZEQ
