#pragma once
// The consent service of the authoring editor: no SDK is asked; the check answers at once with
// the stored consent.

#include "services/consent/IConsentService.h"

namespace ZEQ {

class ConsentMock final : public IConsentService {
public:
    static constexpr const char* IS_ACCEPT_CONSENT = IConsentService::IS_ACCEPT_CONSENT;

    void CheckConsent(std::function<void(bool)> onConsentState) override;
    bool IsHaveConsent() override { return ConsentStore::Has(); }
    void SetAcceptConsent() override { ConsentStore::Write(); }
};

}  // namespace ZEQ
