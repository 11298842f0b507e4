#pragma once
// The built-in time endpoint: a GET answers the current Unix time in seconds as a bare decimal
// number. The secure store's "ServerUrl" overrides it. The host is a placeholder under the
// reserved .example domain, so nothing is ever asked of a stranger's server; a build that runs
// its own time service sets the address here (or stores the override).

namespace ZEQ::TimeServerSettings {

inline constexpr const char* REQUEST_URL = "http://time.huestack.example/helper/get_time_utc";

}  // namespace ZEQ::TimeServerSettings
