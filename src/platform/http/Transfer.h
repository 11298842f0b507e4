#pragma once
// Internal to platform_http: the libcurl side of a request in flight (in the browser: its
// fetch). Only this folder's .cpp files include it, so libcurl's headers stay out of everyone
// else's.

#include <cstddef>
#include <string>

#ifdef __EMSCRIPTEN__
#include <chrono>

#include <emscripten/fetch.h>

namespace Platform::Http {

struct Transfer {
    emscripten_fetch_t* fetch = nullptr;
    std::chrono::steady_clock::time_point deadline;
    std::size_t maxBodyBytes = 0;
    bool finished = false;  // the browser answered or gave up; fetch holds the outcome
    bool tooLarge = false;  // more bytes than the cap came in

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() {
        if (fetch) emscripten_fetch_close(fetch);  // aborts one still in flight
    }
};

}  // namespace Platform::Http
#else
#include "platform/http/Curl.h"

namespace Platform::Http {

struct Transfer {
    const CurlLibrary* curl = nullptr;
    CURL* easy = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::string body;
    std::size_t maxBodyBytes = 0;
    bool tooLarge = false;  // the write callback refused more bytes

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() {
        if (easy) curl->easy_cleanup(easy);
    }
};

}  // namespace Platform::Http
#endif
