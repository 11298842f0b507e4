#pragma once
// Whether a text is an address the time server may be asked at: http:// or https:// (any letter
// case) followed by a host, with no white space or control characters anywhere.

#include <string_view>

namespace ZEQ {

bool IsServerAddress(std::string_view url);

}  // namespace ZEQ
