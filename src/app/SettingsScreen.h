#pragma once
// The settings screen and its gear, as authored for a phone held upright (layout units of a
// 1080 x 1920 reference screen): the scene root "SettingsUI" (always active, with the component)
// holding
//   Screen/Backdrop                       takes every press while the screen is up
//   Screen/Panel/toggleSound              the switches: each a pressable row with Track/Knob
//   Screen/Panel/toggleSymbols              and Track/State ("ON" or "OFF")
//   Screen/Panel/toggleReducedMotion
//   Screen/Panel/togglePersonalisedAds    with GameExtras.consentDecline: the consent choice,
//   Screen/Panel/textConsentNote            and when a change takes effect
//   Screen/Panel/textVersion              "Version X.Y"
//   Screen/Panel/buttonClose              "DONE"
// and the gear GamePlayUI/TopButtons/buttonSettings beside the replay button.

#include <string>

class GroupGamePlayUI;
class SettingsUI;

namespace app {

// Builds the screen, hidden, and the gear on the play screen's top bar.
SettingsUI* BuildSettingsScreen(GroupGamePlayUI& playScreen, const std::string& version);

}  // namespace app
