#pragma once
// Built-in settings of the consent gate; the scene may set others on the controller.
//   PRIVACY_POLICY_URL           the makers' privacy-policy page. The host is a placeholder under
//                                the reserved .example domain until the page is published; a
//                                build sets the real address here or on the controller.
//   SDK_START_TIMEOUT_SECONDS    real seconds the gate waits for the advertising SDK to report
//                                its start before it asks the player itself

namespace ZEQ::ConsentSettings {

inline constexpr const char* PRIVACY_POLICY_URL = "https://huestack.example/privacy";
inline constexpr float SDK_START_TIMEOUT_SECONDS = 10.0f;

}  // namespace ZEQ::ConsentSettings
