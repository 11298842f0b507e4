#pragma once
// The analytics module of the authoring editor and of builds with analytics switched off: every
// event and user property only goes to the application log.

#include "services/analytics/IAnalyticEvent.h"

namespace ZEQ {

// *Mock: named as the editor's stand-ins are (a service that stays on the machine), not a test double.
class AnalyticEventMock final : public IAnalyticEvent {
public:
    void Init() override {}
    void PushCachedEvents() override {}
    void PushEvent(const std::string& eventName, float value, AnalyticParamsPtr param) override;
    void SetUserProperty(const std::string& name, const std::string& property) override;
};

}  // namespace ZEQ
