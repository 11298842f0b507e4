// The desktop client, on libcurl (loaded with the first transfer, Curl.h). ClientQueue.cpp holds
// what it shares with the browser's client (FetchClient.cpp).
#include "platform/http/Client.h"

#include <algorithm>
#include <utility>

#include "platform/http/Transfer.h"
#include "platform/scene/Log.h"

namespace Platform::Http {

namespace {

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

void Client::Start(const std::shared_ptr<Request>& request, const RequestOptions& options) {
    std::string error;
    const CurlLibrary* curl = Curl(error);
    if (!curl) {
        Fail(request, ErrorKind::Transfer, error);
        return;
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->curl = curl;
    transfer->maxBodyBytes = options.maxBodyBytes.value_or(m_MaxBodyBytes);
    transfer->easy = curl->easy_init();
    if (!transfer->easy) {
        Fail(request, ErrorKind::Transfer, "could not start an HTTP transfer");
        return;
    }
    CURL* easy = transfer->easy;
    curl->easy_setopt(easy, CURLOPT_URL, request->Url().c_str());
    curl->easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect is handed back as it is unless the caller allows a bounded number: following
    // them freely could lead anywhere and for any time.
    if (options.maxRedirects > 0) {
        curl->easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl->easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(options.maxRedirects));
        const bool secure = request->Url().size() >= 6 && (request->Url()[4] == 's' || request->Url()[4] == 'S');
        curl->easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    } else {
        curl->easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    }
    curl->easy_setopt(easy, CURLOPT_TIMEOUT_MS, Milliseconds(options.timeout.value_or(m_Timeout)));
    curl->easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                     Milliseconds(options.connectTimeout.value_or(m_ConnectTimeout)));
    // No signals: time-outs must work on a process with other threads (the SDK stand-ins).
    curl->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    if (transfer->maxBodyBytes > 0) {
        // Refuses an announced Content-Length above the cap before any of the body arrives.
        curl->easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer->maxBodyBytes));
    }
    curl->easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
    curl->easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl->easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    curl->easy_setopt(easy, CURLOPT_USERAGENT, "HueStack");

    if (!m_Multi) m_Multi = curl->multi_init();
    if (!m_Multi) {
        Fail(request, ErrorKind::Transfer, "could not start the HTTP client");
        return;
    }
    const CURLMcode added = curl->multi_add_handle(m_Multi, easy);
    if (added != CURLM_OK) {
        Fail(request, ErrorKind::Transfer, curl->multi_strerror(added));
        return;
    }
    request->m_Transfer = std::move(transfer);
    request->m_Client = this;
    m_Active.push_back(request);
}

void Client::Poll() {
    if (m_Polling) return;  // from a callback: the outer Poll is still delivering
    m_Polling = true;
    struct Unset {
        bool& flag;
        ~Unset() { flag = false; }
    } unset{m_Polling};

    if (m_Multi && !m_Active.empty()) {
        // A multi handle exists only once the library is loaded.
        std::string error;
        const CurlLibrary& curl = *Curl(error);
        int running = 0;
        const CURLMcode performed = curl.multi_perform(m_Multi, &running);
        if (performed != CURLM_OK)
            Engine::Log::Error(std::string("Http: ") + curl.multi_strerror(performed));
        int queued = 0;
        while (CURLMsg* message = curl.multi_info_read(m_Multi, &queued)) {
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
    transfer.curl->easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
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
        response.error = transfer.errorBuffer[0] != '\0' ? transfer.errorBuffer : transfer.curl->easy_strerror(code);
    }
}

void Client::Detach(Request& request) {
    if (request.m_Transfer && m_Multi) request.m_Transfer->curl->multi_remove_handle(m_Multi, request.m_Transfer->easy);
    request.m_Transfer.reset();
    request.m_Client = nullptr;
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
        std::string error;
        Curl(error)->multi_cleanup(m_Multi);  // also closes the connections kept for reuse
        m_Multi = nullptr;
    }
    m_Timeout = DEFAULT_TIMEOUT;
    m_ConnectTimeout = DEFAULT_CONNECT_TIMEOUT;
    m_MaxBodyBytes = DEFAULT_MAX_BODY_BYTES;
}

}  // namespace Platform::Http
