/*
 * Fetches the player's country over HTTP and maps its code to a named region. RequestInfo starts a
 * routine on the host component; the routine awaits the GET, parses the body and fills m_Info,
 * from which the region is worked out again on each call. Routines and open requests are listed so
 * that the destructor can stop and cancel them. A failed request leaves the earlier m_Info as it
 * was.
 */
#include "services/consent/UserLocationIP.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <utility>

#include "platform/http/Client.h"
#include "platform/http/Url.h"
#include "platform/scene/Log.h"
#include "platform/scene/RunSettings.h"

namespace ZEQ {

namespace {

// Splits at white space, so a table entry written as several literals needs the space at the end
// of each piece: without it "ba " and "fi" would join into the one code "bafi".
UserLocationIP::Region MakeRegion(std::string name, const char* codes) {
    UserLocationIP::Region region{std::move(name), {}};
    std::istringstream words(codes);
    for (std::string code; words >> code;) region.codes.insert(code);
    return region;
}

std::string Lower(std::string text) {
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

// The order matters, as RegionOf returns the first region that holds the code: "de" stands under
// both gdpr and europe and gives "gdpr", while "no" stands only under europe. Codes must be lower
// case to be found.
const std::vector<UserLocationIP::Region>& UserLocationIP::CountryRegionDB() {
    static const std::vector<Region> table{
        MakeRegion("gdpr", "ch ee cz at ie gr nl pt lv lt lu es it ro pl be fr bg dk hr de hu fi cy sk mt si se gb"),
        MakeRegion("europe",
                   "va ch ad ee is am al cz ge at ie gi gr nl pt no lv lt lu es it ro pl be fr bg dk hr de hu ba "
                   "fi by fo mc cy mk sk mt si sm se gb"),
        MakeRegion("oceania", "ck pw tv na ki mh nu to nz au vu sb ws fj fm"),
        MakeRegion("africa",
                   "gw zm ci eh gq eg cg cf ao ga et gn gm zw cv gh rw tz cm na ne ng tn lr ls tg td er ly bf dj "
                   "sl bi bj za bw dz sz mg ma ke ml km st mu mw so sn mr sc ug sd mz"),
        MakeRegion("asia",
                   "mn cn af am vn ge in az id ru la tw tr lk tm tj pg th np pk ph bd ua bn jp bt hk kg uz mm sg "
                   "mo kh kr mv kz my"),
        MakeRegion("north america",
                   "gt ag vg ai vi ca gd aw cr cu pr ni tt gp pa do dm bb ht jm hn bs bz sx sv us mq ms ky mx"),
        MakeRegion("south america", "gd py co ve cl sr bo ec gf ar gy br pe uy fk"),
        MakeRegion("middle east", "om lb iq ye ir bh sy qa jo kw il ae sa"),
    };
    return table;
}

UserLocationIP::UserLocationIP(Engine::Component& coroutiner, std::shared_ptr<IJsonService> json,
                               std::string requestUrl)
    : m_RequestURL(std::move(requestUrl)),
      m_Coroutiner(&coroutiner),
      m_Jsoner(std::move(json)),
      m_RegionDB(CountryRegionDB()) {
    if (!Platform::Http::IsFetchableUrl(m_RequestURL)) {
        Engine::Log::Warning("UserLocation: \"" + m_RequestURL +
                             "\" is not an http or https address with a host; the built-in endpoint is used");
        m_RequestURL = REQUEST_INFO_URL;
    }
}

UserLocationIP::~UserLocationIP() {
    // The routines capture this service; they must not outlive it.
    if (auto* host = m_Coroutiner.Get())
        for (const Engine::RoutineId id : m_Routines) host->StopRoutine(id);
    // A stopped routine never reaches its own erase, so its request is still listed here.
    for (const auto& request : m_Requests) request->Cancel();
}

void UserLocationIP::RequestInfo(std::function<void(bool)> callback) {
    auto* host = m_Coroutiner.Get();
    // Routines that ended are forgotten, so the list stays as long as what is in flight.
    if (host)
        m_Routines.erase(std::remove_if(m_Routines.begin(), m_Routines.end(),
                                        [host](Engine::RoutineId id) { return !host->IsRoutineRunning(id); }),
                         m_Routines.end());
    // The routine gets a copy of the callback, which leaves this one usable for the failure answer
    // below. Id 0 covers both a missing host and a routine that did not start.
    const Engine::RoutineId id = host ? host->StartRoutine(IERequestInfo(callback)) : 0;
    if (id == 0) {
        Engine::Log::Error("Error get location info: the routine host is not active");
        if (callback) callback(false);
        return;
    }
    m_Routines.push_back(id);
}

// The callback is taken by value so that it lives in the routine's frame; a reference would dangle
// once RequestInfo has returned.
Engine::Routine UserLocationIP::IERequestInfo(std::function<void(bool)> callback) {
    const std::shared_ptr<Platform::Http::Request> request = Platform::Http::Client::Instance().Get(m_RequestURL);
    m_Requests.push_back(request);
    co_await Platform::Http::WaitFor(request);
    // Removed by value, not by position, since other requests may have come or gone during the
    // wait.
    m_Requests.erase(std::remove(m_Requests.begin(), m_Requests.end(), request), m_Requests.end());

    if (request->IsNetworkError() || request->IsHttpError()) {
        Engine::Log::Error("Error get location info: " + request->Error());
        if (callback) callback(false);
        co_return;
    }
    Engine::Log::Message(request->Body());
    std::string error;
    std::optional<CountryInfoIP> info = ParseLocation(request->Body(), error);
    if (!info) {
        Engine::Log::Warning("UserLocation: the answer is not a location: " + error);
        if (callback) callback(false);
        co_return;
    }
    // Stored before the callback runs, so the callback can already read the new location.
    m_Info = std::move(*info);
    m_IsHasInfo = true;
    if (callback) callback(true);
}

// An exception ends like a refused record, with no value and the reason in error, so a bad body
// leads to callback(false) instead of escaping the routine.
std::optional<CountryInfoIP> UserLocationIP::ParseLocation(std::string_view body, std::string& error) {
    try {
        return Records::FromJson<CountryInfoIP>(body, error);
    } catch (const std::exception& e) {
        error = e.what();
        return std::nullopt;
    }
}

// "DE" is lowered to "de" and gives "gdpr"; an empty or unlisted code gives an empty name.
std::string UserLocationIP::RegionOf(const std::string& countryCode) const {
    if (countryCode.empty()) return {};
    const std::string code = Lower(countryCode);
    for (const Region& region : m_RegionDB)
        if (region.codes.count(code) != 0) return region.name;
    return {};
}

std::string UserLocationIP::GetRegion() { return RegionOf(m_Info.countryCode); }

// True in the editor whatever the country, even before a request; elsewhere an unknown country has
// an empty region and gives false.
bool UserLocationIP::IsRegionGDPR() { return Engine::Application::IsEditor() || GetRegion() == "gdpr"; }

}  // namespace ZEQ
