#pragma once
// Byte buffers for the cryptographic helpers, and the conversions to and from text.
// Text is taken as its bytes: UTF-8 text stays UTF-8, nothing is transcoded.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Platform::Crypto {

using Bytes = std::vector<std::uint8_t>;

Bytes ToBytes(std::string_view text);    // the bytes of the text
std::string ToText(const Bytes& bytes);  // the bytes as a string, unchanged
std::string ToHex(const Bytes& bytes);   // two lower-case hexadecimal digits per byte

}  // namespace Platform::Crypto
