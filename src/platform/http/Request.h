#pragma once
// One HTTP GET started by a Client (see Client.h). The client owns it while it is in flight;
// the caller keeps the shared pointer to read the outcome, to wait for it, or to cancel it.
//
//   auto request = Platform::Http::Client::Instance().Get(url);
//   co_await Platform::Http::WaitFor(request);   // in a routine; the client is polled per frame
//   if (request->IsNetworkError() || request->IsHttpError()) Log::Error(request->Error());
//
// Main thread only, like the client.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/http/Response.h"
#include "platform/scene/Routine.h"

namespace Platform::Http {

class Client;
struct Transfer;

// Per-request settings; an empty one takes the client's.
struct RequestOptions {
    std::optional<std::chrono::milliseconds> timeout;         // the whole request
    std::optional<std::chrono::milliseconds> connectTimeout;  // reaching the server
    std::optional<std::size_t> maxBodyBytes;
    // Redirects followed, at most this many (0: none, a 3xx comes back as it is). A redirect
    // never leaves https for http; a request that starts on http may go on to either.
    int maxRedirects = 0;
};

class Request {
public:
    using Callback = std::function<void(const Response&)>;

    ~Request();
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;

    const std::string& Url() const { return m_Response.url; }
    bool IsDone() const { return m_Response.done; }
    bool IsNetworkError() const { return m_Response.networkError; }
    bool IsHttpError() const { return m_Response.httpError; }
    int StatusCode() const { return m_Response.statusCode; }
    ErrorKind Kind() const { return m_Response.errorKind; }
    const std::string& Error() const { return m_Response.error; }
    const std::string& Body() const { return m_Response.body; }
    const Response& GetResponse() const { return m_Response; }

    // Ends the request now (a network error of kind Cancelled) unless it is already done; its
    // callback never runs after this, even if the request had already finished.
    void Cancel();

private:
    friend class Client;
    explicit Request(std::string url, Callback onDone);

    Response m_Response;
    Callback m_OnDone;
    Client* m_Client = nullptr;           // set while in flight
    std::unique_ptr<Transfer> m_Transfer;  // the libcurl side, while in flight
};

// A routine's wait for a request: co_await WaitFor(request). Like every wait it lasts at least
// one frame; a null request counts as done.
inline Engine::WaitUntil WaitFor(std::shared_ptr<const Request> request) {
    return Engine::WaitUntil{[request = std::move(request)] { return !request || request->IsDone(); }};
}

}  // namespace Platform::Http
