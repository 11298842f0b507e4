#pragma once
// The start-up consent screen and its gate, as authored for a phone held upright (layout units of
// a 1080 x 1920 reference screen): the scene root "ConsentController" with
//   canvasConsent/Backdrop                       takes every press while the screen is up
//   canvasConsent/loadingObj                     the spinner while the advertising SDK is asked
//   canvasConsent/panelConsent                   the text, btnConsentURL and btnAccept

#include <string>

namespace ZEQ {
class ConsentController;
}

namespace app {

// Builds the screen as a scene root, hidden until the dispatcher starts the gate. An empty
// address keeps the built-in privacy-policy page.
ZEQ::ConsentController* BuildConsentScreen(const std::string& privacyPolicyUrl = "");

}  // namespace app
