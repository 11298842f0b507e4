#pragma once
// What one HTTP GET ended with. Filled in once, when the request is done, and never changed after.
//
//   networkError  no usable answer: could not resolve or connect, timed out, the body was too
//                 large, the address was refused, or the request was cancelled
//   httpError     an answer came, with a status of 400 or more
//   neither       an answer with a status below 400 (a 3xx included when redirects are not
//                 followed, see RequestOptions::maxRedirects)

#include <string>
#include <string_view>

namespace Platform::Http {

enum class ErrorKind {
    None,
    InvalidUrl,  // not an http(s) address; refused before any transfer
    Resolve,     // the host name could not be resolved
    Connect,     // nobody answered at the address
    TimedOut,    // the request's time-out (or its connect time-out) ran out
    TooLarge,    // the body went past the client's size cap
    Cancelled,   // Request::Cancel or a client reset
    Transfer,    // any other transfer failure (TLS, a broken connection, ...)
    HttpStatus,  // status 400 or more
};

std::string_view ErrorKindName(ErrorKind kind);

struct Response {
    std::string url;
    bool done = false;
    bool networkError = false;
    bool httpError = false;
    int statusCode = 0;  // 0 when no answer came
    ErrorKind errorKind = ErrorKind::None;
    std::string error;  // libcurl's message, "HTTP 404", ...; empty on success
    std::string body;   // the answer's body (an error page too); empty after a network error

    bool Succeeded() const { return done && !networkError && !httpError; }
};

}  // namespace Platform::Http
