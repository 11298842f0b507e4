#pragma once
// MD5 digests. Used to name and check stored values, never as a password hash.

#include <string>
#include <string_view>

#include "platform/crypto/Bytes.h"

namespace Platform::Crypto {

Bytes Md5(const Bytes& data);           // the 16-byte digest
Bytes Md5(std::string_view text);       // digest of the text's bytes
std::string Md5Hex(const Bytes& data);  // 32 lower-case hexadecimal digits
std::string Md5Hex(std::string_view text);

}  // namespace Platform::Crypto
