#pragma once
// The address check a web page must pass before anything is asked to open it: an http or https
// address (the scheme in any case) with a host, an optional port of digits, and nothing that
// could make the address mean something else to the program it is handed to.
//
//   WebAddressProblem(address)   nothing when the address may be opened, else why it may not
//
// Refused: other schemes (javascript:, file:, ftp: ...), no host, a user part ("user@host"),
// white space, control characters, any byte outside printable ASCII (percent-encode those), a
// host that is not a name, an IPv4 address or a bracketed IPv6 address, a port that is not
// 1 to 65535.

#include <optional>
#include <string>
#include <string_view>

namespace Platform::Browser {

std::optional<std::string> WebAddressProblem(std::string_view address);

}  // namespace Platform::Browser
