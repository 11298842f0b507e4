#pragma once
// Internal to platform_http: the libcurl side of a request in flight. Only this folder's .cpp
// files include it, so libcurl's headers stay out of everyone else's.

#include "platform/http/Curl.h"

#include <cstddef>
#include <string>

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
