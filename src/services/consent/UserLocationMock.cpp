/*
 * Answers location requests with failure and no lookup, calling back before RequestInfo returns,
 * and counts the region as GDPR only inside the editor.
 */
#include "services/consent/UserLocationMock.h"

#include "platform/scene/Log.h"
#include "platform/scene/RunSettings.h"

namespace ZEQ {

void UserLocationMock::RequestInfo(std::function<void(bool)> callback) {
    Engine::Log::Message("UserLocationMock: no location service is bound; the request answers false");
    if (callback) callback(false);
}

bool UserLocationMock::IsRegionGDPR() { return Engine::Application::IsEditor(); }

}  // namespace ZEQ
