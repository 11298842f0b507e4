/*
 * Stores integers, floats and strings as encrypted text in the device preference store and reads
 * them back. A setter turns its value into text, which Put encrypts, encodes and stores; Take runs
 * those steps backwards, and Parse makes a number of the result. Both directions share the key and
 * vector that Key derives on first use. An entry that is missing or does not decode gives the
 * caller's default, and DamagedValue tells those two cases apart.
 */
#include "framework/storage/EncryptedPrefsUtility.h"

#include <charconv>
#include <mutex>
#include <optional>
#include <type_traits>

#include "framework/storage/SecureSettings.h"
#include "framework/storage/SecurityPlayerPrefs.h"
#include "platform/crypto/Aes256Cbc.h"
#include "platform/crypto/Base64.h"
#include "platform/crypto/Pbkdf2.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/text/NumberText.h"

namespace ZEQ {

namespace Crypto = Platform::Crypto;

namespace {

struct EditorKey {
    Crypto::Aes256Key key{};
    Crypto::AesIv iv{};
};

// Splits 48 derived bytes: the first 32 are the AES-256 key, the last 16 the vector. call_once
// runs the 1000 rounds a single time, even when several threads ask first. Changing the phrase,
// salt, round count or split leaves existing entries unreadable.
const EditorKey& Key() {
    static EditorKey k;
    static std::once_flag once;
    std::call_once(once, [] {
        const Crypto::Bytes salt = Crypto::ToBytes("HueStackEditor");
        const Crypto::Bytes stream = Crypto::Pbkdf2HmacSha1(SecureSettings::EDITOR_PHRASE, salt, 1000, 48);
        std::copy(stream.begin(), stream.begin() + 32, k.key.begin());
        std::copy(stream.begin() + 32, stream.end(), k.iv.begin());
    });
    return k;
}

void Put(const std::string& key, const std::string& value) {
    const auto cipher = Crypto::Aes256CbcEncrypt(Crypto::ToBytes(value), Key().key, Key().iv);
    Platform::Preferences::Store().SetString(EncryptedPrefsUtility::KEY_PREFIX + key, Crypto::Base64Encode(cipher));
}

// Nothing means absent, not Base64 or not decryptable; an entry that decrypts to empty text still
// returns a value, a difference DamagedValue relies on.
std::optional<std::string> Take(const std::string& key) {
    const std::string stored = Platform::Preferences::Store().GetString(EncryptedPrefsUtility::KEY_PREFIX + key, "");
    if (stored.empty()) return std::nullopt;
    auto cipher = Crypto::Base64Decode(stored);
    if (!cipher) return std::nullopt;
    auto plain = Crypto::Aes256CbcDecrypt(*cipher, Key().key, Key().iv);
    if (!plain) return std::nullopt;
    return Crypto::ToText(*plain);
}

template <class N>
N Parse(const std::optional<std::string>& text, N defaultValue) {
    if (!text || text->empty()) return defaultValue;
    if constexpr (std::is_floating_point_v<N>) {
        return Platform::Text::ParseFloat(*text).value_or(defaultValue);
    } else {
        N value{};
        const char* end = text->data() + text->size();
        // The whole text must be the number: "12" gives 12, but "12x" stops before the end and
        // gives the default, as does a number too large for the type.
        auto [p, ec] = std::from_chars(text->data(), end, value);
        return (ec == std::errc() && p == end) ? value : defaultValue;
    }
}

}  // namespace

void EncryptedPrefsUtility::SetInt(const std::string& key, std::int32_t value) { Put(key, std::to_string(value)); }
void EncryptedPrefsUtility::SetFloat(const std::string& key, float value) { Put(key, SecurityPlayerPrefs::FloatText(value)); }
void EncryptedPrefsUtility::SetString(const std::string& key, const std::string& value) { Put(key, value); }
std::int32_t EncryptedPrefsUtility::GetInt(const std::string& key, std::int32_t defaultValue) {
    return Parse(Take(key), defaultValue);
}
float EncryptedPrefsUtility::GetFloat(const std::string& key, float defaultValue) {
    return Parse(Take(key), defaultValue);
}
std::string EncryptedPrefsUtility::GetString(const std::string& key, const std::string& defaultValue) {
    auto text = Take(key);
    return text && !text->empty() ? *text : defaultValue;
}
std::optional<std::string> EncryptedPrefsUtility::DamagedValue(const std::string& key) {
    // Hands back the stored Base64 text as it is, since there is no plain text to show.
    const std::string stored = Platform::Preferences::Store().GetString(KEY_PREFIX + key, "");
    if (stored.empty() || Take(key)) return std::nullopt;
    return stored;
}

bool EncryptedPrefsUtility::HasKey(const std::string& key) {
    auto text = Take(key);
    return text && !text->empty();
}

}  // namespace ZEQ
