/*
 * Derives key bytes with OpenSSL's PBKDF2, refusing bad arguments before the call and turning a
 * library failure into an exception.
 */
#include "platform/crypto/Pbkdf2.h"

#include <openssl/evp.h>

#include <climits>
#include <stdexcept>

namespace Platform::Crypto {

Bytes Pbkdf2HmacSha1(std::string_view password, const Bytes& salt, int iterations, std::size_t length) {
    if (iterations < 1) throw std::invalid_argument("PBKDF2 needs at least one iteration");
    // Must precede the casts to int below, which could not hold a larger size.
    if (password.size() > INT_MAX || salt.size() > INT_MAX || length > INT_MAX) {
        throw std::invalid_argument("PBKDF2 input or output too large");
    }
    Bytes out(length);
    // No bytes wanted means no derivation.
    if (length == 0) return out;
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                          static_cast<int>(salt.size()), iterations, EVP_sha1(), static_cast<int>(length),
                          out.data()) != 1) {
        throw std::runtime_error("PBKDF2 derivation failed");
    }
    return out;
}

}  // namespace Platform::Crypto
