// The browser build's client: the same contract as Client.cpp, on the browser's fetch
// (emscripten's fetch API). The browser's answers arrive between frames; Poll() hands them on.
// What the browser does not let a page control: it follows redirects itself, and it has no
// separate connect time-out (the whole request's time-out bounds it). ClientQueue.cpp holds what
// both clients share.
#include "platform/http/Client.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/http/Transfer.h"

namespace Platform::Http {

namespace {

std::chrono::milliseconds AtLeastOne(std::chrono::milliseconds value) {
    return std::max(value, std::chrono::milliseconds(1));
}

void OnFinished(emscripten_fetch_t* fetch) {
    auto* transfer = static_cast<Transfer*>(fetch->userData);
    if (transfer && transfer->fetch == fetch) transfer->finished = true;
}

// The body grows in the browser's memory; one above the cap is stopped as it comes in.
void OnProgress(emscripten_fetch_t* fetch) {
    auto* transfer = static_cast<Transfer*>(fetch->userData);
    if (!transfer || transfer->fetch != fetch || transfer->maxBodyBytes == 0) return;
    const std::uint64_t seen = std::max<std::uint64_t>(fetch->dataOffset + fetch->numBytes, fetch->totalBytes);
    if (seen > transfer->maxBodyBytes) {
        transfer->tooLarge = true;
        transfer->finished = true;
    }
}

std::string TooLargeText(std::size_t cap) {
    return "response body larger than " + std::to_string(cap) + " bytes";
}

}  // namespace

void Client::Start(const std::shared_ptr<Request>& request, const RequestOptions& options) {
    auto transfer = std::make_unique<Transfer>();
    transfer->maxBodyBytes = options.maxBodyBytes.value_or(m_MaxBodyBytes);
    const std::chrono::milliseconds timeout = AtLeastOne(options.timeout.value_or(m_Timeout));
    transfer->deadline = std::chrono::steady_clock::now() + timeout;

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(timeout.count());
    attr.userData = transfer.get();
    attr.onsuccess = &OnFinished;
    attr.onerror = &OnFinished;
    attr.onprogress = &OnProgress;
    transfer->fetch = emscripten_fetch(&attr, request->Url().c_str());
    if (!transfer->fetch) {
        Fail(request, ErrorKind::Transfer, "could not start an HTTP transfer");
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

    const auto now = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < m_Active.size();) {
        Transfer& transfer = *m_Active[i]->m_Transfer;
        const bool late = !transfer.finished && now >= transfer.deadline;
        if (!transfer.finished && !late) {
            ++i;
            continue;
        }
        std::shared_ptr<Request> request = m_Active[i];
        m_Active.erase(m_Active.begin() + static_cast<std::ptrdiff_t>(i));
        Complete(*request, late ? 1 : 0);
        Detach(*request);
        m_Finished.push_back(std::move(request));
    }
    Deliver();
}

// timedOut: 1 when the deadline passed before the browser answered.
void Client::Complete(Request& request, int timedOut) {
    Transfer& transfer = *request.m_Transfer;
    Response& response = request.m_Response;
    const emscripten_fetch_t& fetch = *transfer.fetch;
    response.done = true;
    if (timedOut) {
        response.networkError = true;
        response.errorKind = ErrorKind::TimedOut;
        response.error = "request timed out";
        return;
    }
    response.statusCode = fetch.status;
    if (transfer.tooLarge || (transfer.maxBodyBytes > 0 && fetch.numBytes > transfer.maxBodyBytes)) {
        // A partial body is worse than none: the caller could take it for the answer.
        response.networkError = true;
        response.errorKind = ErrorKind::TooLarge;
        response.error = TooLargeText(transfer.maxBodyBytes);
        return;
    }
    if (fetch.status == 0) {
        // The browser tells a page no more than that the request failed (no answer, refused,
        // blocked, or its own time-out).
        response.networkError = true;
        response.errorKind = ErrorKind::Connect;
        response.error = fetch.statusText[0] != '\0' ? fetch.statusText : "the request failed";
        return;
    }
    if (fetch.data && fetch.numBytes > 0) response.body.assign(fetch.data, static_cast<std::size_t>(fetch.numBytes));
    if (fetch.status >= 400) {
        response.httpError = true;
        response.errorKind = ErrorKind::HttpStatus;
        response.error = "HTTP " + std::to_string(fetch.status);
    }
}

void Client::Detach(Request& request) {
    request.m_Transfer.reset();  // closes the fetch, aborting one still in flight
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
    m_Timeout = DEFAULT_TIMEOUT;
    m_ConnectTimeout = DEFAULT_CONNECT_TIMEOUT;
    m_MaxBodyBytes = DEFAULT_MAX_BODY_BYTES;
}

}  // namespace Platform::Http
