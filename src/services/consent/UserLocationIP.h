#pragma once
// The player's country from their IP address through the geolocation endpoint, and its region
// from a built-in table. RequestInfo sends one GET and answers true when the body was a JSON
// object it could read (it then replaces the earlier answer); a failure keeps the earlier one.
//
// The region table lists the regions in a fixed order ("gdpr", "europe", "oceania", "africa",
// "asia", "north america", "south america", "middle east"), each with its lower-case two-letter
// country codes; a code in several regions belongs to the first. Only the codes are kept: the
// country names of the table are read by nothing.
//
// The routine runs on the host (the hub), which also polls the HTTP client once per frame; the
// request carries the HTTP client's time-out.

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "framework/storage/IJsonService.h"
#include "platform/http/Request.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Routine.h"
#include "services/consent/CountryInfoIP.h"
#include "services/consent/IUserLocation.h"
#include "services/consent/LocationSettings.h"

namespace ZEQ {

class UserLocationIP final : public IUserLocation {
public:
    static constexpr const char* REQUEST_INFO_URL = LocationSettings::REQUEST_INFO_URL;

    struct Region {
        std::string name;
        std::set<std::string> codes;
    };
    // The built-in table, in its order.
    static const std::vector<Region>& CountryRegionDB();

    // requestUrl: the endpoint; one that is not an http or https address with a host is refused
    // (logged) and the built-in one is used.
    UserLocationIP(Engine::Component& coroutiner, std::shared_ptr<IJsonService> json,
                   std::string requestUrl = REQUEST_INFO_URL);
    ~UserLocationIP() override;  // stops its routines on the host and cancels their requests
    UserLocationIP(const UserLocationIP&) = delete;
    UserLocationIP& operator=(const UserLocationIP&) = delete;

    void RequestInfo(std::function<void(bool)> callback) override;
    std::string GetAddressInfo() override { return m_Info.ipAddress; }
    std::string GetCountryName() override { return m_Info.countryName; }
    std::string GetCountryCode() override { return m_Info.countryCode; }
    std::string GetRegion() override;
    bool IsRegionGDPR() override;  // always inside the authoring editor
    bool IsHasInfo() override { return m_IsHasInfo; }

    const std::string& RequestURL() const { return m_RequestURL; }
    // The region of a country code, any case; empty when no region lists it.
    std::string RegionOf(const std::string& countryCode) const;

    // The location in an answer's body: a JSON object whose members are read as CountryInfoIP
    // reads them. Nothing, and error says why, for a body that is empty, not JSON, not an object
    // or has a member of the wrong type.
    static std::optional<CountryInfoIP> ParseLocation(std::string_view body, std::string& error);

private:
    Engine::Routine IERequestInfo(std::function<void(bool)> callback);

    std::string m_RequestURL;
    Engine::Ref<Engine::Component> m_Coroutiner;
    std::shared_ptr<IJsonService> m_Jsoner;  // kept for the binding; ParseLocation reads the answer
    CountryInfoIP m_Info;
    bool m_IsHasInfo = false;
    const std::vector<Region>& m_RegionDB;
    std::vector<Engine::RoutineId> m_Routines;
    std::vector<std::shared_ptr<Platform::Http::Request>> m_Requests;
};

}  // namespace ZEQ
