#pragma once
// A location service that makes no lookup, for hubs that must not reach out (the tests' module
// factories; the hub's own factory binds UserLocationIP). Nothing is ever known; a request
// answers false at once. Inside the authoring editor the region counts as GDPR, as it does for
// UserLocationIP.

#include "services/consent/IUserLocation.h"

namespace ZEQ {

// *Mock: named as the editor's stand-ins are (a service that stays on the machine), not a test double.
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
