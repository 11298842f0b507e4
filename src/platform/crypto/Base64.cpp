/*
 * Converts between bytes and Base64 text with EVP's block functions, chunk by chunk into one
 * growing buffer. Chunks hold whole groups, so padding can arise only in the last one and the
 * pieces join as if made in one pass. Decoding checks the form of the whole text before it
 * converts anything.
 */
#include "platform/crypto/Base64.h"
#include "platform/crypto/Base64Form.h"

#include <openssl/evp.h>

#include <algorithm>
#include <string>

namespace Platform::Crypto {

namespace {

// EVP's block functions take int lengths; work in chunks of whole groups.
constexpr std::size_t PLAIN_CHUNK = 3 * 1024 * 1024;
// Each 3 bytes become 4 characters, so 3 MiB of data matches 4 MiB of text.
constexpr std::size_t TEXT_CHUNK = PLAIN_CHUNK / 3 * 4;

using Base64Form::IsCanonical;
using Base64Form::PaddingOf;

const unsigned char* AsUnsigned(const char* p) {
    return reinterpret_cast<const unsigned char*>(p);
}

}  // namespace

std::string Base64Encode(const Bytes& data) {
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4 + 1);
    for (std::size_t at = 0; at < data.size(); at += PLAIN_CHUNK) {
        const std::size_t n = std::min(PLAIN_CHUNK, data.size() - at);
        const std::size_t start = out.size();
        out.resize(start + (n + 2) / 3 * 4 + 1);  // EVP writes a terminating NUL
        const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data() + start),
                                            data.data() + at, static_cast<int>(n));
        // Cuts off the NUL, so the next chunk starts right after the text: 4 bytes took 9 places
        // and keep 8.
        out.resize(start + static_cast<std::size_t>(written));
    }
    return out;
}

std::string Base64Encode(std::string_view text) {
    return Base64Encode(ToBytes(text));
}

std::optional<Bytes> Base64Decode(std::string_view text) {
    if (!IsCanonical(text)) return std::nullopt;
    Bytes out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t at = 0; at < text.size(); at += TEXT_CHUNK) {
        const std::size_t n = std::min(TEXT_CHUNK, text.size() - at);
        const std::size_t start = out.size();
        // Room for full groups, padding included: 4 characters ending in "==" take 3 bytes here,
        // and the trim after the loop leaves 1.
        out.resize(start + n / 4 * 3);
        const int written =
            EVP_DecodeBlock(out.data() + start, AsUnsigned(text.data() + at), static_cast<int>(n));
        if (written < 0) return std::nullopt;
    }
    // EVP_DecodeBlock counts each '=' as a zero byte.
    out.resize(out.size() - PaddingOf(text));
    return out;
}

}  // namespace Platform::Crypto
