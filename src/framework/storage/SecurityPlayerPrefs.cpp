/*
 * Stores typed preference values as encrypted, digest-checked text and reads them back. The
 * setters turn a value into text and go through SetSecurityValue; the getters go through
 * GetSecurityValue and Checked, and fall back to the caller's default when that gives nothing
 * usable. The state shared here is the key material that Derive makes on first use, so no set-up
 * call is needed before any of them. GetSecurityValue answers with an empty text for an absent
 * entry and for a damaged one; DamagedValue tells the two apart.
 */
#include "framework/storage/SecurityPlayerPrefs.h"

#include <charconv>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <type_traits>

#include "framework/storage/SecureSettings.h"
#include "platform/crypto/Base64.h"
#include "platform/crypto/Md5.h"
#include "platform/crypto/Pbkdf2.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/text/NumberText.h"

namespace ZEQ {

namespace Crypto = Platform::Crypto;

namespace {

// Part of the stored format: another count gives another salt text, key and vector, and entries
// already written would no longer be found under their names.
constexpr int ITERATIONS = 1000;

struct Derived {
    std::string saltForKey;
    Crypto::Aes256Key keys{};
    Crypto::AesIv iv{};
};

// Two digits make one byte, in either letter case: "0aFF" gives 0x0A, 0xFF. An empty text gives no
// bytes.
Crypto::Bytes HexBytes(std::string_view hex) {
    if (hex.size() % 2 != 0) throw std::invalid_argument("secure store salt: odd number of hexadecimal digits");
    Crypto::Bytes out;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        unsigned value = 0;
        auto [p, ec] = std::from_chars(hex.data() + i, hex.data() + i + 2, value, 16);
        // The end pointer is tested as well because from_chars stops at the first non-digit
        // without an error: "1g" would otherwise pass as 1.
        if (ec != std::errc() || p != hex.data() + i + 2)
            throw std::invalid_argument("secure store salt: not hexadecimal");
        out.push_back(static_cast<std::uint8_t>(value));
    }
    return out;
}

const Derived& Derive() {
    static Derived derived;
    static std::once_flag once;
    // Threads that arrive together wait for one derivation. If HexBytes throws, the flag stays
    // unset, the exception reaches the caller and the next call tries again.
    std::call_once(once, [] {
        const Crypto::Bytes salt = HexBytes(SecureSettings::SALT_HEX);
        constexpr std::size_t blockBytes = SecurityPlayerPrefs::blockSize / 8;
        constexpr std::size_t keyBytes = SecurityPlayerPrefs::keySize / 8;
        const Crypto::Bytes nameBytes = Crypto::Pbkdf2HmacSha1(SecureSettings::KEY_NAME_PHRASE, salt, ITERATIONS, blockBytes);
        derived.saltForKey = Crypto::Base64Encode(nameBytes);
        // Key and vector are one output stream: bytes 0-31, then 32-47.
        const Crypto::Bytes stream =
            Crypto::Pbkdf2HmacSha1(SecureSettings::KEY_PHRASE, salt, ITERATIONS, keyBytes + blockBytes);
        // The split is 256 / 8 = 32 bytes of key, then 128 / 8 = 16 of vector. std::copy checks no
        // bounds, so keySize and blockSize must agree with the sizes of the two arrays.
        std::copy(stream.begin(), stream.begin() + keyBytes, derived.keys.begin());
        std::copy(stream.begin() + keyBytes, stream.end(), derived.iv.begin());
    });
    return derived;
}

Platform::IPreferenceStore& Store() { return Platform::Preferences::Store(); }

// Nothing unless the whole text is a number that fits N: for a 32-bit integer both "12x" and
// "3000000000" are refused.
template <class N>
std::optional<N> ParseWhole(const std::string& text) {
    if constexpr (std::is_floating_point_v<N>) {
        return Platform::Text::ParseFloat(text);
    } else {
        N value{};
        const char* end = text.data() + text.size();
        auto [p, ec] = std::from_chars(text.data(), end, value);
        if (ec != std::errc() || p != end) return std::nullopt;
        return value;
    }
}

}  // namespace

const std::string& SecurityPlayerPrefs::SaltForKey() { return Derive().saltForKey; }
const Crypto::Aes256Key& SecurityPlayerPrefs::Keys() { return Derive().keys; }
const Crypto::AesIv& SecurityPlayerPrefs::Iv() { return Derive().iv; }

std::string SecurityPlayerPrefs::MakeHash(const std::string& text) { return Crypto::Md5Hex(text); }

Crypto::Bytes SecurityPlayerPrefs::Encrypt(const Crypto::Bytes& bytes) {
    return Crypto::Aes256CbcEncrypt(bytes, Keys(), Iv());
}

std::optional<Crypto::Bytes> SecurityPlayerPrefs::Decrypt(const Crypto::Bytes& bytes) {
    return Crypto::Aes256CbcDecrypt(bytes, Keys(), Iv());
}

std::string SecurityPlayerPrefs::Encrypt(const std::string& text) {
    return Crypto::Base64Encode(Encrypt(Crypto::ToBytes(text)));
}

std::optional<std::string> SecurityPlayerPrefs::Decrypt(const std::string& text) {
    auto cipher = Crypto::Base64Decode(text);
    if (!cipher) return std::nullopt;
    auto plain = Decrypt(*cipher);
    if (!plain) return std::nullopt;
    return Crypto::ToText(*plain);
}

std::string SecurityPlayerPrefs::StoredKey(const std::string& key) { return MakeHash(key + SaltForKey()); }

// The digest goes last and has a fixed length, so Checked can split it off without a separator:
// "5" is encrypted as 33 characters, the digit and 32 of digest.
void SecurityPlayerPrefs::SetSecurityValue(const std::string& key, const std::string& value) {
    Store().SetString(StoredKey(key), Encrypt(value + MakeHash(value)));
}

namespace {
// The value a stored text carries; nothing when the text is not one we wrote (not Base64, bad
// padding, too short or a failed digest).
std::optional<std::string> Checked(const std::string& stored) {
    auto plain = SecurityPlayerPrefs::Decrypt(stored);
    const auto hashLen = static_cast<std::size_t>(SecurityPlayerPrefs::_hashLen);
    // The length test must come before the subtractions below, which are unsigned and would wrap.
    // Exactly 32 characters is valid: it is how an empty value is written.
    if (!plain || plain->size() < hashLen) return std::nullopt;
    std::string head = plain->substr(0, plain->size() - hashLen);
    if (SecurityPlayerPrefs::MakeHash(head) != plain->substr(plain->size() - hashLen)) return std::nullopt;
    return head;
}
}  // namespace

std::string SecurityPlayerPrefs::GetSecurityValue(const std::string& key) {
    const std::string stored = Store().GetString(StoredKey(key), "");
    if (stored.empty()) return {};
    return Checked(stored).value_or(std::string());
}

// An entry that holds an empty value is not damaged: Checked then returns an optional that is set
// and contains "".
std::optional<std::string> SecurityPlayerPrefs::DamagedValue(const std::string& key) {
    const std::string stored = Store().GetString(StoredKey(key), "");
    if (stored.empty() || Checked(stored)) return std::nullopt;
    return stored;
}

std::string SecurityPlayerPrefs::FloatText(float value) {
    // 0.1f becomes "0.1" and 12345678 becomes "1.234568E+07", so a float may come back rounded to
    // seven digits.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.7G", static_cast<double>(value));
    return buffer;
}

void SecurityPlayerPrefs::SetInt(const std::string& key, std::int32_t value) {
    SetSecurityValue(key, std::to_string(value));
}
void SecurityPlayerPrefs::SetLong(const std::string& key, std::int64_t value) {
    SetSecurityValue(key, std::to_string(value));
}
void SecurityPlayerPrefs::SetFloat(const std::string& key, float value) { SetSecurityValue(key, FloatText(value)); }
void SecurityPlayerPrefs::SetString(const std::string& key, const std::string& value) {
    SetSecurityValue(key, value);
}

// The default also covers text that is no 32-bit integer, such as an entry written by SetLong with
// 3000000000.
std::int32_t SecurityPlayerPrefs::GetInt(const std::string& key, std::int32_t defaultValue) {
    const std::string text = GetSecurityValue(key);
    if (text.empty()) return defaultValue;
    return ParseWhole<std::int32_t>(text).value_or(defaultValue);
}

std::int64_t SecurityPlayerPrefs::GetLong(const std::string& key, std::int64_t defaultValue) {
    const std::string text = GetSecurityValue(key);
    if (text.empty()) return defaultValue;
    return ParseWhole<std::int64_t>(text).value_or(defaultValue);
}

float SecurityPlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    const std::string text = GetSecurityValue(key);
    if (text.empty()) return defaultValue;
    return ParseWhole<float>(text).value_or(defaultValue);
}

// A stored empty string cannot be told from an absent entry here, so it gives the default too.
std::string SecurityPlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    const std::string text = GetSecurityValue(key);
    return text.empty() ? defaultValue : text;
}

// Decrypts and checks the entry instead of only looking for its name, so a damaged entry, or one
// set to "", counts as not there.
bool SecurityPlayerPrefs::HasKey(const std::string& key) { return !GetSecurityValue(key).empty(); }
void SecurityPlayerPrefs::DeleteKey(const std::string& key) { Store().DeleteKey(StoredKey(key)); }
void SecurityPlayerPrefs::DeleteAll() { Store().DeleteAll(); }
void SecurityPlayerPrefs::Save() { Store().Flush(); }

}  // namespace ZEQ
