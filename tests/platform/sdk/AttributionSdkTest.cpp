/*
 * Drives the attribution SDK through its life: configure, Start, then send events. Start needs an
 * app id; without one the tracker stays off and events are dropped, and once it has started the
 * configuration is fixed. Events sent are kept in memory and, with a data folder set, written as
 * JSON lines, while the log level governs only what the SDK says about itself.
 */
#include <string>
#include <vector>

#include "support/SdkTestSupport.h"
#include "platform/sdk/AttributionSdk.h"
#include "support/TestSupport.h"

namespace {

using Engine::LogSeverity;
using Platform::Sdk::AppEventParameters;
using Platform::Sdk::AttributionEventType;
using Platform::Sdk::AttributionLogLevel;
using Platform::Sdk::AttributionSdk;

class AttributionSdkTest : public testsupport::EngineTest {
protected:
    // Googletest builds a new fixture for each test, so every test gets a tracker that has not
    // started and a folder of its own.
    AttributionSdk sdk;
    sdktest::TempFolder m_Folder;
};

TEST_F(AttributionSdkTest, WithoutAnAppIdTheTrackerDoesNotStartAndEventsAreDropped) {
    sdk.SetDataFolder(m_Folder.Path());
    sdk.Start();
    EXPECT_FALSE(sdk.IsStarted());
    EXPECT_TRUE(Logged(LogSeverity::Error, "without an app id"));
    sdk.SendEvent(AttributionEventType::AdView);
    EXPECT_TRUE(sdk.SentEvents().empty());
    // The data folder was set, so a missing file shows that the event was dropped and not merely
    // left without a place to go.
    EXPECT_FALSE(std::filesystem::exists(m_Folder.Path() / "analytics" / "attribution.jsonl"));
}

TEST_F(AttributionSdkTest, StartingDeliversAMadeUpAttributionWhenRetrievalIsOn) {
    for (const bool retrieve : {false, true}) {
        // A new tracker for each round, since a started one refuses the change of the retrieval
        // setting.
        AttributionSdk local;
        std::vector<std::string> received;
        local.SetAppId("kohuestack-test");
        local.SetRetrieveAttribution(retrieve);
        local.SetAttributionHandler([&](const std::string& json) { received.push_back(json); });
        local.Start();
        EXPECT_TRUE(local.IsStarted());
        // Checked right after Start with nothing drained or waited for: the handler has to run
        // before Start returns.
        ASSERT_EQ(received.size(), retrieve ? 1u : 0u) << "retrieve " << retrieve;
        if (!retrieve) continue;
        const auto attribution = nlohmann::json::parse(received[0]);
        EXPECT_EQ(attribution["appId"], "kohuestack-test");
        EXPECT_EQ(attribution["attributed"], false);
        EXPECT_EQ(attribution["network"], "organic");
    }
}

TEST_F(AttributionSdkTest, StandardEventsAreWrittenAsJsonLinesWithTheirTypeCodeAndParameters) {
    sdk.SetDataFolder(m_Folder.Path());
    sdk.SetAppId("kohuestack-a");
    sdk.Start();
    sdk.SendEvent(AttributionEventType::AdView);
    sdk.SendEvent(AttributionEventType::Achievement, AppEventParameters{}.Set("zone", "b").Set("amount", 2));
    // A raw code may be sent too. 4 has no name here, so the line keeps the number and typeName is
    // null, not left out.
    sdk.SendEvent(4);

    const auto lines = sdktest::ReadJsonLines(m_Folder.Path() / "analytics" / "attribution.jsonl");
    ASSERT_EQ(lines.size(), 3u);
    for (const auto& line : lines) {
        EXPECT_EQ(sdktest::Keys(line),
                  (std::vector<std::string>{"time", "appId", "type", "typeName", "parameters"}));
        EXPECT_EQ(line["appId"], "kohuestack-a");
    }
    EXPECT_EQ(lines[0]["type"], 11);
    EXPECT_EQ(lines[0]["typeName"], "Ad View");
    EXPECT_TRUE(lines[0]["parameters"].empty());
    EXPECT_EQ(lines[1]["type"], 0);
    EXPECT_EQ(lines[1]["typeName"], "Achievement");
    // Compared as text so that the order of the parameters counts as well as their values.
    EXPECT_EQ(lines[1]["parameters"].dump(), R"({"zone":"b","amount":2})");
    EXPECT_EQ(lines[2]["type"], 4);
    EXPECT_TRUE(lines[2]["typeName"].is_null());

    ASSERT_EQ(sdk.SentEvents().size(), 3u);
    EXPECT_EQ(sdk.SentEvents()[1].type, 0);
}

TEST_F(AttributionSdkTest, TheLogLevelFiltersTheSdksOwnLines) {
    struct Case {
        int level;
        bool errorLine;  // Start without an app id
        bool infoLine;   // tracker started
        bool debugLine;  // a line per event
    };
    const Case cases[] = {
        {0, false, false, false}, {1, true, false, false}, {3, true, true, false},
        {4, true, true, true},    {9, true, true, true},  // clamped to trace
    };
    for (const auto& c : cases) {
        // The rounds share one log. Without clearing it, an error line from level 1 would hide its
        // absence at level 3.
        m_Log->Clear();
        AttributionSdk local;
        local.SetLogLevel(c.level);
        // This start is meant to fail, giving the error line. A failed start does not lock the
        // configuration, so the app id can still be set and the second Start succeeds.
        local.Start();
        local.SetAppId("kohuestack-a");
        local.Start();
        local.SendEvent(AttributionEventType::AdView);
        EXPECT_EQ(Logged(LogSeverity::Error, "without an app id"), c.errorLine) << "level " << c.level;
        EXPECT_EQ(Logged(LogSeverity::Message, "tracker started"), c.infoLine) << "level " << c.level;
        EXPECT_EQ(Logged(LogSeverity::Message, "event sent"), c.debugLine) << "level " << c.level;
        EXPECT_EQ(local.SentEvents().size(), 1u) << "the level never changes what is sent";
    }
}

TEST_F(AttributionSdkTest, ConfigurationAfterStartIsRefused) {
    sdk.SetAppId("first");
    sdk.Start();
    sdk.SetAppId("second");
    sdk.SetRetrieveAttribution(true);
    EXPECT_EQ(sdk.AppId(), "first");
    // Retrieval is off unless asked for, so false here means that the late call changed nothing.
    EXPECT_FALSE(sdk.RetrievesAttribution());
    EXPECT_TRUE(Logged(LogSeverity::Warning, "SetAppId after Start"));
}

}  // namespace
