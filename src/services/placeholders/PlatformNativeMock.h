#pragma once
// Platform dialogs that only log: each operation writes its name and, where there is one, the
// title and the message; the address, the image and the button texts are not written. Confirm
// and alert answer true at once. The three platforms' placeholders are the same; no code
// creates them.

#include "services/placeholders/IPlatformNative.h"

namespace ZEQ {

// *Mock: named as the editor's stand-ins are (a service that stays on the machine), not a test double.
class PlatformNativeMock : public IPlatformNative {
public:
    void Share(const std::string& title, const std::string& message) override;
    void Share(const std::string& title, const std::string& message, const Texture2D& image) override;
    void ShowPreloader() override;
    void HidePreloader() override;
    void SendMail(const std::string& title, const std::string& message, const std::string& address) override;
    void ShowConfirm(const std::string& title, const std::string& message, std::function<void(bool)> callback,
                     const std::string& positiveBtnText, const std::string& negativeBtnText) override;
    void ShowAlert(const std::string& title, const std::string& message, std::function<void(bool)> callback,
                   const std::string& btnText) override;
};

class AndroidNativeMock final : public PlatformNativeMock {};
class IOSNativeMock final : public PlatformNativeMock {};
class EditorNativeMock final : public PlatformNativeMock {};

}  // namespace ZEQ
