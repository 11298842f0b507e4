// What the desktop client (Client.cpp, libcurl) and the browser's (FetchClient.cpp, fetch) share:
// the one instance and its reset with the process, refusing an address before any transfer, and
// the queue of finished requests whose callbacks Poll() delivers.
#include "platform/http/Client.h"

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

}  // namespace

Client& Client::Instance() {
    static Client client;
    s_Instance = &client;
    return client;
}

Client::Client() = default;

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

void Client::Fail(const std::shared_ptr<Request>& request, ErrorKind kind, std::string error) {
    Response& response = request->m_Response;
    response.done = true;
    response.networkError = true;
    response.errorKind = kind;
    response.error = std::move(error);
    m_Finished.push_back(request);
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

}  // namespace Platform::Http
