#include "services/hub/ServiceFactory.h"

#include "framework/storage/PlayerPrefsModule.h"
#include "framework/storage/SecurePlayerPrefsModule.h"
#include "platform/scene/RunSettings.h"
#include "services/ads/AdsMock.h"
#include "services/abtest/AnalyticABTestModule.h"
#include "services/ads/ApplovinModule.h"
#include "services/ads/EcpmUnitModule.h"
#include "platform/sdk/AdMediationSdk.h"
#include "services/analytics/FBAnalyticEvent.h"
#include "services/analytics/KochavaAnalyticModule.h"
#include "services/analytics/SetUpFacebookModule.h"
#include "services/consent/UserLocationIP.h"
#include "services/time/TimeServerModule.h"
#include "services/analytics/AnalyticEventMock.h"
#include "services/hub/ServicesConfig.h"
#include "services/placeholders/LeaderBoardMock.h"
#include "services/placeholders/LoginMock.h"
#include "services/placeholders/ScoreModule.h"
#include "services/placeholders/SetUpSdkMock.h"
#include "services/time/TimeModule.h"

namespace ZEQ {

std::shared_ptr<IJsonService> ServiceFactory::MakeJsonService() { return std::make_shared<JsonDotNetModule>(); }

std::shared_ptr<ITimeService> ServiceFactory::MakeTimeService() { return std::make_shared<TimeModule>(); }

std::shared_ptr<IDataService> ServiceFactory::MakePlainStore(std::shared_ptr<IJsonService> json) {
    return std::make_shared<PlayerPrefsModule>(std::move(json));
}

std::shared_ptr<IDataService> ServiceFactory::MakeSecureStore(std::shared_ptr<IJsonService> json, bool inEditor) {
    // The choice rests on the flag passed in, not on Application::IsEditor, so a caller can ask
    // for either store in any run.
    if (inEditor) return std::make_shared<SecurePlayerPrefsUtilModule>(std::move(json));
    return std::make_shared<SecurePlayerPrefsModule>(std::move(json));
}

std::shared_ptr<IUserLocation> ServiceFactory::MakeLocationService(Engine::Component& host,
                                                                 std::shared_ptr<IJsonService> json) {
    // No address is passed, so the module uses its default, REQUEST_INFO_URL. It runs its routines
    // on host.
    return std::make_shared<UserLocationIP>(host, std::move(json));
}

std::shared_ptr<ITimeServer> ServiceFactory::MakeTimeServerService(Engine::Component& host,
                                                                  std::shared_ptr<IJsonService> json) {
    return std::make_shared<TimeServerModule>(host, std::move(json));
}

std::shared_ptr<EventCountModule> ServiceFactory::MakeEventCount(std::shared_ptr<IDataService> plain) {
    return std::make_shared<EventCountModule>(std::move(plain));
}

std::shared_ptr<RetentionModule> ServiceFactory::MakeRetention(std::shared_ptr<IDataService> plain,
                                                               std::shared_ptr<ITimeServer> timeServer) {
    return std::make_shared<RetentionModule>(std::move(plain), std::move(timeServer), 1, 1);
}

std::shared_ptr<ISetUpSdkService> ServiceFactory::MakeSdkPlaceholder() { return std::make_shared<SetUpSdkMock>(); }

std::shared_ptr<ISetUpSdkService> ServiceFactory::MakeSocialSdkSetUp() { return std::make_shared<SetUpFacebookModule>(); }

std::shared_ptr<IAdsService> ServiceFactory::MakeAdsPlaceholder() { return std::make_shared<AdsMock>(false); }

std::shared_ptr<ILoginService> ServiceFactory::MakeLoginService() { return std::make_shared<LoginMock>(); }

std::shared_ptr<ILeaderBoardService> ServiceFactory::MakeLeaderBoardService() {
    return std::make_shared<LeaderBoardMock>();
}

std::shared_ptr<IScoreService> ServiceFactory::MakeScoreService(std::shared_ptr<IDataService> secure,
                                                                std::shared_ptr<ILeaderBoardService> leaderBoard) {
    return std::make_shared<ScoreModule>(std::move(secure), std::move(leaderBoard));
}

std::shared_ptr<IAnalyticABTestService> ServiceFactory::MakeABTestService(std::shared_ptr<IDataService> plain) {
    return std::make_shared<AnalyticABTestModule>(std::move(plain));
}

std::shared_ptr<IAnalyticEvent> ServiceFactory::MakeAnalyticsMock() { return std::make_shared<AnalyticEventMock>(); }

PlayerAnalytics ServiceFactory::MakePlayerAnalytics(const std::string& kochavaAndroidID, const std::string& kochavaIosID) {
    // Held in a variable because the same object goes out twice: in the module list as an
    // IAnalyticEvent, and in its own field under its concrete type. Making a second one for the
    // field would leave the caller holding a module that is not in the list.
    auto kochava = std::make_shared<KochavaAnalyticModule>(kochavaAndroidID, kochavaIosID);
    return PlayerAnalytics{{std::make_shared<FBAnalyticEvent>(), kochava}, kochava};
}

std::shared_ptr<IAdsService> ServiceFactory::MakeEditorAdsService(bool isEditorAdsLoaded) {
    // The same class as the placeholder; here the caller sets the loaded flag, which the
    // placeholder fixes to false.
    return std::make_shared<AdsMock>(isEditorAdsLoaded);
}

// The configuration is not needed to build the module: its keys and unit ids arrive later, through
// the AdsConfig given to InitMediationAds.
std::shared_ptr<IAdsService> ServiceFactory::MakeMediationAdsService(const ServicesConfig& /*config*/) {
    return std::make_shared<ApplovinModule>();
}

namespace {

// Stand-ins report themselves initialised at once when the running platform's key is set.
void InitAdsStandIn(AdsConfig& adsConfig, const std::function<void(bool)>& afterInitCallback) {
    const std::string& key = adsConfig.ForPlatform(Engine::Application::Platform()).appID;
    // A key that is empty or only white space counts as unset. The callback is then dropped
    // without a call, not called with false, so a caller must not wait for an answer.
    if (key.find_first_not_of(" \t\r\n\f\v") == std::string::npos) return;
    // Runs inside the Init call, before it returns, so whatever the callback touches must be ready
    // beforehand.
    if (afterInitCallback) afterInitCallback(true);
}

}  // namespace

void ServiceFactory::InitMediationAds(IAdsService& module, AdsConfig& adsConfig, bool isAcceptConsent,
                                      bool isAutoReload, std::function<void(bool)> afterInitCallback) {
    if (auto* applovin = dynamic_cast<ApplovinModule*>(&module)) {
        applovin->Init(adsConfig, isAcceptConsent, isAutoReload, std::move(afterInitCallback));
        return;
    }
    InitAdsStandIn(adsConfig, afterInitCallback);
}

std::shared_ptr<IAdsService> ServiceFactory::MakeEcpmUnitAdsService(const EcpmAdConfig& unit, std::size_t index) {
    // The seed below uses index + 1 so that the first unit does not simply repeat the main
    // network's seed: index 0 mixes in 0x9E3779B9, index 1 mixes in 0x3C6EF372 (the product wraps
    // at 32 bits). The multiplier is odd, so different 32-bit indexes give different seeds, and
    // the same run seed gives the same units again.
    const auto& network = Platform::Sdk::AdMediationSdk::Instance().Network();
    // Each unit draws its fills from its own source, fixed by the run's ad seed and its place.
    const std::uint32_t seed = network.Seed() ^ (0x9E3779B9u * static_cast<std::uint32_t>(index + 1));
    // A separate SDK instance for each unit. It is owned here until it is moved into the module,
    // so the clock has to be set before that move.
    auto sdk = std::make_unique<Platform::Sdk::AdMediationSdk>(network.Settings(), seed);
    // On the main SDK's clock: headless, every network runs on the driver's frames.
    sdk->SetClock(Platform::Sdk::AdMediationSdk::Instance().Clock());
    return std::make_shared<EcpmUnitModule>(std::move(sdk), unit.Ecpm);
}

void ServiceFactory::InitEcpmUnitAds(IAdsService& module, AdsConfig& adsConfig, bool isAcceptConsent,
                                     bool isAutoReload, std::function<void(bool)> afterInitCallback) {
    if (auto* unit = dynamic_cast<EcpmUnitModule*>(&module)) {
        unit->Init(adsConfig, isAcceptConsent, isAutoReload, std::move(afterInitCallback));
        return;
    }
    InitAdsStandIn(adsConfig, afterInitCallback);
}

}  // namespace ZEQ
