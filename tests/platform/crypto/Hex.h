/*
 * Turns hexadecimal text into bytes for the crypto tests, throwing on malformed input so that a
 * mistyped vector cannot pass as data.
 */
#pragma once
// Published test vectors are written in hexadecimal.

#include <stdexcept>
#include <string_view>

#include "platform/crypto/Bytes.h"

namespace cryptotest {

inline Platform::Crypto::Bytes FromHex(std::string_view hex) {
    // Upper-case digits are refused too.
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        throw std::invalid_argument("bad hex digit in a test vector");
    };
    if (hex.size() % 2 != 0) throw std::invalid_argument("odd hex length in a test vector");
    Platform::Crypto::Bytes out;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        // The high digit comes first: "3d" gives 3 * 16 + 13 = 61.
        out.push_back(static_cast<std::uint8_t>(nibble(hex[i]) * 16 + nibble(hex[i + 1])));
    }
    return out;
}

}  // namespace cryptotest
