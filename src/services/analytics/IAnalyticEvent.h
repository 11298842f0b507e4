#pragma once
// An analytics module: the hub sends every event to each module it holds, in order.

#include <string>

#include "services/analytics/AnalyticParams.h"

namespace ZEQ {

class IAnalyticEvent {
public:
    virtual ~IAnalyticEvent() = default;

    virtual void Init() = 0;              // once, after every module is made
    virtual void PushCachedEvents() = 0;  // send whatever the module held back
    // param may be empty: an event without parameters.
    virtual void PushEvent(const std::string& eventName, float value, AnalyticParamsPtr param) = 0;
    virtual void SetUserProperty(const std::string& name, const std::string& property) = 0;
};

}  // namespace ZEQ
