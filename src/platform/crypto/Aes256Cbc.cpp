/*
 * Encrypts and decrypts through OpenSSL's EVP interface, with one routine for both directions: it
 * sets up a context, feeds the input in chunks and finishes with the padding. Setup failures throw
 * in either direction. Refused data makes the routine return false, which encryption turns into an
 * exception and decryption into an empty result. Each call has its own context, so calls share no
 * state.
 */
#include "platform/crypto/Aes256Cbc.h"

#include <openssl/evp.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <stdexcept>

namespace Platform::Crypto {

namespace {

// Lets unique_ptr free the context on each way out of Run, the throws included.
struct CtxFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

// EVP takes int lengths; larger buffers go through in whole-block chunks.
constexpr std::size_t CHUNK = (INT_MAX / AES_BLOCK_BYTES - 1) * AES_BLOCK_BYTES;

// Runs the cipher over input; false when OpenSSL refuses (for decryption: bad padding).
bool Run(bool encrypt, const Bytes& input, const Aes256Key& key, const AesIv& iv, Bytes& out) {
    Ctx ctx(EVP_CIPHER_CTX_new());
    if (!ctx) throw std::runtime_error("AES context allocation failed");
    const int init = encrypt
                         ? EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data())
                         : EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data());
    if (init != 1) throw std::runtime_error("AES initialisation failed");

    // One block of room beyond the input covers the padding: 16 bytes encrypt to 32, 20 bytes also
    // to 32.
    out.assign(input.size() + AES_BLOCK_BYTES, 0);
    std::size_t written = 0;
    // The context carries the chaining from chunk to chunk, so the split does not show in the
    // result. Empty input skips the loop, and encryption then yields one block of padding.
    for (std::size_t at = 0; at < input.size(); at += CHUNK) {
        const int n = static_cast<int>(std::min(CHUNK, input.size() - at));
        int produced = 0;
        const int ok =
            encrypt ? EVP_EncryptUpdate(ctx.get(), out.data() + written, &produced, input.data() + at, n)
                    : EVP_DecryptUpdate(ctx.get(), out.data() + written, &produced, input.data() + at, n);
        if (ok != 1) return false;
        // EVP may hold bytes back: 20 bytes to encrypt produce 16 here, and the other 4 come out
        // padded in the final call.
        written += static_cast<std::size_t>(produced);
    }
    int produced = 0;
    const int ok = encrypt ? EVP_EncryptFinal_ex(ctx.get(), out.data() + written, &produced)
                           : EVP_DecryptFinal_ex(ctx.get(), out.data() + written, &produced);
    // On failure the buffer is left untrimmed and may hold partial output, so callers must drop
    // it.
    if (ok != 1) return false;
    written += static_cast<std::size_t>(produced);
    out.resize(written);
    return true;
}

}  // namespace

Bytes Aes256CbcEncrypt(const Bytes& plain, const Aes256Key& key, const AesIv& iv) {
    Bytes out;
    if (!Run(true, plain, key, iv, out)) throw std::runtime_error("AES encryption failed");
    return out;
}

std::optional<Bytes> Aes256CbcDecrypt(const Bytes& cipher, const Aes256Key& key, const AesIv& iv) {
    if (cipher.empty() || cipher.size() % AES_BLOCK_BYTES != 0) return std::nullopt;
    Bytes out;
    if (!Run(false, cipher, key, iv, out)) return std::nullopt;
    return out;
}

}  // namespace Platform::Crypto
