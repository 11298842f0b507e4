// The browser build's MD5, PBKDF2-HMAC-SHA1, AES-256-CBC and Base64, on Mbed TLS: the same
// contracts and the same bytes as the desktop's OpenSSL files beside this one.
#include <mbedtls/base64.h>
#include <mbedtls/cipher.h>
#include <mbedtls/md.h>
#include <mbedtls/md5.h>
#include <mbedtls/pkcs5.h>

#include <climits>
#include <stdexcept>

#include "platform/crypto/Aes256Cbc.h"
#include "platform/crypto/Base64.h"
#include "platform/crypto/Base64Form.h"
#include "platform/crypto/Md5.h"
#include "platform/crypto/Pbkdf2.h"

namespace Platform::Crypto {

namespace {

Bytes Md5Of(const void* data, std::size_t size) {
    // An MD5 digest is 16 bytes, and the library call is given no output size, so the buffer must
    // already be that long.
    Bytes out(16);
    if (mbedtls_md5_ret(static_cast<const unsigned char*>(data), size, out.data()) != 0)
        throw std::runtime_error("MD5 digest failed");
    return out;
}

// Ties the Mbed TLS context to a scope, so it is released on each way out of RunAes, the throw
// included. Copying is disabled because two copies would free the same internals.
struct Cipher {
    mbedtls_cipher_context_t ctx;
    Cipher() { mbedtls_cipher_init(&ctx); }
    ~Cipher() { mbedtls_cipher_free(&ctx); }
    Cipher(const Cipher&) = delete;
    Cipher& operator=(const Cipher&) = delete;
};

// The whole buffer in one pass; false when Mbed TLS refuses (for decryption: bad padding).
bool RunAes(bool encrypt, const Bytes& input, const Aes256Key& key, const AesIv& iv, Bytes& out) {
    Cipher cipher;
    const mbedtls_cipher_info_t* info = mbedtls_cipher_info_from_type(MBEDTLS_CIPHER_AES_256_CBC);
    // Setup must come first, as the key and the padding mode are set on a context that already
    // knows its cipher. The chain stops at the first failure. The key length is given in bits.
    if (!info || mbedtls_cipher_setup(&cipher.ctx, info) != 0 ||
        mbedtls_cipher_setkey(&cipher.ctx, key.data(), 256, encrypt ? MBEDTLS_ENCRYPT : MBEDTLS_DECRYPT) != 0 ||
        mbedtls_cipher_set_padding_mode(&cipher.ctx, MBEDTLS_PADDING_PKCS7) != 0)
        throw std::runtime_error("AES initialisation failed");
    // PKCS7 adds 1 to 16 bytes when encrypting, so 16 bytes of input become 32 and 5 become 16.
    // One spare block covers the worst case, and the excess is cut off below.
    out.assign(input.size() + AES_BLOCK_BYTES, 0);
    std::size_t written = 0;
    if (mbedtls_cipher_crypt(&cipher.ctx, iv.data(), iv.size(), input.data(), input.size(), out.data(), &written) != 0)
        return false;
    out.resize(written);
    return true;
}

using Base64Form::IsCanonical;

}  // namespace

Bytes Md5(const Bytes& data) { return Md5Of(data.data(), data.size()); }
Bytes Md5(std::string_view text) { return Md5Of(text.data(), text.size()); }
std::string Md5Hex(const Bytes& data) { return ToHex(Md5(data)); }
std::string Md5Hex(std::string_view text) { return ToHex(Md5(text)); }

Bytes Pbkdf2HmacSha1(std::string_view password, const Bytes& salt, int iterations, std::size_t length) {
    if (iterations < 1) throw std::invalid_argument("PBKDF2 needs at least one iteration");
    // The same limits as the OpenSSL build, so both builds refuse the same inputs; they also keep
    // the narrowing cast of length below exact.
    if (password.size() > INT_MAX || salt.size() > INT_MAX || length > INT_MAX)
        throw std::invalid_argument("PBKDF2 input or output too large");
    Bytes out(length);
    if (length == 0) return out;
    mbedtls_md_context_t md;
    mbedtls_md_init(&md);
    // The last argument asks for HMAC buffers, which the derivation below needs.
    int result = mbedtls_md_setup(&md, mbedtls_md_info_from_type(MBEDTLS_MD_SHA1), 1);
    if (result == 0)
        result = mbedtls_pkcs5_pbkdf2_hmac(&md, reinterpret_cast<const unsigned char*>(password.data()),
                                           password.size(), salt.data(), salt.size(),
                                           static_cast<unsigned int>(iterations), static_cast<std::uint32_t>(length),
                                           out.data());
    // Freed before result is tested, so the failing path releases the context too.
    mbedtls_md_free(&md);
    if (result != 0) throw std::runtime_error("PBKDF2 derivation failed");
    return out;
}

Bytes Aes256CbcEncrypt(const Bytes& plain, const Aes256Key& key, const AesIv& iv) {
    Bytes out;
    if (!RunAes(true, plain, key, iv, out)) throw std::runtime_error("AES encryption failed");
    return out;
}

std::optional<Bytes> Aes256CbcDecrypt(const Bytes& cipher, const Aes256Key& key, const AesIv& iv) {
    // PKCS7 output is at least one block and a whole number of blocks, so other sizes are answered
    // as undecryptable before any key is set up.
    if (cipher.empty() || cipher.size() % AES_BLOCK_BYTES != 0) return std::nullopt;
    Bytes out;
    if (!RunAes(false, cipher, key, iv, out)) return std::nullopt;
    return out;
}

std::string Base64Encode(const Bytes& data) {
    // Four characters for each started group of three bytes, plus one for the terminating zero
    // Mbed TLS writes. Five bytes need (5 + 2) / 3 * 4 + 1 = 9; written then comes back as 8,
    // without the zero.
    std::string out((data.size() + 2) / 3 * 4 + 1, '\0');
    std::size_t written = 0;
    if (mbedtls_base64_encode(reinterpret_cast<unsigned char*>(out.data()), out.size(), &written, data.data(),
                              data.size()) != 0)
        throw std::runtime_error("Base64 encoding failed");
    out.resize(written);
    return out;
}

std::string Base64Encode(std::string_view text) { return Base64Encode(ToBytes(text)); }

std::optional<Bytes> Base64Decode(std::string_view text) {
    if (!IsCanonical(text)) return std::nullopt;
    // Three bytes per group is the upper bound, as padding lowers the real count: "QQ==" reserves
    // 3 and written is 1.
    Bytes out(text.size() / 4 * 3);
    std::size_t written = 0;
    if (mbedtls_base64_decode(out.data(), out.size(), &written, reinterpret_cast<const unsigned char*>(text.data()),
                              text.size()) != 0)
        return std::nullopt;
    out.resize(written);
    return out;
}

}  // namespace Platform::Crypto
