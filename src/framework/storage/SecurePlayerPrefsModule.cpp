/*
 * Two data services that pass each call on to a static preferences class: the first to
 * SecurityPlayerPrefs, the second to EncryptedPrefsUtility. The only conversion made here is for
 * booleans, which travel as the integers 1 and 0. Whole records take the string path, because the
 * base class's SetObject and ReadObject work through SetString, GetString and DamagedText.
 */
#include "framework/storage/SecurePlayerPrefsModule.h"

#include "framework/storage/EncryptedPrefsUtility.h"
#include "framework/storage/SecurityPlayerPrefs.h"
#include "platform/prefs/PreferenceStore.h"

namespace ZEQ {

void SecurePlayerPrefsModule::SetInt(const std::string& key, std::int32_t value) { SecurityPlayerPrefs::SetInt(key, value); }
void SecurePlayerPrefsModule::SetBool(const std::string& key, bool value) { SecurityPlayerPrefs::SetInt(key, value ? 1 : 0); }
void SecurePlayerPrefsModule::SetFloat(const std::string& key, float value) { SecurityPlayerPrefs::SetFloat(key, value); }
void SecurePlayerPrefsModule::SetString(const std::string& key, const std::string& value) {
    SecurityPlayerPrefs::SetString(key, value);
}
std::int32_t SecurePlayerPrefsModule::GetInt(const std::string& key, std::int32_t defaultValue) {
    return SecurityPlayerPrefs::GetInt(key, defaultValue);
}
bool SecurePlayerPrefsModule::GetBool(const std::string& key, bool defaultValue) {
    // SetBool writes only 1 or 0, which leaves -1 free to mean "no value". An integer stored under
    // the same key follows the same rule: 5 reads as true, -1 as the default.
    const std::int32_t v = SecurityPlayerPrefs::GetInt(key, -1);
    return v == -1 ? defaultValue : v != 0;
}
float SecurePlayerPrefsModule::GetFloat(const std::string& key, float defaultValue) {
    return SecurityPlayerPrefs::GetFloat(key, defaultValue);
}
std::string SecurePlayerPrefsModule::GetString(const std::string& key, const std::string& defaultValue) {
    return SecurityPlayerPrefs::GetString(key, defaultValue);
}
void SecurePlayerPrefsModule::Save() { SecurityPlayerPrefs::Save(); }
// The callback is dropped without being called, so work that must happen cannot wait in it.
void SecurePlayerPrefsModule::Load(std::function<void()> /*callback*/) {}
bool SecurePlayerPrefsModule::HasKey(const std::string& key) { return SecurityPlayerPrefs::HasKey(key); }
// ReadObject asks this once GetString has come back empty. Without the override the base class
// would answer "nothing", and a damaged record would pass for an absent one, with no copy kept.
std::optional<std::string> SecurePlayerPrefsModule::DamagedText(const std::string& key) {
    return SecurityPlayerPrefs::DamagedValue(key);
}

void SecurePlayerPrefsUtilModule::SetInt(const std::string& key, std::int32_t value) { EncryptedPrefsUtility::SetInt(key, value); }
void SecurePlayerPrefsUtilModule::SetBool(const std::string& key, bool value) { EncryptedPrefsUtility::SetInt(key, value ? 1 : 0); }
void SecurePlayerPrefsUtilModule::SetFloat(const std::string& key, float value) { EncryptedPrefsUtility::SetFloat(key, value); }
void SecurePlayerPrefsUtilModule::SetString(const std::string& key, const std::string& value) {
    EncryptedPrefsUtility::SetString(key, value);
}
std::int32_t SecurePlayerPrefsUtilModule::GetInt(const std::string& key, std::int32_t defaultValue) {
    return EncryptedPrefsUtility::GetInt(key, defaultValue);
}
bool SecurePlayerPrefsUtilModule::GetBool(const std::string& key, bool defaultValue) {
    // An entry that does not decrypt or is not an integer also comes back as -1 here, and so gives
    // the default.
    const std::int32_t v = EncryptedPrefsUtility::GetInt(key, -1);
    return v == -1 ? defaultValue : v != 0;
}
float SecurePlayerPrefsUtilModule::GetFloat(const std::string& key, float defaultValue) {
    return EncryptedPrefsUtility::GetFloat(key, defaultValue);
}
std::string SecurePlayerPrefsUtilModule::GetString(const std::string& key, const std::string& defaultValue) {
    return EncryptedPrefsUtility::GetString(key, defaultValue);
}
// Flushes the preference store directly, as the utility's setters only place entries in it and
// have no save step of their own.
void SecurePlayerPrefsUtilModule::Save() { Platform::Preferences::Store().Flush(); }
void SecurePlayerPrefsUtilModule::Load(std::function<void()> /*callback*/) {}
// False as well for an entry that holds an empty string or does not decrypt, in line with
// GetString giving the default for both.
bool SecurePlayerPrefsUtilModule::HasKey(const std::string& key) { return EncryptedPrefsUtility::HasKey(key); }
std::optional<std::string> SecurePlayerPrefsUtilModule::DamagedText(const std::string& key) {
    return EncryptedPrefsUtility::DamagedValue(key);
}

}  // namespace ZEQ
