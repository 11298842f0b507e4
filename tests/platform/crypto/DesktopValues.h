#pragma once
// Values the desktop's OpenSSL wrote (tests/platform/crypto/desktop_values.json, made with
// Python's hashlib and the openssl command): each build's crypto must give the same bytes, so a
// store written by one reads in the other. Shared by the desktop suite and the browser build's
// check (web/SameBytesAsDesktop.cpp).

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Hex.h"
#include "platform/crypto/Aes256Cbc.h"
#include "platform/crypto/Base64.h"
#include "platform/crypto/Md5.h"
#include "platform/crypto/Pbkdf2.h"

namespace cryptotest {

// One line per value that came out differently; empty when every value matched.
inline std::vector<std::string> DesktopValueMismatches(const nlohmann::json& values) {
    using namespace Platform::Crypto;
    std::vector<std::string> wrong;
    for (const auto& c : values.at("md5"))
        if (Md5Hex(c.at("text").get<std::string>()) != c.at("hex")) wrong.push_back("md5 of " + c.at("text").dump());
    for (const auto& c : values.at("pbkdf2")) {
        const Bytes key = Pbkdf2HmacSha1(c.at("password").get<std::string>(), FromHex(c.at("saltHex").get<std::string>()),
                                         c.at("iterations").get<int>(), c.at("length").get<std::size_t>());
        if (ToHex(key) != c.at("hex")) wrong.push_back("pbkdf2 of " + c.at("password").dump());
    }
    for (const auto& c : values.at("aes")) {
        Aes256Key key{};
        AesIv iv{};
        const Bytes k = FromHex(c.at("keyHex").get<std::string>()), v = FromHex(c.at("ivHex").get<std::string>());
        std::copy(k.begin(), k.end(), key.begin());
        std::copy(v.begin(), v.end(), iv.begin());
        const std::string plain = c.at("plain");
        const Bytes cipher = FromHex(c.at("cipherHex").get<std::string>());
        if (ToHex(Aes256CbcEncrypt(ToBytes(plain), key, iv)) != c.at("cipherHex"))
            wrong.push_back("aes encryption of " + c.at("plain").dump());
        const auto decrypted = Aes256CbcDecrypt(cipher, key, iv);
        if (!decrypted || ToText(*decrypted) != plain) wrong.push_back("aes decryption of " + c.at("plain").dump());
        Bytes tampered = cipher;
        tampered.back() ^= 0x01;  // breaks the padding of the last block
        if (const auto bad = Aes256CbcDecrypt(tampered, key, iv); bad && ToText(*bad) == plain)
            wrong.push_back("aes decryption of a tampered " + c.at("plain").dump());
    }
    for (const auto& c : values.at("base64")) {
        const Bytes raw = FromHex(c.at("hex").get<std::string>());
        if (Base64Encode(raw) != c.at("text")) wrong.push_back("base64 of " + c.at("hex").dump());
        const auto back = Base64Decode(c.at("text").get<std::string>());
        if (!back || *back != raw) wrong.push_back("base64 decoding of " + c.at("text").dump());
    }
    return wrong;
}

}  // namespace cryptotest
