#pragma once
// The authoring editor's encrypted-preferences utility: entries under "ENC." followed by the
// caller's key, each value the Base64 of its AES-256-CBC encryption (key and vector derived from
// the editor's pass phrase, a build setting). Its entries are readable with the key name in the
// clear, which is what the editor's tools need; devices use SecurityPlayerPrefs instead.

#include <cstdint>
#include <optional>
#include <string>

namespace ZEQ {

class EncryptedPrefsUtility {
public:
    static inline const std::string KEY_PREFIX = "ENC.";

    static void SetInt(const std::string& key, std::int32_t value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static std::int32_t GetInt(const std::string& key, std::int32_t defaultValue);
    static float GetFloat(const std::string& key, float defaultValue);
    static std::string GetString(const std::string& key, const std::string& defaultValue);
    static bool HasKey(const std::string& key);
    static std::optional<std::string> DamagedValue(const std::string& key);  // as SecurityPlayerPrefs's
};

}  // namespace ZEQ
