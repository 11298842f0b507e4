#pragma once
// The hub's module factory without any outside reach: no location or time-server requests, no
// SDK worker threads (the social SDK start-up is the placeholder, analytics the logging mock),
// and the scripted ads on a device. The other modules are the hub's own.

#include <memory>
#include <string>

#include "services/analytics/IAnalyticEvent.h"
#include "services/analytics/ISetUpSdkService.h"
#include "services/consent/UserLocationMock.h"
#include "services/hub/ServiceFactory.h"
#include "services/time/TimeServerMock.h"
#include "support/ScriptedAds.h"

namespace testsupport {

class OfflineServiceFactory final : public ZEQ::ServiceFactory {
public:
    std::shared_ptr<ZEQ::IUserLocation> MakeLocationService(Engine::Component&,
                                                            std::shared_ptr<ZEQ::IJsonService>) override {
        return std::make_shared<ZEQ::UserLocationMock>();
    }
    std::shared_ptr<ZEQ::ITimeServer> MakeTimeServerService(Engine::Component&,
                                                            std::shared_ptr<ZEQ::IJsonService>) override {
        return std::make_shared<ZEQ::TimeServerMock>();
    }
    std::shared_ptr<ZEQ::ISetUpSdkService> MakeSocialSdkSetUp() override { return MakeSdkPlaceholder(); }
    ZEQ::PlayerAnalytics MakePlayerAnalytics(const std::string&, const std::string&) override {
        return ZEQ::PlayerAnalytics{{MakeAnalyticsMock()}, nullptr};
    }
    std::shared_ptr<ZEQ::IAdsService> MakeMediationAdsService(const ZEQ::ServicesConfig&) override {
        return ads;
    }

    std::shared_ptr<ScriptedAds> ads = std::make_shared<ScriptedAds>();
};

}  // namespace testsupport
