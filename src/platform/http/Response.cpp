/*
 * Gives each ErrorKind its name as text; the views point at string literals, so they stay valid
 * for the whole run.
 */
#include "platform/http/Response.h"

namespace Platform::Http {

std::string_view ErrorKindName(ErrorKind kind) {
    switch (kind) {
        case ErrorKind::None: return "None";
        case ErrorKind::InvalidUrl: return "InvalidUrl";
        case ErrorKind::Resolve: return "Resolve";
        case ErrorKind::Connect: return "Connect";
        case ErrorKind::TimedOut: return "TimedOut";
        case ErrorKind::TooLarge: return "TooLarge";
        case ErrorKind::Cancelled: return "Cancelled";
        case ErrorKind::Transfer: return "Transfer";
        case ErrorKind::HttpStatus: return "HttpStatus";
    }
    // Reached only by a value that matches no enumerator, such as one cast from an integer.
    return "Unknown";
}

}  // namespace Platform::Http
