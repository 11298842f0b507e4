#pragma once
// The start-up consent gate. The dispatcher hands it the services configuration and waits, with
// every controller held, until consent is settled:
//
//   StartGetConsent(config, onGetDone)  shows the consent screen with its spinner and asks the
//       consent service (ConsentMock inside the authoring editor, else an ApplovinConsentModule
//       over the configuration's ApplovinConfig). Given: consent is stored, the screen hidden and
//       onGetDone called, once. Not given: the panel is shown with the privacy button (opens
//       privacyPolicyUrl in the system browser; the gate stays) and accept (as given).
//
// With canDecline (the game's GameExtras.consentDecline, set by the scene) the panel also shows
// btnDecline, which stores the refusal (ConsentStore::Refuse) and closes the gate without
// consent; a later start with the refusal stored closes the gate at once, asking no SDK. Without
// it btnDecline stays hidden and a stored refusal is not read.
//
// Consent is never assumed: an SDK that does not report its start within sdkStartTimeoutSeconds
// of real time leads to the panel (a later report is still heard), and so does a missing
// configuration (logged). While the gate waits it runs every ad SDK's per-frame step itself: the
// services hub, which normally does, is held with the rest.
//
// While its object is active the spinner turns about (0, 0, -1) at 150 degrees per second of
// real (unscaled) time. The controller sits outside the dispatcher's subtree, so switching the
// dispatcher off does not hide it.

#include <functional>
#include <memory>
#include <string>

#include "framework/ConsentGate.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "services/consent/ConsentSettings.h"
#include "services/consent/IConsentService.h"

namespace ZEQ {

class ConsentController : public Engine::Component, public IConsentGate {
public:
    static constexpr float SPINNER_DEGREES_PER_SECOND = 150.0f;

    // Scene values
    Engine::Ref<Engine::GameObject> canvasConsent;  // the whole consent screen
    Engine::Ref<Engine::GameObject> loadingObj;     // the spinner, while the SDK is asked
    Engine::Ref<Engine::GameObject> panelConsent;   // the text and the two buttons
    Engine::Ref<UI::Button> btnConsentURL;
    Engine::Ref<UI::Button> btnAccept;
    Engine::Ref<UI::Button> btnDecline;  // "No thanks", shown only with canDecline
    bool canDecline = false;
    std::string privacyPolicyUrl = ConsentSettings::PRIVACY_POLICY_URL;
    float sdkStartTimeoutSeconds = ConsentSettings::SDK_START_TIMEOUT_SECONDS;

    void StartGetConsent(std::shared_ptr<ServicesConfig> config, std::function<void()> onGetDone) override;
    std::shared_ptr<ServicesConfig> DefaultServicesConfig() const override;

    // The gate's state, for tools and tests.
    bool IsWaiting() const { return m_Started && !m_Passed; }
    bool IsPassed() const { return m_Passed; }
    bool IsPanelShown() const { return m_PanelShown; }
    bool IsDeclined() const { return m_Declined; }  // passed without consent
    const std::shared_ptr<IConsentService>& ConsentService() const { return m_ConsentService; }

protected:
    void Update() override;

private:
    void OnConsentState(bool isGiven);
    void ShowPanel();
    void Pass();
    void Decline();  // closes the gate with the refusal stored
    void Close();
    void OpenPrivacyPolicy();

    std::shared_ptr<IConsentService> m_ConsentService;
    std::function<void()> m_OnGetDone;
    bool m_Started = false;
    bool m_Passed = false;
    bool m_PanelShown = false;
    bool m_Declined = false;
    double m_WaitedSeconds = 0.0;  // real time the spinner has been up
    // Expires with the controller: a service answering later finds nothing to call.
    std::shared_ptr<int> m_Life = std::make_shared<int>(0);
};

}  // namespace ZEQ
