#include "services/analytics/FBAnalyticEvent.h"

#include <charconv>

#include "platform/scene/Log.h"
#include "platform/text/NumberText.h"

namespace ZEQ {

std::string FloatText(float value) { return Platform::Text::Shortest(value); }

Platform::Sdk::AppEventParameters ToAppEventParameters(const AnalyticParamsPtr& param) {
    Platform::Sdk::AppEventParameters out;
    if (!param) return out;
    for (const auto& [key, value] : param->Pairs())
        std::visit([&out, &key = key](const auto& v) { out.SetValue(key, v); }, value);
    return out;
}

void FBAnalyticEvent::PushEvent(const std::string& eventName, float value, AnalyticParamsPtr param) {
    if (!m_Sdk->IsInitialized()) {
        Engine::Log::Message("Push Facebook Event Failed: " + eventName);
        m_ListCachedEvents.push_back({eventName, value, std::move(param)});
        return;
    }
    // The SDK came up before the hub released the held events: they still go first.
    if (!m_ListCachedEvents.empty()) PushCachedEvents();
    Send(eventName, value, param);
}

void FBAnalyticEvent::PushCachedEvents() {
    if (!m_Sdk->IsInitialized() || m_ListCachedEvents.empty()) return;
    Engine::Log::Message("Push Facebook CachedEvents: " + std::to_string(m_ListCachedEvents.size()));
    // Taken out first, so an event raised from inside a send cannot be sent twice or reorder the list.
    const std::vector<AnalyticEventData> held = std::move(m_ListCachedEvents);
    m_ListCachedEvents.clear();
    for (const auto& record : held) Send(record.eventName, record.value, record.param);
}

void FBAnalyticEvent::Send(const std::string& eventName, float value, const AnalyticParamsPtr& param) {
    Engine::Log::Message("Push Facebook Event: " + eventName + ", " + FloatText(value));
    m_Sdk->LogAppEvent(eventName, value, ToAppEventParameters(param));
}

}  // namespace ZEQ
