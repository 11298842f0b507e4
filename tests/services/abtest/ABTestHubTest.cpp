// The AB-test module behind the services hub: the assignment reaches analytics as an event named
// by the test's key, with the group name and the hub's own entries, and as a user property; the
// next run of the installation reports nothing.

#include <gtest/gtest.h>

#include "services/abtest/AnalyticABTestModule.h"
#include "support/HubFixture.h"

namespace hubtest {
namespace {

using ZEQ::AnalyticValue;

// The hub's default modules, with the real AB-test module and a journalling analytics module.
class ABTestFactory final : public ZEQ::ServiceFactory {
public:
    // The journal is kept as a bare pointer and must outlive the factory. The fixture passes its
    // own m_Bindings, so what the fakes write can be read there after start-up.
    explicit ABTestFactory(Journal& journal) : m_Journal(&journal) {}
    std::shared_ptr<ZEQ::IAnalyticABTestService> MakeABTestService(std::shared_ptr<ZEQ::IDataService> plain) override {
        return std::make_shared<ZEQ::AnalyticABTestModule>(std::move(plain));
    }
    std::shared_ptr<ZEQ::IAnalyticEvent> MakeAnalyticsMock() override { return New(); }
    // Both names are ignored: the hub gets a list of one new journalling module, and nothing in
    // the second field.
    ZEQ::PlayerAnalytics MakePlayerAnalytics(const std::string&, const std::string&) override {
        return ZEQ::PlayerAnalytics{{New()}, nullptr};
    }
    std::shared_ptr<ZEQ::ISetUpSdkService> MakeSocialSdkSetUp() override {
        return std::make_shared<FakeSdkSetUp>(*m_Journal, true);
    }
    std::vector<std::shared_ptr<JournalAnalytics>> analytics;

private:
    // Each module handed to the hub is also kept in the public list, so a test can read its events
    // once the hub holds it. MakeAnalyticsMock and MakePlayerAnalytics both come through here, so
    // a list of size 1 means that start-up asked for analytics exactly once.
    std::shared_ptr<ZEQ::IAnalyticEvent> New() {
        analytics.push_back(std::make_shared<JournalAnalytics>(*m_Journal));
        return analytics.back();
    }
    Journal* m_Journal;
};

class ABTestHubTest : public HubTest {
protected:
    ZEQ::ServicesController* Hub() {
        auto config = AdsOnConfig();
        ABTestConfig test;
        test.KeyName = "AB_Colours";
        test.IsActive = true;
        test.ListEventsAB = {"classic", "pastel", "neon"};
        // With weights 0, 0, 1 only the third group can be drawn, so "neon" at index 2 is certain
        // without seeding the random generator.
        test.ListRandomRatio = {0, 0, 1};
        config->abTestConfigs = {test};
        auto* hub = LooseHub(config);
        // The factory has to be in place before InitServices, which builds the modules. Each call
        // of Hub() makes a new one, so the analytics list holds the modules of the current run
        // alone.
        m_ABFactory = std::make_shared<ABTestFactory>(m_Bindings);
        hub->SetServiceFactory(m_ABFactory);
        hub->InitServices();
        return hub;
    }
    std::shared_ptr<ABTestFactory> m_ABFactory;
};

TEST_F(ABTestHubTest, TheAssigningRunReportsTheGroupOnceWithTheHubsEntries) {
    auto* hub = Hub();
    ASSERT_EQ(m_ABFactory->analytics.size(), 1u);
    const auto& events = m_ABFactory->analytics[0]->events;
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "AB_Colours");
    // The event's value is 1, not the group's index; the group travels as its name in the
    // "version" parameter.
    EXPECT_EQ(events[0].value, 1.0f);
    ASSERT_NE(events[0].param, nullptr);
    EXPECT_EQ(*events[0].param->Find("version"), AnalyticValue(std::string("neon")));
    EXPECT_EQ(*events[0].param->Find("count"), AnalyticValue(std::int64_t{1}));
    EXPECT_NE(events[0].param->Find("Dx"), nullptr);
    EXPECT_NE(events[0].param->Find("Dy"), nullptr);
    const auto& journal = m_Bindings;
    EXPECT_NE(std::find(journal.begin(), journal.end(), "analytics.SetUserProperty:AB_Version=neon"), journal.end());
    EXPECT_TRUE(Logged(Engine::LogSeverity::Message, "AB Test event:neon"));
    EXPECT_EQ(hub->ABTest()->GetValue("AB_Colours", -1), 2);
    // The version is stored beside the group under "Ver" plus the test's key.
    EXPECT_EQ(m_Store->GetInt("VerAB_Colours", -1), AdsOnConfig()->bundleVersion);
}

TEST_F(ABTestHubTest, TheNextRunKeepsTheGroupAndReportsNothing) {
    // The first run assigns the group and saves it; the second Hub() must then find it in storage
    // instead of drawing.
    Hub()->SaveData();
    NextRun();
    auto* hub = Hub();
    EXPECT_FALSE(hub->IsNewInstall());
    ASSERT_EQ(m_ABFactory->analytics.size(), 1u);
    EXPECT_TRUE(m_ABFactory->analytics[0]->events.empty());
    // The first run did set this property, so the check holds only if NextRun leaves none of that
    // run's lines in the journal.
    for (const auto& line : m_Bindings) EXPECT_EQ(line.find("AB_Version"), std::string::npos) << line;
    EXPECT_EQ(hub->ABTest()->GetValue("AB_Colours", -1), 2);
}

}  // namespace
}  // namespace hubtest
