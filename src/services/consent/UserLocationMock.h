#pragma once
// Stands in for the IP-location service until it is written: no lookup is made, so nothing is
// ever known; a request answers false at once. Inside the authoring editor the region counts as
// GDPR, as it does for the real service.

#include "services/consent/IUserLocation.h"

namespace ZEQ {

class UserLocationMock final : public IUserLocation {
public:
    void RequestInfo(std::function<void(bool)> callback) override;
    std::string GetAddressInfo() override { return {}; }
    std::string GetCountryName() override { return {}; }
    std::string GetCountryCode() override { return {}; }
    std::string GetRegion() override { return {}; }
    bool IsRegionGDPR() override;
    bool IsHasInfo() override { return false; }
};

}  // namespace ZEQ
