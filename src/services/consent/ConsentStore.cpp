/*
 * Keeps the player's answer as two preference keys whose presence counts, not their value; each
 * change edits the keys first, then flushes once.
 */
#include <string>

#include "platform/prefs/PreferenceStore.h"
#include "platform/scene/Log.h"
#include "services/consent/IConsentService.h"

namespace ZEQ::ConsentStore {

namespace {
void FlushOrLog(Platform::IPreferenceStore& store, const char* what) {
    // Callers are not told of a failed flush; `what` only names the answer in the log.
    if (!store.Flush())
        Engine::Log::Error(std::string("Consent: the preference store could not be written; the ") + what +
                           " holds for this run only");
}
}  // namespace

bool Has() {
    return Platform::Preferences::Store().HasKey(IConsentService::IS_ACCEPT_CONSENT);
}

void Write() {
    auto& store = Platform::Preferences::Store();
    store.SetInt(IConsentService::IS_ACCEPT_CONSENT, 1);
    FlushOrLog(store, "consent");
}

bool HasRefusal() {
    const auto& store = Platform::Preferences::Store();
    // After Refuse and then Write both keys exist, since Write leaves DECLINED_CONSENT in place,
    // and this gives false.
    return !store.HasKey(IConsentService::IS_ACCEPT_CONSENT) && store.HasKey(DECLINED_CONSENT);
}

void Refuse() {
    auto& store = Platform::Preferences::Store();
    // Were this key left, Has would stay true and HasRefusal false despite the refusal.
    store.DeleteKey(IConsentService::IS_ACCEPT_CONSENT);
    store.SetInt(DECLINED_CONSENT, 1);
    FlushOrLog(store, "refusal");
}

void Grant() {
    auto& store = Platform::Preferences::Store();
    store.SetInt(IConsentService::IS_ACCEPT_CONSENT, 1);
    // Unlike Write, leaves no old refusal to resurface should the consent key later go.
    store.DeleteKey(DECLINED_CONSENT);
    FlushOrLog(store, "consent");
}

}  // namespace ZEQ::ConsentStore
