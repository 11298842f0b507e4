#include "platform/http/Client.h"

#include <curl/curl.h>

#include <algorithm>
#include <exception>
#include <utility>

#include "platform/http/Transfer.h"
#include "platform/http/Url.h"
#include "platform/scene/Log.h"
#include "platform/scene/ProcessState.h"

namespace Platform::Http {

namespace {

Client* s_Instance = nullptr;

const bool s_Registered = Engine::RegisterProcessReset([] {
    if (s_Instance) s_Instance->Reset();
});

// libcurl's global state, set up once with the first client and torn down at exit after the
// process-wide client (function statics are destroyed in reverse order of construction).
struct CurlGlobal {
    CurlGlobal() : ok(curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK) {
        if (!ok) Engine::Log::Error("Http: libcurl could not be initialised");
    }
    ~CurlGlobal() {
        if (ok) curl_global_cleanup();
    }
    CurlGlobal(const CurlGlobal&) = delete;
    CurlGlobal& operator=(const CurlGlobal&) = delete;
    bool ok;
};

void EnsureCurlGlobal() { static CurlGlobal global; }

// libcurl reads 0 as "no time-out"; every request must stay bounded.
long Milliseconds(std::chrono::milliseconds value) {
    return static_cast<long>(std::max<std::chrono::milliseconds::rep>(1, value.count()));
}

// Called by libcurl with each piece of the body. Returning fewer bytes than given makes it
// abort the transfer, which is how the size cap stops a large answer before it eats memory.
std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    if (bytes > transfer->maxBodyBytes || transfer->body.size() > transfer->maxBodyBytes - bytes) {
        transfer->tooLarge = true;
        return 0;
    }
    try {
        transfer->body.append(data, bytes);
    } catch (...) {
        return 0;  // nothing may be thrown through libcurl
    }
    return bytes;
}

ErrorKind KindOf(CURLcode code) {
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT: return ErrorKind::TimedOut;
        case CURLE_COULDNT_CONNECT: return ErrorKind::Connect;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY: return ErrorKind::Resolve;
        case CURLE_FILESIZE_EXCEEDED: return ErrorKind::TooLarge;
        default: return ErrorKind::Transfer;
    }
}

std::string TooLargeText(std::size_t cap) {
    return "response body larger than " + std::to_string(cap) + " bytes";
}

}  // namespace

Client& Client::Instance() {
    static Client client;
    s_Instance = &client;
    return client;
}

Client::Client() { EnsureCurlGlobal(); }

Client::~Client() {
    Reset();
    if (s_Instance == this) s_Instance = nullptr;
}

std::shared_ptr<Request> Client::Get(std::string url, Callback onDone, const RequestOptions& options) {
    std::shared_ptr<Request> request(new Request(std::move(url), std::move(onDone)));
    if (!IsFetchableUrl(request->Url())) {
        Fail(request, ErrorKind::InvalidUrl, "only http:// and https:// addresses are fetched, not \"" +
                                                 request->Url() + "\"");
        return request;
    }
    Start(request, options);
    return request;
}

void Client::Start(const std::shared_ptr<Request>& request, const RequestOptions& options) {
    auto transfer = std::make_unique<Transfer>();
    transfer->maxBodyBytes = options.maxBodyBytes.value_or(m_MaxBodyBytes);
    transfer->easy = curl_easy_init();
    if (!transfer->easy) {
        Fail(request, ErrorKind::Transfer, "could not start an HTTP transfer");
        return;
    }
    CURL* easy = transfer->easy;
    curl_easy_setopt(easy, CURLOPT_URL, request->Url().c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect is handed back as it is unless the caller allows a bounded number: following
    // them freely could lead anywhere and for any time.
    if (options.maxRedirects > 0) {
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(options.maxRedirects));
        const bool secure = request->Url().size() >= 6 && (request->Url()[4] == 's' || request->Url()[4] == 'S');
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    } else {
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    }
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, Milliseconds(options.timeout.value_or(m_Timeout)));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                     Milliseconds(options.connectTimeout.value_or(m_ConnectTimeout)));
    // No signals: time-outs must work on a process with other threads (the SDK stand-ins).
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    if (transfer->maxBodyBytes > 0) {
        // Refuses an announced Content-Length above the cap before any of the body arrives.
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer->maxBodyBytes));
    }
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "HueStack");

    if (!m_Multi) m_Multi = curl_multi_init();
    if (!m_Multi) {
        Fail(request, ErrorKind::Transfer, "could not start the HTTP client");
        return;
    }
    const CURLMcode added = curl_multi_add_handle(m_Multi, easy);
    if (added != CURLM_OK) {
        Fail(request, ErrorKind::Transfer, curl_multi_strerror(added));
        return;
    }
    request->m_Transfer = std::move(transfer);
    request->m_Client = this;
    m_Active.push_back(request);
}

void Client::Fail(const std::shared_ptr<Request>& request, ErrorKind kind, std::string error) {
    Response& response = request->m_Response;
    response.done = true;
    response.networkError = true;
    response.errorKind = kind;
    response.error = std::move(error);
    m_Finished.push_back(request);
}

void Client::Poll() {
    if (m_Polling) return;  // from a callback: the outer Poll is still delivering
    m_Polling = true;
    struct Unset {
        bool& flag;
        ~Unset() { flag = false; }
    } unset{m_Polling};

    if (m_Multi && !m_Active.empty()) {
        int running = 0;
        const CURLMcode performed = curl_multi_perform(m_Multi, &running);
        if (performed != CURLM_OK)
            Engine::Log::Error(std::string("Http: ") + curl_multi_strerror(performed));
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(m_Multi, &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            CURL* easy = message->easy_handle;
            const CURLcode code = message->data.result;
            auto it = std::find_if(m_Active.begin(), m_Active.end(), [easy](const auto& request) {
                return request->m_Transfer && request->m_Transfer->easy == easy;
            });
            if (it == m_Active.end()) continue;
            std::shared_ptr<Request> request = *it;
            m_Active.erase(it);
            Complete(*request, static_cast<int>(code));
            Detach(*request);
            m_Finished.push_back(std::move(request));
        }
    }
    Deliver();
}

void Client::Complete(Request& request, int curlCode) {
    const auto code = static_cast<CURLcode>(curlCode);
    Transfer& transfer = *request.m_Transfer;
    Response& response = request.m_Response;
    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    response.statusCode = static_cast<int>(status);
    response.done = true;
    if (code == CURLE_OK) {
        response.body = std::move(transfer.body);
        if (status >= 400) {
            response.httpError = true;
            response.errorKind = ErrorKind::HttpStatus;
            response.error = "HTTP " + std::to_string(status);
        }
        return;
    }
    // A partial body is worse than none: the caller could take it for the answer.
    response.networkError = true;
    if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        response.errorKind = ErrorKind::TooLarge;
        response.error = TooLargeText(transfer.maxBodyBytes);
    } else {
        response.errorKind = KindOf(code);
        response.error = transfer.errorBuffer[0] != '\0' ? transfer.errorBuffer : curl_easy_strerror(code);
    }
}

void Client::Detach(Request& request) {
    if (request.m_Transfer && m_Multi) curl_multi_remove_handle(m_Multi, request.m_Transfer->easy);
    request.m_Transfer.reset();
    request.m_Client = nullptr;
}

void Client::Cancel(Request& request) {
    auto it = std::find_if(m_Active.begin(), m_Active.end(),
                           [&request](const auto& active) { return active.get() == &request; });
    if (it == m_Active.end()) return;
    const std::shared_ptr<Request> keep = *it;  // the client may hold the last reference
    m_Active.erase(it);
    Detach(request);
    Response& response = request.m_Response;
    response.done = true;
    response.networkError = true;
    response.errorKind = ErrorKind::Cancelled;
    response.error = "request cancelled";
    response.body.clear();
}

void Client::Deliver() {
    std::vector<std::shared_ptr<Request>> batch;
    batch.swap(m_Finished);
    const std::uint64_t generation = m_Generation;
    for (const auto& request : batch) {
        if (m_Generation != generation) return;  // a callback reset the client: the rest are dropped
        Callback onDone = std::move(request->m_OnDone);
        request->m_OnDone = nullptr;
        if (!onDone) continue;
        try {
            onDone(request->m_Response);
        } catch (const std::exception& e) {
            Engine::Log::Exception("Http: callback for " + request->Url() + " threw: " + e.what());
        } catch (...) {
            Engine::Log::Exception("Http: callback for " + request->Url() + " threw");
        }
    }
}

void Client::Reset() {
    ++m_Generation;
    const std::vector<std::shared_ptr<Request>> active = m_Active;  // Cancel takes them off the list
    for (const auto& request : active) {
        request->m_OnDone = nullptr;
        Cancel(*request);
    }
    for (const auto& request : m_Finished) request->m_OnDone = nullptr;
    m_Finished.clear();
    if (m_Multi) {
        curl_multi_cleanup(m_Multi);  // also closes the connections kept for reuse
        m_Multi = nullptr;
    }
    m_Timeout = DEFAULT_TIMEOUT;
    m_ConnectTimeout = DEFAULT_CONNECT_TIMEOUT;
    m_MaxBodyBytes = DEFAULT_MAX_BODY_BYTES;
}

}  // namespace Platform::Http
