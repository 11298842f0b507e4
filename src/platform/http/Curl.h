#pragma once
// Internal to platform_http: libcurl, loaded the first time a transfer starts. Most runs never
// fetch anything, and the library with all it pulls in (TLS, Kerberos, LDAP, SSH, RTMP ...) costs
// about 4 MB of memory and part of the time to the window when loaded with the program.
// libcurl's header gives the types; the functions come from the library once it is loaded.

#include <curl/curl.h>

#include <string>

namespace Platform::Http {

struct CurlLibrary {
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_multi_perform) multi_perform = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;
    decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&::curl_multi_strerror) multi_strerror = nullptr;
};

// The library, loaded and set up (curl_global_init) on the first call; null, with the reason in
// `error`, when it cannot be loaded. It stays loaded for the rest of the process.
const CurlLibrary* Curl(std::string& error);

}  // namespace Platform::Http
