#pragma once
// PBKDF2 with HMAC-SHA1 (RFC 8018): derives key material from a pass phrase and a salt.

#include <cstddef>
#include <string_view>

#include "platform/crypto/Bytes.h"

namespace Platform::Crypto {

// length bytes of derived key; longer outputs continue the same stream, so the first bytes of a
// longer output equal a shorter one. Throws std::invalid_argument when iterations < 1 or a size
// does not fit OpenSSL's int arguments.
Bytes Pbkdf2HmacSha1(std::string_view password, const Bytes& salt, int iterations, std::size_t length);

}  // namespace Platform::Crypto
