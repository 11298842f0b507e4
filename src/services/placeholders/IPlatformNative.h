/*
 * Declares two interfaces for handing work to the platform: one for dialogs, mail, a preloader and
 * plain sharing, the other for sharing by kind of content and network. The calls return nothing,
 * so an answer can reach the caller only through a callback, which just the two dialog methods
 * take.
 */
#pragma once
// Platform dialogs and sharing. Callbacks get whether the user confirmed.

#include <functional>
#include <string>

#include "services/placeholders/Texture2D.h"

namespace ZEQ {

class IPlatformNative {
public:
    virtual ~IPlatformNative() = default;

    virtual void Share(const std::string& title, const std::string& message) = 0;
    // A class that overrides only one Share overload hides the other from calls made through that
    // class, so override both or add a using declaration.
    virtual void Share(const std::string& title, const std::string& message, const Texture2D& image) = 0;
    virtual void ShowPreloader() = 0;
    virtual void HidePreloader() = 0;
    virtual void SendMail(const std::string& title, const std::string& message, const std::string& address) = 0;
    // The callback may be an empty std::function, and calling an empty one throws
    // std::bad_function_call, so an implementation should test it first.
    virtual void ShowConfirm(const std::string& title, const std::string& message, std::function<void(bool)> callback,
                             const std::string& positiveBtnText, const std::string& negativeBtnText) = 0;
    virtual void ShowAlert(const std::string& title, const std::string& message, std::function<void(bool)> callback,
                           const std::string& btnText) = 0;
};

// Sharing an image, a screenshot or a link, generally or to one network. Nothing implements it.
class ISocialService {
public:
    virtual ~ISocialService() = default;

    virtual void ShareImage(const Texture2D& image, const std::string& message) = 0;
    virtual void ShareScreenshot(const std::string& message) = 0;
    virtual void ShareLink(const std::string& link, const std::string& message) = 0;
    virtual void ShareImageFacebook(const Texture2D& image, const std::string& message) = 0;
    virtual void ShareScreenshotFacebook(const std::string& message) = 0;
    virtual void ShareLinkFacebook(const std::string& link, const std::string& message) = 0;
    virtual void ShareImageTwitter(const Texture2D& image, const std::string& message) = 0;
    virtual void ShareScreenshotTwitter(const std::string& message) = 0;
    virtual void ShareLinkTwitter(const std::string& link, const std::string& message) = 0;
};

}  // namespace ZEQ
