/*
 * Keeps one process-wide tracker that is configured first, then started, then fed events. Start
 * needs an app id and sets the started flag, which from then on blocks changes to the app id and
 * the retrieval choice and lets SendEvent through. An accepted event becomes one JSON object that
 * goes to the events file and, as type and parameters, into the in-memory history. Log lines pass
 * through one level filter.
 */
#include "platform/sdk/AttributionSdk.h"

#include <algorithm>

#include "platform/dispatch/MainThreadDispatcher.h"
#include "platform/scene/Log.h"
#include "platform/scene/ProcessState.h"

namespace Platform::Sdk {

namespace {

const bool s_Registered = Engine::RegisterProcessReset([] { AttributionSdk::Instance().Reset(); });

constexpr const char* OWNER = "Attribution SDK";

}  // namespace

AttributionSdk& AttributionSdk::Instance() {
    static AttributionSdk sdk;
    return sdk;
}

AttributionSdk::AttributionSdk() : m_File(OWNER, EVENTS_FILE) {}

void AttributionSdk::Say(AttributionLogLevel level, const std::string& text) const {
    // A higher number means more detail, so a line passes when its level is at most the set one:
    // at Info (3) a Warn (2) line is logged and a Debug (4) line is dropped.
    if (level == AttributionLogLevel::None || level > m_LogLevel) return;
    const std::string line = std::string(OWNER) + ": " + text;
    switch (level) {
        case AttributionLogLevel::Error:
            Engine::Log::Error(line);
            break;
        case AttributionLogLevel::Warn:
            Engine::Log::Warning(line);
            break;
        default:
            Engine::Log::Message(line);
            break;
    }
}

bool AttributionSdk::Configurable(const char* what) const {
    if (!m_Started) return true;
    Say(AttributionLogLevel::Warn, std::string(what) + " after Start, ignored");
    return false;
}

void AttributionSdk::SetAppId(std::string appId) {
    if (Configurable("SetAppId")) m_AppId = std::move(appId);
}

void AttributionSdk::SetLogLevel(AttributionLogLevel level) {
    m_LogLevel = level;
}

void AttributionSdk::SetLogLevel(int level) {
    // Clamping comes before the cast so the result is always a named level: 9 becomes Trace (5),
    // -1 becomes None (0).
    SetLogLevel(
        static_cast<AttributionLogLevel>(std::clamp(level, 0, static_cast<int>(AttributionLogLevel::Trace))));
}

void AttributionSdk::SetRetrieveAttribution(bool retrieve) {
    if (Configurable("SetRetrieveAttribution")) m_RetrieveAttribution = retrieve;
}

void AttributionSdk::Start() {
    if (m_Started) {
        Say(AttributionLogLevel::Warn, "Start when already started, ignored");
        return;
    }
    // A refused start leaves m_Started false, so the app id can still be set and Start called
    // again.
    if (m_AppId.empty()) {
        Say(AttributionLogLevel::Error, "Start without an app id, the tracker is not started");
        return;
    }
    m_Started = true;
    Say(AttributionLogLevel::Info, "tracker started for " + m_AppId);
    if (!m_RetrieveAttribution || !m_AttributionHandler) return;

    // A local install is never attributed to a campaign.
    nlohmann::ordered_json attribution;
    attribution["appId"] = m_AppId;
    attribution["attributed"] = false;
    attribution["network"] = "organic";
    attribution["campaign"] = "";
    attribution["creative"] = "";
    attribution["retrieved"] = UtcTimestamp();
    Say(AttributionLogLevel::Debug, "attribution retrieved");
    // The lambda holds its own copies of the handler and the text, so a later Reset or handler
    // change does not alter a post already queued.
    MainThreadDispatcher::Instance().Post(
        [handler = m_AttributionHandler, text = attribution.dump()] { handler(text); });
}

void AttributionSdk::SendEvent(AttributionEventType type, const AppEventParameters& parameters) {
    SendEvent(static_cast<int>(type), parameters);
}

void AttributionSdk::SendEvent(int typeCode, const AppEventParameters& parameters) {
    if (!m_Started) {
        Say(AttributionLogLevel::Error,
            "SendEvent before Start, event of type " + std::to_string(typeCode) + " dropped");
        return;
    }
    // Zero is a valid code (Achievement); only negative ones are dropped.
    if (typeCode < 0) {
        Say(AttributionLogLevel::Error, "SendEvent with type " + std::to_string(typeCode) + ", dropped");
        return;
    }
    nlohmann::ordered_json line;
    line["time"] = UtcTimestamp();
    line["appId"] = m_AppId;
    line["type"] = typeCode;
    const auto name = TypeName(typeCode);
    // A code without a name is written as null, not as an empty string: 11 gives "Ad View", 5
    // gives null.
    line["typeName"] = name.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(name);
    line["parameters"] = parameters.ToJson();
    m_File.Append(line);
    // Recorded whatever Append returns, so the history also holds events sent while no data folder
    // is set.
    m_Sent.Push({typeCode, parameters});
    Say(AttributionLogLevel::Debug, "event sent: " + line.dump());
}

std::string AttributionSdk::TypeName(int typeCode) {
    switch (typeCode) {
        case static_cast<int>(AttributionEventType::Achievement):
            return "Achievement";
        case static_cast<int>(AttributionEventType::AdView):
            return "Ad View";
        default:
            return "";
    }
}

void AttributionSdk::Reset() {
    m_AppId.clear();
    m_LogLevel = AttributionLogLevel::Info;
    m_RetrieveAttribution = false;
    m_AttributionHandler = nullptr;
    m_Started = false;
    // Clearing the folder stops file output until SetDataFolder is called again.
    m_File.SetDataFolder(std::nullopt);
    m_Sent.Clear();
}

}  // namespace Platform::Sdk
