#pragma once
// Local stand-in for the attribution SDK. It takes an app id, a log level and whether to
// retrieve the install's attribution, starts its tracker, and sends standard events by type
// code; each sent event is appended as one JSON line to <data folder>/analytics/attribution.jsonl:
//
//   {"time":"2024-05-01T12:00:00.123Z","appId":"kohuestack-a","type":11,"typeName":"Ad View","parameters":{}}
//
// The log level filters the stand-in's own log lines the way the SDK's level would: 0 none,
// 1 error, 2 warn, 3 info (the default), 4 debug (a line per event), 5 trace. Main thread only.
//
// What of the real attribution SDK it covers:
//  Implemented
//   [x] app id, log level, attribution retrieval with its handler (a made-up attribution)
//   [x] starting the tracker once, refused without an app id; configuration frozen after start
//   [x] standard events by type code with parameters (Achievement, Ad View named; others as given)
//  Missing
//   [ ] custom event names, purchase and revenue events with receipts
//   [ ] identity links, device id and install id queries, deep links and deferred deep links
//   [ ] sleep / opt-out of tracking, app-limit-ad-tracking, consent and privacy profiles
//   [ ] any network traffic: events go only to the local file

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/AppEventParameters.h"
#include "platform/sdk/JsonLinesFile.h"
#include "platform/scene/History.h"

namespace Platform::Sdk {

enum class AttributionLogLevel { None = 0, Error = 1, Warn = 2, Info = 3, Debug = 4, Trace = 5 };

// The standard event types the game sends; any other type code is sent as given.
enum class AttributionEventType : int { Achievement = 0, AdView = 11 };

struct AttributionEventRecord {
    int type = 0;
    AppEventParameters parameters;

    bool operator==(const AttributionEventRecord&) const = default;
};

class AttributionSdk {
public:
    static constexpr const char* EVENTS_FILE = "attribution.jsonl";

    using AttributionHandler = std::function<void(const std::string& attributionJson)>;

    static AttributionSdk& Instance();  // the process-wide SDK the game talks to

    AttributionSdk();

    // Where the events file goes (nothing is written until it is set).
    void SetDataFolder(std::optional<std::filesystem::path> dataFolder) {
        m_File.SetDataFolder(std::move(dataFolder));
    }
    std::optional<std::filesystem::path> EventsFile() const { return m_File.FilePath(); }

    // Configuration: each setter must precede Start (later changes are refused, logged).
    void SetAppId(std::string appId);
    const std::string& AppId() const { return m_AppId; }
    void SetLogLevel(AttributionLogLevel level);
    void SetLogLevel(int level);  // 0..5; values outside are clamped
    AttributionLogLevel LogLevel() const { return m_LogLevel; }
    void SetRetrieveAttribution(bool retrieve);
    bool RetrievesAttribution() const { return m_RetrieveAttribution; }
    void SetAttributionHandler(AttributionHandler handler) { m_AttributionHandler = std::move(handler); }

    // Starts the tracker; refused without an app id. With retrieval on, the handler receives a
    // made-up attribution as JSON text, on the main thread through the main-thread dispatcher.
    void Start();
    bool IsStarted() const { return m_Started; }

    // One standard event; refused before Start.
    void SendEvent(AttributionEventType type, const AppEventParameters& parameters = {});
    void SendEvent(int typeCode, const AppEventParameters& parameters = {});
    // This run, in order: the newest events, and a count of the older ones let go.
    const Engine::History<AttributionEventRecord>& SentEvents() const { return m_Sent; }

    // The name of a standard type code, or empty for a code the stand-in does not name.
    static std::string TypeName(int typeCode);

    void Reset();  // back to a fresh SDK; test-only, through ResetProcessState

private:
    void Say(AttributionLogLevel level, const std::string& text) const;
    bool Configurable(const char* what) const;

    std::string m_AppId;
    AttributionLogLevel m_LogLevel = AttributionLogLevel::Info;
    bool m_RetrieveAttribution = false;
    AttributionHandler m_AttributionHandler;
    bool m_Started = false;
    JsonLinesFile m_File;
    Engine::History<AttributionEventRecord> m_Sent;
};

}  // namespace Platform::Sdk
