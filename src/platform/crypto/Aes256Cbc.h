#pragma once
// AES-256 in CBC mode with PKCS#7 padding, the whole buffer in one pass.
// The key and vector sizes are part of the types, so a wrong size does not compile.

#include <array>
#include <cstdint>
#include <optional>

#include "platform/crypto/Bytes.h"

namespace Platform::Crypto {

using Aes256Key = std::array<std::uint8_t, 32>;
using AesIv = std::array<std::uint8_t, 16>;

inline constexpr std::size_t AES_BLOCK_BYTES = 16;

// Always whole blocks: a full padding block is added when the input is a multiple of 16.
Bytes Aes256CbcEncrypt(const Bytes& plain, const Aes256Key& key, const AesIv& iv);

// Empty when the input is empty, not whole blocks, or its padding is wrong (which is also what a
// wrong key or a tampered buffer usually gives).
std::optional<Bytes> Aes256CbcDecrypt(const Bytes& cipher, const Aes256Key& key, const AesIv& iv);

}  // namespace Platform::Crypto
