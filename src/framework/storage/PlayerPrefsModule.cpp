/*
 * Passes typed values to the platform preference store, which is looked up anew on each call, so
 * no value is cached here and reads hand the caller's default on to the store.
 */
#include "framework/storage/PlayerPrefsModule.h"

#include "platform/prefs/PreferenceStore.h"

namespace ZEQ {

namespace {
Platform::IPreferenceStore& Store() { return Platform::Preferences::Store(); }
}  // namespace

void PlayerPrefsModule::SetInt(const std::string& key, std::int32_t value) { Store().SetInt(key, value); }
void PlayerPrefsModule::SetBool(const std::string& key, bool value) { Store().SetInt(key, value ? 1 : 0); }
void PlayerPrefsModule::SetFloat(const std::string& key, float value) { Store().SetFloat(key, value); }
void PlayerPrefsModule::SetString(const std::string& key, const std::string& value) { Store().SetString(key, value); }

std::int32_t PlayerPrefsModule::GetInt(const std::string& key, std::int32_t defaultValue) {
    return Store().GetInt(key, defaultValue);
}

bool PlayerPrefsModule::GetBool(const std::string& key, bool defaultValue) {
    const std::int32_t v = Store().GetInt(key, -1);
    // A stored 0 gives false even when the default is true, and a stored 5 gives true, so any
    // integer but -1 counts as a real answer.
    return v == -1 ? defaultValue : v != 0;
}

float PlayerPrefsModule::GetFloat(const std::string& key, float defaultValue) {
    return Store().GetFloat(key, defaultValue);
}

std::string PlayerPrefsModule::GetString(const std::string& key, const std::string& defaultValue) {
    return Store().GetString(key, defaultValue);
}

void PlayerPrefsModule::Save() { Store().Flush(); }
// The callback is dropped without being called, so a caller must not wait for it before reading
// values.
void PlayerPrefsModule::Load(std::function<void()> /*callback*/) {}
bool PlayerPrefsModule::HasKey(const std::string& key) { return Store().HasKey(key); }

}  // namespace ZEQ
