// What the hub adds to every analytics event ("count", "Dx", "Dy"), how an AB-test assignment is
// reported, and the logging mock.

#include <gmock/gmock.h>

#include "support/HubFixture.h"
#include "services/analytics/AnalyticEventMock.h"

namespace hubtest {
namespace {

using ZEQ::AnalyticParams;
using ZEQ::AnalyticValue;

// The tests start from a hub whose services are already up and whose factory has recorded one
// analytics module, so what the hub sends can be read back from that module's journal.
class AnalyticsTest : public HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        auto config = AdsOnConfig();
        config->abTestConfigs.resize(1);
        // The key is also the event name the assignment test expects, while the full variant,
        // "AB_Colours_night", travels as a value.
        config->abTestConfigs[0].KeyName = "AB_Colours";
        m_Hub = LooseHub(config);
        m_Hub->InitServices();
        // Events() indexes the first module without a check, so a fatal failure here keeps the
        // test body from running.
        ASSERT_EQ(m_Factory->analytics.size(), 1u);
    }
    const std::vector<JournalAnalytics::Event>& Events() const { return m_Factory->analytics[0]->events; }

    ZEQ::ServicesController* m_Hub = nullptr;
};

TEST_F(AnalyticsTest, EveryEventCarriesItsOwnCountAndTheRetentionDays) {
    // The two names are interleaved to tell a count per name from a shared one: the last send is
    // the fifth overall but only the second "replay_level", so it must carry 2.
    const std::pair<const char*, std::int64_t> sends[] = {{"play_level", 1}, {"replay_level", 1}, {"play_level", 2},
                                                          {"play_level", 3}, {"replay_level", 2}};
    for (const auto& [name, count] : sends) m_Hub->PushEvent(name, 1.0f);
    ASSERT_EQ(Events().size(), std::size(sends));
    for (std::size_t i = 0; i < std::size(sends); ++i) {
        SCOPED_TRACE(i);
        const auto& event = Events()[i];
        EXPECT_EQ(event.name, sends[i].first);
        ASSERT_NE(event.param, nullptr) << "an event without parameters gets a new map";
        EXPECT_EQ(*event.param->Find("count"), AnalyticValue(sends[i].second));
        // Before the first retention update of a run both day counters read 1.
        EXPECT_EQ(*event.param->Find("Dx"), AnalyticValue(std::int64_t{1}));
        EXPECT_EQ(*event.param->Find("Dy"), AnalyticValue(std::int64_t{1}));
    }
    // The count lives in the plain store under the event's name, and the three "play_level" sends
    // leave 3 there.
    EXPECT_EQ(m_Store->GetInt("EventCount.play_level", 0), 3);
}

TEST_F(AnalyticsTest, TheCallersMapIsChangedInPlaceAndItsOwnEntriesOverwritten) {
    // "count" starts as text and "Dx" as a number, so the hub has to replace a value of another
    // type as well as one of its own.
    auto param = std::make_shared<AnalyticParams>(AnalyticParams{{"level", 4}, {"count", "mine"}, {"Dx", 99}});
    m_Hub->PushEvent("game_over", 4.0f, param);
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].param, param) << "the modules get the caller's own map";
    // Three entries go in, two are overwritten and only "Dy" is appended, which makes four.
    ASSERT_EQ(param->Size(), 4u);
    EXPECT_EQ(param->Pairs()[0], AnalyticParams::Pair("level", std::int64_t{4}));
    EXPECT_EQ(param->Pairs()[1], AnalyticParams::Pair("count", std::int64_t{1})) << "overwritten in place";
    EXPECT_EQ(param->Pairs()[2], AnalyticParams::Pair("Dx", std::int64_t{1}));
    EXPECT_EQ(param->Pairs()[3].first, "Dy");
}

TEST_F(AnalyticsTest, AnABTestAssignmentIsLoggedPushedAndSetAsAUserProperty) {
    ASSERT_EQ(m_Factory->abTest->actionLogs.size(), 1u);
    m_Bindings.clear();
    // Calling the recorded callback by hand plays the part of the AB-test service reporting a
    // variant.
    m_Factory->abTest->actionLogs[0]("AB_Colours_night");
    EXPECT_TRUE(Logged(Engine::LogSeverity::Message, "AB Test event:AB_Colours_night"));
    // The match is exact and ordered: the counter is read and raised before the event goes out,
    // and the user property follows last.
    EXPECT_THAT(m_Bindings, ::testing::ElementsAre("plain.GetInt:EventCount.AB_Colours", "plain.SetInt:EventCount.AB_Colours",
                                                   "analytics.PushEvent:AB_Colours",
                                                   "analytics.SetUserProperty:AB_Version=AB_Colours_night"));
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(*Events()[0].param->Find("version"), AnalyticValue(std::string("AB_Colours_night")));
}

TEST_F(AnalyticsTest, TheMockWritesEventsAndPropertiesToTheLog) {
    ZEQ::AnalyticEventMock mock;
    mock.PushEvent("game_over", 3.0f, std::make_shared<AnalyticParams>(AnalyticParams{{"level", 3}, {"ratio", 0.5f}}));
    mock.SetUserProperty("AB_Version", "night");
    std::vector<std::string> lines;
    for (const auto& line : m_Log->Lines()) lines.push_back(line.text);
    // Order and other lines are ignored, so what the fixture's hub logged at start-up does not
    // disturb the match.
    EXPECT_THAT(lines, ::testing::IsSupersetOf({"AnalyticMockEvent: game_over", "Param key: level", "Param value: 3",
                                                "Param key: ratio", "Param value: 0.5",
                                                "AnalyticMock SetUserProperty: AB_Version; night"}));
}

}  // namespace
}  // namespace hubtest
