#include "platform/crypto/Md5.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace Platform::Crypto {

namespace {
Bytes Digest(const void* data, std::size_t size) {
    Bytes out(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    // Only an allocation failure inside OpenSSL gets here; there is no sensible digest to return.
    if (EVP_Digest(data, size, out.data(), &length, EVP_md5(), nullptr) != 1) {
        throw std::runtime_error("MD5 digest failed");
    }
    out.resize(length);
    return out;
}
}  // namespace

Bytes Md5(const Bytes& data) {
    return Digest(data.data(), data.size());
}
Bytes Md5(std::string_view text) {
    return Digest(text.data(), text.size());
}
std::string Md5Hex(const Bytes& data) {
    return ToHex(Md5(data));
}
std::string Md5Hex(std::string_view text) {
    return ToHex(Md5(text));
}

}  // namespace Platform::Crypto
