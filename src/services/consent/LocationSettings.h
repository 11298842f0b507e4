#pragma once
// The built-in geolocation endpoint: a GET answers a JSON object with "ipAddress", "countryCode",
// "countryName" and "region". The host is a placeholder under the reserved .example domain, so
// nothing is ever asked of a stranger's server; a build that uses a real geolocation service
// sets its address here or hands one to UserLocationIP.

namespace ZEQ::LocationSettings {

inline constexpr const char* REQUEST_INFO_URL = "https://geo.huestack.example/json/";

}  // namespace ZEQ::LocationSettings
