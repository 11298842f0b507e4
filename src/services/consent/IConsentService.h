#pragma once
// A consent service: asks whether the player's consent to the use of their data for advertising
// is settled, and records it.
//
//   CheckConsent(onConsentState)  true: consent is given (or does not apply where the player is);
//                                 false: the player must be asked. Called once per check; a
//                                 missing callback is skipped.
//   IsHaveConsent()               "IS_ACCEPT_CONSENT" is stored, whatever its value
//   SetAcceptConsent()            stores it as 1 and flushes the store at once
//
// The key lives in the preference store directly, not in the storage services. Nothing removes it.

#include <functional>

namespace ZEQ {

class IConsentService {
public:
    static constexpr const char* IS_ACCEPT_CONSENT = "IS_ACCEPT_CONSENT";

    virtual ~IConsentService() = default;
    virtual void CheckConsent(std::function<void(bool)> onConsentState) = 0;
    virtual bool IsHaveConsent() = 0;
    virtual void SetAcceptConsent() = 0;
};

// The stored consent, shared by the consent services and read by the advertisement binding.
namespace ConsentStore {
bool Has();
void Write();  // as 1, flushed at once; a store that cannot be written is logged
}  // namespace ConsentStore

}  // namespace ZEQ
