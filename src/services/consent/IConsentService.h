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
// The key lives in the preference store directly, not in the storage services. Only a refusal
// the player makes where the game offers one removes it (ConsentStore::Refuse).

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
//
// Where the game lets the player say no (GameExtras.consentDecline), the refusal is kept under
// DECLINED_CONSENT, read only while "IS_ACCEPT_CONSENT" is absent: a stored consent always wins.
namespace ConsentStore {
inline constexpr const char* DECLINED_CONSENT = "HUESTACK_CONSENT_DECLINED";

bool Has();
void Write();  // as 1, flushed at once; a store that cannot be written is logged

bool HasRefusal();  // the refusal is stored and no consent is
// Consent taken back: "IS_ACCEPT_CONSENT" removed and the refusal stored, in one flush.
void Refuse();
// Consent given again: written as Write does, and the refusal removed, in one flush.
void Grant();
}  // namespace ConsentStore

}  // namespace ZEQ
