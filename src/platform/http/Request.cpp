/*
 * Builds a request and cancels it, dropping the callback even when nothing is in flight.
 */
#include "platform/http/Request.h"

#include "platform/http/Client.h"
#include "platform/http/Transfer.h"

namespace Platform::Http {

Request::Request(std::string url, Callback onDone) : m_OnDone(std::move(onDone)) {
    m_Response.url = std::move(url);
}

// Defined here because the unique_ptr member needs Transfer as a complete type.
Request::~Request() = default;

void Request::Cancel() {
    m_OnDone = nullptr;
    if (m_Client) m_Client->Cancel(*this);
}

}  // namespace Platform::Http
