#pragma once
// The strict form of a Base64 text, checked before decoding: both libraries under us are lenient
// (OpenSSL's EVP_DecodeBlock skips surrounding white space and decodes '=' as zero bits, Mbed TLS
// skips line breaks and spaces), and a stored value must decode only from the form we wrote.

#include <cstddef>
#include <string_view>

namespace Platform::Crypto::Base64Form {

// The alphabet index of c, or -1.
inline int Sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// How many '=' close the text (at most two count; more are caught as characters of the body).
inline std::size_t PaddingOf(std::string_view text) {
    if (text.empty() || text.back() != '=') return 0;
    return text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;
}

inline bool IsCanonical(std::string_view text) {
    if (text.size() % 4 != 0) return false;
    const std::size_t padding = PaddingOf(text);
    const std::size_t body = text.size() - padding;
    for (std::size_t i = 0; i < body; ++i) {
        if (Sextet(text[i]) < 0) return false;
    }
    if (padding == 0) return true;
    // The unused low bits of the last character must be zero: 4 bits before "==", 2 before "=".
    const int last = Sextet(text[body - 1]);
    return padding == 2 ? (last & 0x0F) == 0 : (last & 0x03) == 0;
}

}  // namespace Platform::Crypto::Base64Form
