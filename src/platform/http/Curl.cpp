/*
 * Looks up libcurl's functions at run time, on the first call of Curl, and hands them out as one
 * table of pointers. The table is given out only when the library opened, each name was found and
 * curl_global_init succeeded. The outcome is kept in a function-local static, so a failed load is
 * not tried again and later calls get the same error text.
 */
#include "platform/http/Curl.h"

#include "platform/scene/Log.h"
#include "platform/scene/SharedLibrary.h"

namespace Platform::Http {

namespace {

struct Loaded {
    CurlLibrary library;
    std::string error;
    bool ok = false;

    Loaded() {
        // The bound pointers outlive this local object, so they rely on the library staying loaded
        // after it is gone.
        const Engine::SharedLibrary curl("libcurl.so.4");
        if (!curl.Opened()) {
            error = "libcurl cannot be loaded: " + curl.Error();
            Engine::Log::Error("Http: " + error);
            return;
        }
        bool all = true;
        // bind stands before && so that one missing name does not stop the later lookups.
        auto bind = [&](auto& function, const char* name) { all = curl.Bind(function, name) && all; };
        CurlLibrary& l = library;
        bind(l.easy_init, "curl_easy_init");
        bind(l.easy_setopt, "curl_easy_setopt");
        bind(l.easy_getinfo, "curl_easy_getinfo");
        bind(l.easy_cleanup, "curl_easy_cleanup");
        bind(l.easy_strerror, "curl_easy_strerror");
        bind(l.multi_init, "curl_multi_init");
        bind(l.multi_add_handle, "curl_multi_add_handle");
        bind(l.multi_remove_handle, "curl_multi_remove_handle");
        bind(l.multi_perform, "curl_multi_perform");
        bind(l.multi_info_read, "curl_multi_info_read");
        bind(l.multi_cleanup, "curl_multi_cleanup");
        bind(l.multi_strerror, "curl_multi_strerror");
        decltype(&::curl_global_init) globalInit = nullptr;
        bind(globalInit, "curl_global_init");
        // Checked before globalInit is called, since its own lookup may be the one that failed.
        if (!all) {
            error = "libcurl lacks functions the client calls";
        } else if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            error = "libcurl could not be initialised";
        } else {
            ok = true;
            return;
        }
        Engine::Log::Error("Http: " + error);
    }
    // Neither cleaned up nor unloaded at exit: the process-wide client, made before this, may
    // still hold handles then.
    ~Loaded() = default;
    Loaded(const Loaded&) = delete;
    Loaded& operator=(const Loaded&) = delete;
};

}  // namespace

const CurlLibrary* Curl(std::string& error) {
    static Loaded loaded;
    if (loaded.ok) return &loaded.library;
    error = loaded.error;
    return nullptr;
}

}  // namespace Platform::Http
