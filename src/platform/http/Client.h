#pragma once
// HTTP GET on libcurl's multi interface, without threads of our own: Get() starts a request and
// returns at once; Poll(), called once per frame on the main thread, moves every request on and
// delivers the finished ones. The frame loop's hook is
//
//   Platform::Http::Client::Instance().Poll();   // the services hub does this in its per-frame step
//
// Contract:
//   Get(url, onDone, options)  starts a GET; an address that is not http(s) fails at once
//   Poll()                     advances transfers; runs the callbacks of finished requests
//   InFlight()                 requests still transferring
//   Set/Timeout, Set/ConnectTimeout, Set/MaxBodyBytes   the defaults of later requests
//   Reset()                    cancels everything (no callbacks run), settings back to defaults
//
// Every request is bounded: a time-out (10 s unless set), a connect time-out (5 s unless set),
// a body cap (1 MiB unless set), and no redirects followed (a 3xx comes back as it is) unless
// the request's options allow a few. The game guards "one request in flight" per service, so a
// request that could hang, or bounce between redirects, would stop that service for good.
//
// Callbacks run inside Poll(), in completion order; one that throws is logged at exception
// severity and the others still run. A callback may start requests (they begin transferring at
// the next Poll), cancel requests or reset the client. A request refused at once is done when
// Get returns; its callback still waits for the next Poll, so a caller never sees its callback
// run inside its own Get call. A process reset (Engine::ResetProcessState) resets the
// process-wide client.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/http/Request.h"
#include "platform/http/Response.h"

namespace Platform::Http {

class Client {
public:
    using Callback = Request::Callback;

    static constexpr std::chrono::milliseconds DEFAULT_TIMEOUT{10000};
    static constexpr std::chrono::milliseconds DEFAULT_CONNECT_TIMEOUT{5000};
    static constexpr std::size_t DEFAULT_MAX_BODY_BYTES = std::size_t{1} << 20;

    static Client& Instance();

    Client();
    ~Client();  // cancels what is in flight
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    std::shared_ptr<Request> Get(std::string url, Callback onDone = {}, const RequestOptions& options = {});
    void Poll();
    std::size_t InFlight() const { return m_Active.size(); }

    // A time-out of zero or less would mean "none" to libcurl; it is raised to 1 ms instead.
    void SetTimeout(std::chrono::milliseconds timeout) { m_Timeout = timeout; }
    std::chrono::milliseconds Timeout() const { return m_Timeout; }
    void SetConnectTimeout(std::chrono::milliseconds timeout) { m_ConnectTimeout = timeout; }
    std::chrono::milliseconds ConnectTimeout() const { return m_ConnectTimeout; }
    void SetMaxBodyBytes(std::size_t bytes) { m_MaxBodyBytes = bytes; }
    std::size_t MaxBodyBytes() const { return m_MaxBodyBytes; }

    void Reset();

private:
    friend class Request;
    void Start(const std::shared_ptr<Request>& request, const RequestOptions& options);
    void Fail(const std::shared_ptr<Request>& request, ErrorKind kind, std::string error);
    void Complete(Request& request, int curlCode);  // the transfer ended; fills the response
    void Detach(Request& request);                  // off the multi handle, libcurl side freed
    void Cancel(Request& request);
    void Deliver();

    void* m_Multi = nullptr;                           // CURLM*, made on the first request
    std::vector<std::shared_ptr<Request>> m_Active;    // transferring, in start order
    std::vector<std::shared_ptr<Request>> m_Finished;  // done, callback not yet run
    std::chrono::milliseconds m_Timeout = DEFAULT_TIMEOUT;
    std::chrono::milliseconds m_ConnectTimeout = DEFAULT_CONNECT_TIMEOUT;
    std::size_t m_MaxBodyBytes = DEFAULT_MAX_BODY_BYTES;
    std::uint64_t m_Generation = 0;  // bumped by Reset, so a delivery under way stops
    bool m_Polling = false;
};

}  // namespace Platform::Http
