/*
 * Writes event names, parameters and user properties to the application log, one line per key and
 * one per value; the event's number is left out.
 */
#include "services/analytics/AnalyticEventMock.h"

#include "platform/scene/Log.h"

namespace ZEQ {

void AnalyticEventMock::PushEvent(const std::string& eventName, float /*value*/, AnalyticParamsPtr param) {
    Engine::Log::Message("AnalyticMockEvent: " + eventName);
    // Without a map the name is the whole record.
    if (!param) return;
    for (const auto& [key, value] : param->Pairs()) {
        Engine::Log::Message("Param key: " + key);
        Engine::Log::Message("Param value: " + AnalyticValueText(value));
    }
}

void AnalyticEventMock::SetUserProperty(const std::string& name, const std::string& property) {
    Engine::Log::Message("AnalyticMock SetUserProperty: " + name + "; " + property);
}

}  // namespace ZEQ
