/*
 * Tests an address in a fixed order (bytes, scheme, user part, port, host) and answers with the
 * first problem found. Each answer is a phrase without a subject, which the caller puts after
 * "it". The byte test comes first, so the later steps see printable ASCII only; path, query and
 * fragment get no other test.
 */
#include "platform/browser/WebAddress.h"

#include <cctype>

namespace Platform::Browser {

namespace {

// The prefix must be given in lower case, since only the text is folded.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

bool IsNameCharacter(char c) {
    // The character functions are undefined for negative values, which a plain char may hold.
    const auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '-' || c == '.';
}

bool IsIpv6Character(char c) {
    const auto u = static_cast<unsigned char>(c);
    return std::isxdigit(u) || c == ':' || c == '.';
}

std::optional<std::string> HostProblem(std::string_view host) {
    if (host.empty()) return "has no host";
    if (host.front() == '[') {
        // The size test catches "[" and "[]", which have nothing between the brackets.
        if (host.size() < 3 || host.back() != ']') return "has a bracketed host that is not closed";
        for (char c : host.substr(1, host.size() - 2))
            if (!IsIpv6Character(c)) return "has a bracketed host that is not an IPv6 address";
        return std::nullopt;
    }
    for (char c : host)
        if (!IsNameCharacter(c)) return "has a host with a character a host name cannot hold";
    // Two dots in a row would mean an empty label. A single dot at the end passes.
    if (host.front() == '.' || host.front() == '-' || host.find("..") != std::string_view::npos)
        return "has a host that is not a name";
    return std::nullopt;
}

std::optional<std::string> PortProblem(std::string_view port) {
    // Five digits keep the value at 99999 or less, so the sum cannot overflow. Leading zeros count
    // as digits: "00080" passes as 80, "000080" does not. A colon with nothing after it is refused
    // here.
    if (port.empty() || port.size() > 5) return "has a port that is not 1 to 65535";
    long value = 0;
    for (char c : port) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return "has a port that is not 1 to 65535";
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 65535) return "has a port that is not 1 to 65535";
    return std::nullopt;
}

}  // namespace

std::optional<std::string> WebAddressProblem(std::string_view address) {
    if (address.empty()) return "is empty";
    for (char c : address) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return "holds white space or a control character";
        if (u >= 0x80) return "holds a character outside printable ASCII (percent-encode it)";
    }
    std::string_view rest;
    if (StartsWithNoCase(address, "https://")) {
        rest = address.substr(8);
    } else if (StartsWithNoCase(address, "http://")) {
        rest = address.substr(7);
    } else {
        return "is not an http or https address";
    }
    // Cutting here keeps an '@' or ':' in the path or query from being read as a user part or
    // port: "host/x@y:1" leaves "host". With none of the three characters the whole rest is taken.
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.find('@') != std::string_view::npos) return "has a user part";
    std::string_view host = authority;
    // A port follows the last colon, unless that colon is inside an IPv6 literal.
    const auto colon = authority.rfind(':');
    const auto bracket = authority.rfind(']');
    // In "[::1]:8080" the last colon follows the bracket, so the port is 8080; in "[::1]" it comes
    // before the bracket and the host stays whole.
    if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
        host = authority.substr(0, colon);
        if (auto problem = PortProblem(authority.substr(colon + 1))) return problem;
    }
    return HostProblem(host);
}

}  // namespace Platform::Browser
