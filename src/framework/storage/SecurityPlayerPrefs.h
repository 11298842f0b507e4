#pragma once
// Secure entries in the device preference store: the key name is the MD5 of the caller's key
// followed by a derived salt text, and the value is the Base64 of the AES-256-CBC encryption of
// the value followed by its own MD5, so an entry edited outside the app reads as absent.
// The salt text, the key and the vector are derived once per run from the build's pass phrases.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/crypto/Aes256Cbc.h"
#include "platform/crypto/Bytes.h"

namespace ZEQ {

class SecurityPlayerPrefs {
public:
    static constexpr int keySize = 256;
    static constexpr int blockSize = 128;
    static constexpr int _hashLen = 32;

    static std::string MakeHash(const std::string& text);
    static Platform::Crypto::Bytes Encrypt(const Platform::Crypto::Bytes& bytes);
    static std::optional<Platform::Crypto::Bytes> Decrypt(const Platform::Crypto::Bytes& bytes);
    static std::string Encrypt(const std::string& text);
    static std::optional<std::string> Decrypt(const std::string& text);  // nothing when not ours

    static std::string StoredKey(const std::string& key);  // the digested key name
    static void SetSecurityValue(const std::string& key, const std::string& value);
    static std::string GetSecurityValue(const std::string& key);  // empty when absent or damaged
    // The stored text of an entry that is there but fails the checks (not ours, edited, cut
    // short); nothing when the key is absent or its entry reads well.
    static std::optional<std::string> DamagedValue(const std::string& key);

    static void SetInt(const std::string& key, std::int32_t value);
    static void SetLong(const std::string& key, std::int64_t value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static std::int32_t GetInt(const std::string& key, std::int32_t defaultValue);
    static std::int64_t GetLong(const std::string& key, std::int64_t defaultValue);
    static float GetFloat(const std::string& key, float defaultValue);
    static std::string GetString(const std::string& key, const std::string& defaultValue);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();  // every entry of the store, plain ones included
    static void Save();

    static std::string FloatText(float value);  // at most 7 significant digits, invariant form

    // Derived values, for tests of the derivation.
    static const std::string& SaltForKey();
    static const Platform::Crypto::Aes256Key& Keys();
    static const Platform::Crypto::AesIv& Iv();
};

}  // namespace ZEQ
