#pragma once
// The start-up consent screen and its gate, as authored for a phone held upright (layout units of
// a 1080 x 1920 reference screen): the scene root "ConsentController" with
//   canvasConsent/Backdrop                       takes every press while the screen is up
//   canvasConsent/loadingObj                     the spinner while the advertising SDK is asked
//   canvasConsent/panelConsent                   the text, btnConsentURL and btnAccept, and with
//                                                a decline offered btnDecline ("No thanks") beside
//                                                accept, the two of one size

#include <string>

namespace ZEQ {
class ConsentController;
}

namespace app {

// Builds the screen as a scene root, hidden until the dispatcher starts the gate. An empty
// address keeps the built-in privacy-policy page. offerDecline (GameExtras.consentDecline) adds
// the refusal; without it the panel has accept alone, centred.
ZEQ::ConsentController* BuildConsentScreen(const std::string& privacyPolicyUrl = "", bool offerDecline = false);

}  // namespace app
