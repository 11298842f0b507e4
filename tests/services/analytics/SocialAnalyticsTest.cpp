// The social analytics module and the social SDK start-up: events held until the SDK is up and
// then sent in order, what reaches the SDK and its events file, and the start-up's states.

#include <chrono>
#include <thread>

#include "AnalyticsTestSupport.h"
#include "platform/dispatch/MainThreadDispatcher.h"
#include "support/SdkTestSupport.h"
#include "platform/sdk/SocialAnalyticsSdk.h"
#include "services/analytics/FBAnalyticEvent.h"
#include "services/analytics/SetUpFacebookModule.h"

namespace analyticstest {
namespace {

using namespace std::chrono_literals;
using Engine::LogSeverity;
using Platform::MainThreadDispatcher;
using Platform::Sdk::AppEventParameters;
using Platform::Sdk::AppEventValue;
using Platform::Sdk::SocialAnalyticsSdk;
using ZEQ::AnalyticParams;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Generous: only a broken start-up ever waits this long.
constexpr auto WAIT_CAP = 20s;

// The SDK and the dispatcher are single instances shared by the whole process, while fb and setUp
// are new for each test. An event therefore passes from fb to the shared SDK, and the answer of a
// start passes from the SDK's worker through the dispatcher to setUp.
class SocialAnalyticsTest : public AnalyticsModuleTest {
protected:
    void SetUp() override {
        AnalyticsModuleTest::SetUp();
        // The folder is set before a test can start the SDK, so its events file lands in this
        // test's own temporary folder.
        sdk.SetDataFolder(m_Folder.Path());
    }
    // Starts the SDK through the module and lets the completion reach the main thread.
    void StartSdk() {
        // Even without a delay the start finishes on a worker, so the order is fixed: start, wait
        // for the worker, then drain. Without the drain the module's state would stay
        // Initializing.
        sdk.SetStartupDelay(0.0);
        setUp.Init(nullptr);
        ASSERT_TRUE(sdk.WaitForStartup(WAIT_CAP));
        dispatcher.Drain();
        ASSERT_TRUE(sdk.IsInitialized());
    }
    // Names in the order the SDK took them, without the activation event, which a start adds by
    // itself and which would shift the lists the tests compare.
    std::vector<std::string> LoggedNames() const {
        std::vector<std::string> names;
        for (const auto& record : sdk.LoggedEvents())
            if (record.name != SocialAnalyticsSdk::ACTIVATE_APP_EVENT) names.push_back(record.name);
        return names;
    }

    sdktest::TempFolder m_Folder;
    SocialAnalyticsSdk& sdk = SocialAnalyticsSdk::Instance();
    MainThreadDispatcher& dispatcher = MainThreadDispatcher::Instance();
    ZEQ::FBAnalyticEvent fb;
    ZEQ::SetUpFacebookModule setUp;
};

TEST_F(SocialAnalyticsTest, HeldEventsGoOutInOrderOnceTheSdkHasStartedOnItsWorker) {
    const struct {
        const char* name;
        float value;
        int level;
    } sends[] = {{"play_level", 3.0f, 3}, {"replay_level", 1.0f, 3}, {"game_over", 2.5f, 4}};
    // Nothing is started yet, so each event is held and logged as failed. The values and levels
    // differ between events, so a swapped order or mixed-up parameters would show.
    for (const auto& s : sends) fb.PushEvent(s.name, s.value, std::make_shared<AnalyticParams>(AnalyticParams{{"level", s.level}}));
    ASSERT_EQ(fb.CachedEvents().size(), std::size(sends));
    EXPECT_TRUE(sdk.LoggedEvents().empty());
    for (const auto& s : sends) EXPECT_TRUE(Logged(LogSeverity::Message, std::string("Push Facebook Event Failed: ") + s.name));

    std::vector<bool> answers;
    // The thread is noted inside the callback, since afterwards nothing would tell whether the
    // worker or the main thread had run it.
    std::vector<bool> onMainThread;
    const auto mainThread = std::this_thread::get_id();
    sdk.SetStartupDelay(0.05);
    // The callback releases the held events itself, so the one Drain below covers the whole path:
    // state change, answer and sending.
    setUp.Init([&](bool isReady) {
        answers.push_back(isReady);
        onMainThread.push_back(std::this_thread::get_id() == mainThread);
        fb.PushCachedEvents();  // what the hub does on the start-up event
    });
    EXPECT_EQ(setUp.GetState(), ZEQ::SdkState::Initializing);

    ASSERT_TRUE(sdk.WaitForStartup(WAIT_CAP));
    // The worker has finished, but nothing of the module's runs until the main thread drains.
    EXPECT_TRUE(sdk.IsInitialized());
    // The SDK and the module differ here on purpose: the SDK is up as soon as its worker is done,
    // while the module changes its state only on the main thread, so its state needs no locking
    // against the worker.
    EXPECT_EQ(setUp.GetState(), ZEQ::SdkState::Initializing);
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(fb.CachedEvents().size(), std::size(sends));

    dispatcher.Drain();
    EXPECT_EQ(setUp.GetState(), ZEQ::SdkState::Initialized);
    EXPECT_TRUE(setUp.IsReady());
    EXPECT_THAT(answers, ElementsAre(true));
    EXPECT_THAT(onMainThread, ElementsAre(true));
    EXPECT_TRUE(Logged(LogSeverity::Message, "Facebook init done"));
    EXPECT_THAT(TextsStarting("Push Facebook CachedEvents: "), ElementsAre("Push Facebook CachedEvents: " + std::to_string(std::size(sends))));
    EXPECT_TRUE(fb.CachedEvents().empty());

    // Three sent events plus the activation make four records. The activation is at index 0, so
    // event i is found at i + 1, here and in the file.
    ASSERT_EQ(sdk.LoggedEvents().size(), std::size(sends) + 1);
    EXPECT_EQ(sdk.LoggedEvents()[0].name, SocialAnalyticsSdk::ACTIVATE_APP_EVENT) << "activation precedes the release";
    for (std::size_t i = 0; i < std::size(sends); ++i) {
        SCOPED_TRACE(i);
        const auto& record = sdk.LoggedEvents()[i + 1];
        EXPECT_EQ(record.name, sends[i].name);
        EXPECT_EQ(record.valueToSum, sends[i].value);
        EXPECT_EQ(record.parameters, AppEventParameters({{"level", std::int64_t{sends[i].level}}}));
    }

    // The same events, as JSON lines in the SDK's file.
    const auto lines = sdktest::ReadJsonLines(*sdk.EventsFile());
    ASSERT_EQ(lines.size(), std::size(sends) + 1);
    for (std::size_t i = 0; i < std::size(sends); ++i) {
        SCOPED_TRACE(i);
        const auto& line = lines[i + 1];
        EXPECT_EQ(line["event"], sends[i].name);
        // JSON numbers are read as double, so the float is widened before comparing; 3, 1 and 2.5
        // are exact in both types.
        EXPECT_EQ(line["valueToSum"].get<double>(), static_cast<double>(sends[i].value));
        EXPECT_EQ(line["parameters"], nlohmann::ordered_json({{"level", sends[i].level}}));
    }

    // Released once: a second call finds nothing held.
    fb.PushCachedEvents();
    EXPECT_EQ(sdk.LoggedEvents().size(), std::size(sends) + 1);
}

TEST_F(SocialAnalyticsTest, AnEventRaisedWhileHeldOnesWaitGoesOutAfterThem) {
    // The SDK may be up before the hub has released what was held; the order must still hold.
    const std::vector<std::string> held = {"play_level", "play_level_first_time", "replay_level"};
    for (const auto& name : held) fb.PushEvent(name, 1.0f, nullptr);
    sdk.SetStartupDelay(0.0);
    // No callback is given and the dispatcher is not drained, which leaves the gap the test needs:
    // the SDK reports itself up while three events are still held.
    setUp.Init(nullptr);
    ASSERT_TRUE(sdk.WaitForStartup(WAIT_CAP));
    ASSERT_TRUE(sdk.IsInitialized());
    ASSERT_EQ(fb.CachedEvents().size(), held.size()) << "not released yet";

    // The first push finds the SDK up and older events waiting, so it must send those before its
    // own. Sending directly would put "show_full_ad" ahead of "play_level".
    fb.PushEvent("show_full_ad", 1.0f, nullptr);
    fb.PushEvent("inter_50", 1.0f, nullptr);
    std::vector<std::string> expected = held;
    expected.push_back("show_full_ad");
    expected.push_back("inter_50");
    EXPECT_THAT(LoggedNames(), ElementsAreArray(expected));
    EXPECT_TRUE(fb.CachedEvents().empty());

    // The hub's release that follows sends nothing twice.
    dispatcher.Drain();
    fb.PushCachedEvents();
    EXPECT_THAT(LoggedNames(), ElementsAreArray(expected));
    const auto lines = sdktest::ReadJsonLines(*sdk.EventsFile());
    std::vector<std::string> written;
    for (const auto& line : lines)
        if (line["event"] != SocialAnalyticsSdk::ACTIVATE_APP_EVENT) written.push_back(line["event"]);
    EXPECT_THAT(written, ElementsAreArray(expected));
}

TEST_F(SocialAnalyticsTest, HeldEventsKeepTheCallersMapAndItsLaterEntries) {
    auto param = std::make_shared<AnalyticParams>(AnalyticParams{{"level", 7}});
    fb.PushEvent("game_over", 7.0f, param);
    ASSERT_EQ(fb.CachedEvents().size(), 1u);
    EXPECT_EQ(fb.CachedEvents()[0].param, param) << "the same map, not a copy";
    // The entry is added after the push but before the release. It arrives at the SDK only because
    // the parameters are converted when the event is sent, not when it is held.
    param->Set("move", 12);
    StartSdk();
    fb.PushCachedEvents();
    ASSERT_EQ(LoggedNames().size(), 1u);
    EXPECT_EQ(sdk.LoggedEvents().back().parameters,
              AppEventParameters({{"level", std::int64_t{7}}, {"move", std::int64_t{12}}}));
}

TEST_F(SocialAnalyticsTest, ParametersReachTheSdkInTheOrderTheyWereSet) {
    StartSdk();
    // The keys are deliberately not in alphabetical order, so a sorted container anywhere on the
    // way would fail the test. The float 0.1f must be written as 0.1, not as the longer digits it
    // gets when widened to double.
    const struct {
        const char* event;
        AnalyticParams param;
        const char* json;
    } cases[] = {
        {"a", AnalyticParams{{"zeta", 1}, {"alpha", "x"}, {"mid", 0.1f}}, R"({"zeta":1,"alpha":"x","mid":0.1})"},
        {"b", AnalyticParams{{"level", 4}, {"count", 2}, {"Dx", 1}, {"Dy", 3}}, R"({"level":4,"count":2,"Dx":1,"Dy":3})"},
        {"c", AnalyticParams{{"version", "night"}, {"b", 2.5f}, {"a", -3}}, R"({"version":"night","b":2.5,"a":-3})"},
        {"d", AnalyticParams{}, R"({})"},
    };
    for (const auto& c : cases) fb.PushEvent(c.event, 1.0f, std::make_shared<AnalyticParams>(c.param));
    fb.PushEvent("e", 1.0f, nullptr);

    // The file is compared as text through dump, because comparing parsed objects by key could
    // hide a changed order. ReadJsonLines has to keep the order for this to work.
    const auto lines = sdktest::ReadJsonLines(*sdk.EventsFile());
    ASSERT_EQ(lines.size(), std::size(cases) + 2);  // the activation first, the event without a map last
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].event);
        const auto& record = sdk.LoggedEvents()[i + 1];
        // The sizes are asserted first, since the loop below reads both lists by the same index.
        ASSERT_EQ(record.parameters.Size(), cases[i].param.Size());
        for (std::size_t k = 0; k < cases[i].param.Size(); ++k)
            EXPECT_EQ(record.parameters.Pairs()[k].first, cases[i].param.Pairs()[k].first);
        EXPECT_EQ(lines[i + 1]["parameters"].dump(), cases[i].json);
    }
    EXPECT_EQ(lines.back()["event"], "e");
    EXPECT_EQ(lines.back()["parameters"].dump(), "{}");
}

TEST_F(SocialAnalyticsTest, TheLogLineGivesTheValueInItsShortestForm) {
    StartSdk();
    // Shortest means the fewest characters that still give the same float: 1e+07 has 5 against 8
    // for 10000000. 123456.7 needs seven digits, so a format with the usual six would print
    // 123457.
    const struct {
        float value;
        const char* text;
    } cases[] = {{1.0f, "1"}, {3.0f, "3"}, {0.5f, "0.5"}, {0.1f, "0.1"}, {12.25f, "12.25"},
                 {-2.0f, "-2"}, {0.0f, "0"}, {1e7f, "1e+07"}, {123456.7f, "123456.7"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The log is cleared for each value, so exactly one matching line can be expected.
        m_Log->Clear();
        fb.PushEvent("play_level", c.value, nullptr);
        EXPECT_THAT(TextsStarting("Push Facebook Event: "), ElementsAre(std::string("Push Facebook Event: play_level, ") + c.text));
        EXPECT_EQ(sdk.LoggedEvents().back().valueToSum, c.value) << "the value is sent as it is";
    }
}

TEST_F(SocialAnalyticsTest, ReleasingWhileTheSdkIsDownKeepsTheHeldEvents) {
    fb.PushEvent("play_level", 1.0f, nullptr);
    fb.PushEvent("replay_level", 1.0f, nullptr);
    // The release has to check the SDK before emptying the list; otherwise both events would be
    // lost. It does not log a release either, as nothing went out.
    fb.PushCachedEvents();
    EXPECT_EQ(fb.CachedEvents().size(), 2u);
    EXPECT_TRUE(TextsStarting("Push Facebook CachedEvents: ").empty());
    EXPECT_TRUE(sdk.LoggedEvents().empty());
}

TEST_F(SocialAnalyticsTest, UserPropertiesAreNotTheSocialSdksBusiness) {
    StartSdk();
    // The start has already logged its activation, so the test compares with the count from here
    // and not with zero.
    const auto before = sdk.LoggedEvents().size();
    fb.SetUserProperty("AB_Version", "night");
    fb.Init();
    EXPECT_EQ(sdk.LoggedEvents().size(), before);
    EXPECT_TRUE(fb.CachedEvents().empty());
}

TEST_F(SocialAnalyticsTest, AFailedStartGoesBackToNotInitAndMayBeTriedAgain) {
    fb.PushEvent("play_level", 1.0f, nullptr);
    std::vector<bool> answers;
    // The outcome is chosen before Init. A failed start still takes the way over the worker and
    // the dispatcher, so the wait and the drain are needed as in a successful one.
    sdk.SetStartupSucceeds(false);
    sdk.SetStartupDelay(0.0);
    setUp.Init([&](bool isReady) { answers.push_back(isReady); });
    ASSERT_TRUE(sdk.WaitForStartup(WAIT_CAP));
    dispatcher.Drain();
    EXPECT_THAT(answers, ElementsAre(false));
    EXPECT_EQ(setUp.GetState(), ZEQ::SdkState::NotInit) << "never FailInit";
    EXPECT_FALSE(setUp.IsReady());
    EXPECT_TRUE(Logged(LogSeverity::Error, "Facebook init fail"));
    // The held event outlives the failed start and a release attempted after it, which is what
    // lets the second start deliver it.
    fb.PushCachedEvents();
    EXPECT_EQ(fb.CachedEvents().size(), 1u);

    sdk.SetStartupSucceeds(true);
    // Accepted because the state went back to NotInit; Init refuses only while starting or once
    // started. The answers then read false, true: one per attempt.
    setUp.Init([&](bool isReady) { answers.push_back(isReady); });
    ASSERT_TRUE(sdk.WaitForStartup(WAIT_CAP));
    dispatcher.Drain();
    EXPECT_THAT(answers, ElementsAre(false, true));
    EXPECT_EQ(setUp.GetState(), ZEQ::SdkState::Initialized);
    fb.PushCachedEvents();
    EXPECT_THAT(LoggedNames(), ElementsAre("play_level"));
}

TEST_F(SocialAnalyticsTest, InitWhileStartingOrStartedIsRefusedWithoutAnAnswer) {
    int calls = 0;
    sdk.SetStartupDelay(0.05);
    setUp.Init([&](bool) { ++calls; });
    // A refused callback would add 100, so a count of exactly 1 proves both that the first was
    // called once and that no refused one was called.
    setUp.Init([&](bool) { calls += 100; });
    EXPECT_TRUE(Logged(LogSeverity::Error, "Call Init Facebook while initializing"));
    ASSERT_TRUE(sdk.WaitForStartup(WAIT_CAP));
    dispatcher.Drain();
    EXPECT_EQ(calls, 1);

    // Refused for another reason than before: the module is Initialized now, and the log line
    // differs accordingly.
    setUp.Init([&](bool) { calls += 100; });
    dispatcher.Drain();
    EXPECT_TRUE(Logged(LogSeverity::Error, "Call Init Facebook but initialized"));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(setUp.GetState(), ZEQ::SdkState::Initialized);
}

TEST_F(SocialAnalyticsTest, AnSdkAlreadyUpIsTakenAtOnce) {
    sdk.SetStartupDelay(0.0);
    // Started directly, past the module, so setUp knows nothing of it and is still free to take
    // its own Init.
    sdk.Init(nullptr);
    ASSERT_TRUE(sdk.WaitForStartup(WAIT_CAP));
    dispatcher.Drain();

    std::vector<bool> answers;
    // No wait and no drain follow, so the answer must have come inside this call.
    setUp.Init([&](bool isReady) { answers.push_back(isReady); });
    EXPECT_THAT(answers, ElementsAre(true)) << "on the main thread the dispatcher runs it at once";
    EXPECT_EQ(setUp.GetState(), ZEQ::SdkState::Initialized);
    EXPECT_TRUE(Logged(LogSeverity::Message, "Facebook init done"));
    // One record in all: taking over a running SDK must not leave a second activation.
    ASSERT_EQ(sdk.LoggedEvents().size(), 1u);
    EXPECT_EQ(sdk.LoggedEvents()[0].name, SocialAnalyticsSdk::ACTIVATE_APP_EVENT);
}

TEST_F(SocialAnalyticsTest, ACompletionAfterTheModuleIsGoneTouchesNothing) {
    int calls = 0;
    {
        ZEQ::SetUpFacebookModule gone;
        sdk.SetStartupDelay(0.0);
        // The start completes while the module lives, but the completion is still queued when the
        // scope ends. The drain then runs it after the destructor, so it has to notice that its
        // module is gone; the counter lives outside the scope and can be checked.
        gone.Init([&](bool) { ++calls; });
        ASSERT_TRUE(sdk.WaitForStartup(WAIT_CAP));
    }
    dispatcher.Drain();
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(Logged(LogSeverity::Message, "Facebook init done"));
}

}  // namespace
}  // namespace analyticstest
