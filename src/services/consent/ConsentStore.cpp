/*
 * Keeps consent as one preference key whose presence alone counts: a stored 0 would read as given
 * too.
 */
#include "platform/prefs/PreferenceStore.h"
#include "platform/scene/Log.h"
#include "services/consent/IConsentService.h"

namespace ZEQ::ConsentStore {

bool Has() {
    return Platform::Preferences::Store().HasKey(IConsentService::IS_ACCEPT_CONSENT);
}

void Write() {
    auto& store = Platform::Preferences::Store();
    store.SetInt(IConsentService::IS_ACCEPT_CONSENT, 1);
    // The caller is not told of a failure.
    if (!store.Flush())
        Engine::Log::Error(
            "Consent: the preference store could not be written; the consent holds for this run only");
}

}  // namespace ZEQ::ConsentStore
