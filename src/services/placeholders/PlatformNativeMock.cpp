/*
 * Stands in for native dialogs by writing each call to the log through the two Note overloads.
 * Nothing is shown and nothing waits for the user, so the dialogs with a callback answer it
 * themselves.
 */
#include "services/placeholders/PlatformNativeMock.h"

#include "platform/scene/Log.h"

namespace ZEQ {

namespace {

void Note(const char* operation) { Engine::Log::Message(operation); }

// Writes two log entries, the operation first and then "title : message", so that the operation
// name stays on a line of its own.
void Note(const char* operation, const std::string& title, const std::string& message) {
    Engine::Log::Message(operation);
    Engine::Log::Message(title + " : " + message);
}

}  // namespace

void PlatformNativeMock::Share(const std::string& title, const std::string& message) { Note("Share", title, message); }

void PlatformNativeMock::Share(const std::string& title, const std::string& message, const Texture2D& /*image*/) {
    Note("Share image", title, message);
}

void PlatformNativeMock::ShowPreloader() { Note("ShowPreloader"); }

void PlatformNativeMock::HidePreloader() { Note("HidePreloader"); }

void PlatformNativeMock::SendMail(const std::string& title, const std::string& message, const std::string& /*address*/) {
    Note("SendMail", title, message);
}

void PlatformNativeMock::ShowConfirm(const std::string& title, const std::string& message,
                                     std::function<void(bool)> callback, const std::string& /*positiveBtnText*/,
                                     const std::string& /*negativeBtnText*/) {
    Note("ShowConfirm", title, message);
    // The callback runs before ShowConfirm returns, so state it relies on must be set before the
    // call. An empty callback is skipped, since invoking one would throw.
    if (callback) callback(true);
}

void PlatformNativeMock::ShowAlert(const std::string& title, const std::string& message,
                                   std::function<void(bool)> callback, const std::string& /*btnText*/) {
    Note("ShowAlert", title, message);
    if (callback) callback(true);
}

}  // namespace ZEQ
