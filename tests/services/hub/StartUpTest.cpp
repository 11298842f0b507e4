// The hub inside a dispatcher scene: start-up events held until the start step, the one-second
// tick on real time, the server-time callback, the per-frame drain of the main-thread
// dispatcher, and the hub as the consent gate's configuration source.

#include <gmock/gmock.h>

#include <thread>

#include "support/HubFixture.h"
#include "framework/Controllers.h"
#include "platform/dispatch/MainThreadDispatcher.h"
#include "platform/scene/Time.h"
#include "support/Cases.h"

namespace hubtest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ZEQ::ServicesController;

class StartUpTest : public HubTest {};

struct QueueCase {
    const char* name;
    bool socialAnswersAtOnce;  // during the services' start, else when the test fires it
    bool fireBeforeStart;      // fired between the wake-up and the first frame
    Journal atStart;           // raised by the start step, in order
    Journal afterFire;         // raised when the social SDK answers after the start step
};
using testsupport::PrintTo;


class StartUpQueueTest : public HubTest, public ::testing::WithParamInterface<QueueCase> {};

// Scene wakes the hub and starts its services, and the first frame runs the start step. Events
// raised in between must be held back, then come out in the order in which they arose.
TEST_P(StartUpQueueTest, StartUpEventsWaitForTheStartStepAndKeepTheirOrder) {
    const QueueCase& c = GetParam();
    // The switch is set through the factory callback because the services start inside Scene;
    // setting it afterwards would be too late.
    ServicesController* hub =
        Scene(AdsOnConfig(), {}, [&](RecordingFactory& f) { f.socialAnswersAtOnce = c.socialAnswersAtOnce; });
    if (c.fireBeforeStart) m_Factory->socialSdk->Fire(true);
    EXPECT_THAT(ServiceEvents(), IsEmpty()) << "nothing is raised before the start step";
    EXPECT_TRUE(hub->IsInitializing());

    Frames(1);
    EXPECT_THAT(ServiceEvents(), ElementsAreArray(c.atStart));
    EXPECT_FALSE(hub->IsInitializing());
    // The sender is held as a ServicesController pointer, so As gives a pointer to that pointer,
    // and null would mean that another type was stored.
    const auto* sender = ZEQ::EventParam::As<ServicesController*>(m_Listener->lastParam.sender);
    ASSERT_NE(sender, nullptr);
    EXPECT_EQ(*sender, hub) << "the hub is the sender of start-up events";
    // Drops the events seen so far, so that the last check compares only what comes after the
    // start step.
    Take();

    // In the other two cases the SDK has already answered and nothing more may be raised. The
    // answer here is false, yet the event is still expected.
    if (!c.socialAnswersAtOnce && !c.fireBeforeStart) m_Factory->socialSdk->Fire(false);
    EXPECT_THAT(ServiceEvents(), ElementsAreArray(c.afterFire)) << "after the start step they go at once";
}

// The first two cases differ in order because the queue follows time. An answer during the
// services' start comes before the ads are done; one fired after Scene returns comes behind them.
INSTANTIATE_TEST_SUITE_P(
    Answers, StartUpQueueTest,
    ::testing::Values(QueueCase{"answered during the start of the services", true, false,
                                {"Service.FACEBOOK_LOADED", "Service.INIT_AD_DONE"}, {}},
                      QueueCase{"answered after the wake-up, before the start step", false, true,
                                {"Service.INIT_AD_DONE", "Service.FACEBOOK_LOADED"}, {}},
                      QueueCase{"answered after the start step", false, false, {"Service.INIT_AD_DONE"},
                                {"Service.FACEBOOK_LOADED"}}));

TEST_F(StartUpTest, TheSocialSdkAnswerReleasesHeldAnalyticsEvents) {
    Scene();
    Frames(1);
    ASSERT_EQ(m_Factory->analytics.size(), 1u);
    EXPECT_THAT(m_Bindings, ::testing::Contains("analytics.PushCachedEvents"));
}

TEST_F(StartUpTest, TheOneSecondTickRunsOnRealTimeAlsoAtTimeScaleZero) {
    // Set before the scene exists, so that no frame runs at normal speed and the game's time can
    // be expected to be exactly 0.
    Engine::Time::SetTimeScale(0.0f);
    ServicesController* hub = Scene();
    auto ticks = [&] {
        std::size_t n = 0;
        // The events are never taken in this test, so the count is the total since the scene
        // began.
        for (const auto& e : ServiceEvents()) n += e == "Service.COUNT_ONE_SEC" ? 1 : 0;
        return n;
    };
    // Frames of a quarter second: the tick comes at 1, 2 and 3 seconds of real time.
    const std::size_t expected[] = {0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3};
    // A quarter is exact in binary, so four frames add up to exactly 1 second and the first tick
    // falls on the fourth frame without a rounding error.
    for (std::size_t frame = 0; frame < std::size(expected); ++frame) {
        Frames(1, 0.25);
        EXPECT_EQ(ticks(), expected[frame]) << "after " << (frame + 1) * 0.25 << " s";
    }
    EXPECT_EQ(Engine::Time::SinceStart(), 0.0) << "the game's own time stood still";
    EXPECT_EQ(*ZEQ::EventParam::As<ServicesController*>(m_Listener->lastParam.sender), hub);
}

struct TimeCase {
    const char* name;
    bool result;
    bool damagedStoredTime;
    bool raised;
};


class ServerTimeTest : public HubTest, public ::testing::WithParamInterface<TimeCase> {};

TEST_P(ServerTimeTest, ASuccessfulServerTimeUpdatesRetentionThenAnnouncesIt) {
    const TimeCase& c = GetParam();
    // The damaged values must be in the store before the hub is built, so that it finds them from
    // its start.
    if (c.damagedStoredTime) {
        m_Store->SetString(ZEQ::RetentionModule::FIRST_TIME_KEY, "not ticks");
        m_Store->SetString(ZEQ::RetentionModule::LAST_TIME_KEY, "not ticks");
    }
    Scene();
    Frames(1);
    // Removes the start-up events, so that the checks below see only what the server-time answer
    // raises.
    Take();
    ASSERT_TRUE(m_Factory->timeServer->AutoCallback());
    EXPECT_EQ(m_Factory->timeServer->AutoDelay(), 60.0f);

    // The test plays the time server by calling the function the hub handed to it.
    m_Factory->timeServer->AutoCallback()(c.result);
    if (c.raised) {
        EXPECT_THAT(ServiceEvents(), ElementsAre("Service.UPDATE_TIME_SERVER"));
        EXPECT_FALSE(m_Listener->lastParam.sender.has_value()) << "raised without a sender";
        // The default of -1 tells a missing key from a stored count. The damaged case must reach 1
        // as well, so unreadable times are treated like a first day.
        EXPECT_EQ(m_Store->GetInt(ZEQ::RetentionModule::COUNT_DATE_KEY, -1), 1);
    } else {
        EXPECT_THAT(ServiceEvents(), IsEmpty());
        EXPECT_FALSE(m_Store->HasKey(ZEQ::RetentionModule::COUNT_DATE_KEY));
    }
}

INSTANTIATE_TEST_SUITE_P(Results, ServerTimeTest,
                         ::testing::Values(TimeCase{"success", true, false, true},
                                           TimeCase{"failure", false, false, false},
                                           TimeCase{"success with a damaged stored time", true, true, true}));

TEST_F(StartUpTest, WorkPostedFromAnotherThreadRunsAtTheHubsNextFrame) {
    Scene();
    Frames(1);
    Journal ran;
    // Joining before the checks means the post has finished and no other thread can touch the
    // list. It is still empty because posting only queues the work.
    std::thread worker([&] { Platform::MainThreadDispatcher::Instance().Post([&] { ran.push_back("posted"); }); });
    worker.join();
    EXPECT_THAT(ran, IsEmpty());
    Frames(1);
    EXPECT_THAT(ran, ElementsAre("posted"));
}

TEST_F(StartUpTest, TheHubIsRegisteredAndHandsItsConfigurationToTheConsentGate) {
    auto config = AdsOnConfig();
    fwtest::TestGate* gate = nullptr;
    // The callback makes the gate while the scene is being built. It answers at once, so the
    // services are already started when Scene returns, without a single frame.
    ServicesController* hub = Scene(config, [&](Engine::GameObject*) {
        gate = Make("Gate")->AddComponent<fwtest::TestGate>();
        gate->answerAtOnce = true;
    });
    EXPECT_EQ(Controllers::Get<ServicesController>(), hub);
    EXPECT_EQ(Controllers::Get<ZEQ::IServicesConfigSource>(), hub);
    ASSERT_EQ(gate->requests, 1);
    // Compares addresses: the gate must get the very same configuration object, not an equal copy.
    EXPECT_EQ(gate->received.get(), config.get());
    EXPECT_TRUE(hub->IsInitAllServices()) << "the services start once the gate is passed";
}

}  // namespace
}  // namespace hubtest
