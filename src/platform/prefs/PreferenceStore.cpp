/*
 * Holds the run's current preference store in one shared slot and implements the typed reads of
 * the memory store. The Preferences functions all go through that slot, which starts with an empty
 * memory store and is refilled by SetStore or Reset.
 */
#include "platform/prefs/PreferenceStore.h"

#include "platform/scene/ProcessState.h"

namespace Platform {

namespace {
template <class T>
const T* As(const std::map<std::string, PreferenceValue>& values, const std::string& key) {
    // Null for a missing key and for a value of another kind, so both end in the caller's default.
    auto it = values.find(key);
    return it == values.end() ? nullptr : std::get_if<T>(&it->second);
}

std::shared_ptr<IPreferenceStore>& Current() {
    // Built on first call, so it is ready even during static initialization.
    static std::shared_ptr<IPreferenceStore> store = std::make_shared<MemoryPreferenceStore>();
    return store;
}

const bool s_Registered = Engine::RegisterProcessReset([] { Preferences::Reset(); });
}  // namespace

std::int32_t MemoryPreferenceStore::GetInt(const std::string& key, std::int32_t defaultValue) const {
    const auto* v = As<std::int32_t>(m_Values, key);
    return v ? *v : defaultValue;
}

float MemoryPreferenceStore::GetFloat(const std::string& key, float defaultValue) const {
    const auto* v = As<float>(m_Values, key);
    return v ? *v : defaultValue;
}

std::string MemoryPreferenceStore::GetString(const std::string& key, const std::string& defaultValue) const {
    const auto* v = As<std::string>(m_Values, key);
    return v ? *v : defaultValue;
}

IPreferenceStore& Preferences::Store() { return *Current(); }
std::shared_ptr<IPreferenceStore> Preferences::Shared() { return Current(); }

void Preferences::SetStore(std::shared_ptr<IPreferenceStore> store) {
    // Null installs an empty memory store, so Store can dereference the slot unchecked.
    Current() = store ? std::move(store) : std::make_shared<MemoryPreferenceStore>();
}

void Preferences::Reset() { Current() = std::make_shared<MemoryPreferenceStore>(); }

}  // namespace Platform
