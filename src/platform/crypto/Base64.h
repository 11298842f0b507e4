#pragma once
// Base64 with the standard alphabet and '=' padding (RFC 4648 section 4).

#include <optional>
#include <string>
#include <string_view>

#include "platform/crypto/Bytes.h"

namespace Platform::Crypto {

std::string Base64Encode(const Bytes& data);
std::string Base64Encode(std::string_view text);  // of the text's bytes

// Strict: empty unless the text is whole groups of four alphabet characters with padding only at
// the end and zero unused bits, so every accepted text is exactly what Base64Encode writes. No
// white space is skipped. The empty text decodes to no bytes.
std::optional<Bytes> Base64Decode(std::string_view text);

}  // namespace Platform::Crypto
