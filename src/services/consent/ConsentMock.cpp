/*
 * Passes the stored flag on before CheckConsent returns, and writes nothing.
 */
#include "services/consent/ConsentMock.h"

namespace ZEQ {

void ConsentMock::CheckConsent(std::function<void(bool)> onConsentState) {
    const bool given = IsHaveConsent();
    if (onConsentState) onConsentState(given);
}

}  // namespace ZEQ
