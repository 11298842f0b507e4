#pragma once
// The player's country from their IP address, and its region ("gdpr", "europe", ...). Nothing is
// known until RequestInfo has answered true.

#include <functional>
#include <string>

namespace ZEQ {

class IUserLocation {
public:
    virtual ~IUserLocation() = default;

    virtual void RequestInfo(std::function<void(bool)> callback) = 0;
    virtual std::string GetAddressInfo() = 0;
    virtual std::string GetCountryName() = 0;
    virtual std::string GetCountryCode() = 0;
    virtual std::string GetRegion() = 0;  // empty when the country is unknown
    virtual bool IsRegionGDPR() = 0;
    virtual bool IsHasInfo() = 0;
};

}  // namespace ZEQ
