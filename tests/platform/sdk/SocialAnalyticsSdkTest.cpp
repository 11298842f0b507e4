/*
 * Follows the social analytics SDK from Init to the event file. Start-up runs on a worker, or on a
 * stepped clock driven by Update, and its completion handlers are posted to MainThreadDispatcher,
 * which runs them when the main thread drains it. Events are refused until start-up has succeeded;
 * after that they are kept in memory and, if a data folder is set, appended as JSON lines. Tests
 * therefore go in the order Init, WaitForStartup, Drain, and only then look at handlers or log
 * events.
 */
#include <chrono>
#include <fstream>
#include <optional>
#include <thread>
#include <vector>

#include "support/SdkTestSupport.h"
#include "platform/datetime/DateTime.h"
#include "platform/dispatch/MainThreadDispatcher.h"
#include "platform/scene/ProcessState.h"
#include "platform/sdk/SocialAnalyticsSdk.h"
#include "support/TestSupport.h"

namespace {

using namespace std::chrono_literals;
using Engine::LogSeverity;
using Platform::MainThreadDispatcher;
using Platform::Sdk::AppEventParameters;
using Platform::Sdk::SocialAnalyticsSdk;

// Generous: only a broken start-up ever waits this long.
constexpr auto WAIT_CAP = 20s;

class SocialAnalyticsSdkTest : public testsupport::EngineTest {
protected:
    // What a completion handler saw when it ran. It counts calls instead of keeping a flag so that
    // a second delivery shows up.
    struct Completion {
        int calls = 0;
        bool onMainThread = false;
        bool initializedWhenCalled = false;
    };

    // The handler keeps a reference to c, so c must outlive its delivery. initializedWhenCalled
    // asks the fixture's own sdk; tests that start another instance leave it unchecked.
    SocialAnalyticsSdk::InitCallback Record(Completion& c) {
        return [this, &c] {
            ++c.calls;
            c.onMainThread = std::this_thread::get_id() == m_Main;
            c.initializedWhenCalled = sdk.IsInitialized();
        };
    }

    // Brings sdk to the state in which events are accepted. Init takes a null handler when nobody
    // needs the answer.
    void StartUp() {
        sdk.SetStartupDelay(0.0);
        sdk.Init(nullptr);
        ASSERT_TRUE(sdk.WaitForStartup(WAIT_CAP));
        d.Drain();
        ASSERT_TRUE(sdk.IsInitialized());
    }

    std::thread::id m_Main = std::this_thread::get_id();
    // One dispatcher serves the whole process, so handlers posted by any SDK instance land in the
    // same queue and count in Pending.
    MainThreadDispatcher& d = MainThreadDispatcher::Instance();
    SocialAnalyticsSdk sdk;
    sdktest::TempFolder m_Folder;
};

TEST_F(SocialAnalyticsSdkTest, CompletionCrossesToTheMainThreadAndRunsOnlyWhenItDrains) {
    Completion c;
    sdk.SetStartupDelay(0.05);
    sdk.Init(Record(c));
    EXPECT_EQ(c.calls, 0);

    ASSERT_TRUE(sdk.WaitForStartup(WAIT_CAP));
    // The state changes on the worker, ahead of the handler: between the end of start-up and the
    // drain the SDK is ready though nobody has been told.
    EXPECT_TRUE(sdk.IsInitialized()) << "the worker has finished the start-up";
    EXPECT_EQ(c.calls, 0) << "the handler waits for the main thread";
    EXPECT_EQ(d.Pending(), 1u);

    EXPECT_EQ(d.Drain(), 1u);
    EXPECT_EQ(c.calls, 1);
    EXPECT_TRUE(c.onMainThread);
    EXPECT_TRUE(c.initializedWhenCalled);
    EXPECT_EQ(d.Drain(), 0u) << "delivered once";
}

TEST_F(SocialAnalyticsSdkTest, HandlersGivenWhileStartingAllRunAndALaterInitAnswersAtOnce) {
    Completion first, second, later;
    // The delay keeps start-up running while the second Init arrives. Had it already ended, that
    // handler would run at once and the drain would find one entry, not two.
    sdk.SetStartupDelay(0.05);
    sdk.Init(Record(first));
    sdk.Init(Record(second));
    ASSERT_TRUE(sdk.WaitForStartup(WAIT_CAP));
    EXPECT_EQ(d.Drain(), 2u);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);

    sdk.Init(Record(later));  // on the main thread the dispatcher runs it at once
    EXPECT_EQ(later.calls, 1);
    EXPECT_TRUE(later.initializedWhenCalled);
}

TEST_F(SocialAnalyticsSdkTest, AFailedStartUpStillAnswersAndTheNextInitTriesAgain) {
    Completion failed, retried;
    sdk.SetStartupDelay(0.0);
    sdk.SetStartupSucceeds(false);
    sdk.Init(Record(failed));
    // True means that the start-up ended, not that it succeeded.
    ASSERT_TRUE(sdk.WaitForStartup(WAIT_CAP));
    d.Drain();
    EXPECT_EQ(failed.calls, 1);
    // The handler is given no result, so it has to ask IsInitialized to tell success from failure.
    EXPECT_FALSE(failed.initializedWhenCalled);
    EXPECT_FALSE(sdk.IsInitialized());

    sdk.SetStartupSucceeds(true);
    sdk.Init(Record(retried));
    ASSERT_TRUE(sdk.WaitForStartup(WAIT_CAP));
    d.Drain();
    EXPECT_EQ(retried.calls, 1);
    EXPECT_TRUE(retried.initializedWhenCalled);
    // The handler of the failed attempt was used up by it; the retry must not call it again.
    EXPECT_EQ(failed.calls, 1);
}

TEST_F(SocialAnalyticsSdkTest, AResetDuringStartUpStopsTheWorkerAndDropsItsHandlers) {
    Completion c;
    // A delay no test would wait out: the reset must cut it short.
    SocialAnalyticsSdk::Instance().SetStartupDelay(3600.0);
    // The process reset acts on the shared instance, so this test uses that one and not the
    // fixture's sdk.
    SocialAnalyticsSdk::Instance().Init(Record(c));
    Engine::ResetProcessState();
    // Draining after the reset shows that no completion was left in the queue, where it could run
    // in a later test.
    d.Drain();
    EXPECT_EQ(c.calls, 0);
    EXPECT_FALSE(SocialAnalyticsSdk::Instance().IsInitialized());
    EXPECT_FALSE(SocialAnalyticsSdk::Instance().WaitForStartup(0ms)) << "nothing is starting after a reset";
}

TEST_F(SocialAnalyticsSdkTest, OnASteppedClockTheStartUpEndsAtTheStepThatReachesItsDelayWhateverTheWallClock) {
    struct Case {
        double delay;
        int stepsBefore;  // steps of 1/60 s that leave the start-up waiting
    };
    // At 1/60 s a step, 0.25 s takes 15 steps, so 14 leave it waiting (14/60 is about 0.233), and
    // 1 s takes 60, so 59 do. With delay 0 Init itself must finish the start-up, without any
    // Update.
    for (const Case c : {Case{0.25, 14}, Case{0.0, 0}, Case{1.0, 59}}) {
        SCOPED_TRACE("delay " + std::to_string(c.delay));
        SocialAnalyticsSdk local;
        auto clock = std::make_shared<sdktest::StepClock>();
        // The clock is set before Init so that the start-up is timed by it from the beginning. The
        // test keeps a share in it to move the time on.
        local.SetClock(clock);
        local.SetStartupDelay(c.delay);
        Completion done;
        local.Init(Record(done));
        // More wall time than the delay: only the clock's steps may end the start-up.
        if (c.stepsBefore > 0) std::this_thread::sleep_for(std::chrono::duration<double>(c.delay + 0.15));
        for (int step = 0; step < c.stepsBefore; ++step) {
            clock->now += 1.0 / 60.0;
            local.Update();
        }
        if (c.stepsBefore > 0) {
            EXPECT_FALSE(local.IsInitialized()) << "one step short of the delay";
            EXPECT_EQ(d.Pending(), 0u);
            // The step that reaches the delay. The time is a sum of rounded steps, so the
            // comparison must not miss it by a rounding error.
            clock->now += 1.0 / 60.0;
            local.Update();
        }
        // Handed over before Update (or Init) returned: no waiting on the worker's timing.
        EXPECT_TRUE(local.IsInitialized());
        EXPECT_EQ(d.Pending(), 1u);
        d.Drain();
        EXPECT_EQ(done.calls, 1);
        EXPECT_TRUE(done.onMainThread);
    }
}

TEST_F(SocialAnalyticsSdkTest, AppEventsAreWrittenAsJsonLinesInOrderWithParametersInInsertionOrder) {
    StartUp();
    sdk.SetDataFolder(m_Folder.Path());
    sdk.ActivateApp();
    AppEventParameters params;
    params.Set("level", 12).Set("count", 3).Set("Dx", 2).Set("Dy", 5).Set("version", "B");
    sdk.LogAppEvent("play_level", 12.0f, params);
    sdk.LogAppEvent("replay_level");
    // This value is checked as text further down: the float must be written as 0.1, not with the
    // digits it gains as a double.
    sdk.LogAppEvent("show_full_ad", 0.1f, {{"count", std::int64_t{50}}});

    const auto file = m_Folder.Path() / "analytics" / "social.jsonl";
    ASSERT_EQ(sdk.EventsFile(), file);
    const auto lines = sdktest::ReadJsonLines(file);
    ASSERT_EQ(lines.size(), 4u);
    std::vector<std::string> names;
    for (const auto& line : lines) {
        EXPECT_EQ(sdktest::Keys(line),
                  (std::vector<std::string>{"time", "event", "valueToSum", "parameters"}));
        EXPECT_TRUE(line["time"].is_string());
        names.push_back(line["event"]);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"fb_mobile_activate_app", "play_level", "replay_level",
                                               "show_full_ad"}));
    EXPECT_EQ(sdktest::Keys(lines[1]["parameters"]),
              (std::vector<std::string>{"level", "count", "Dx", "Dy", "version"}));
    EXPECT_EQ(lines[1]["parameters"].dump(), R"({"level":12,"count":3,"Dx":2,"Dy":5,"version":"B"})");
    EXPECT_EQ(lines[1]["valueToSum"], 12);
    // An event logged without a value has null here and an empty parameter object, so each line
    // keeps the same four keys.
    EXPECT_TRUE(lines[2]["valueToSum"].is_null());
    EXPECT_TRUE(lines[2]["parameters"].empty());
    EXPECT_EQ(lines[3]["valueToSum"].dump(), "0.1");

    ASSERT_EQ(sdk.LoggedEvents().size(), 4u);
    EXPECT_EQ(sdk.LoggedEvents()[1], (Platform::Sdk::AppEventRecord{"play_level", 12.0f, params}));
}

TEST_F(SocialAnalyticsSdkTest, EventLinesAreStampedByTheProcessDateClock) {
    using Platform::DateTime;
    // A destructor clears the test clock even when an ASSERT leaves the test early. Otherwise
    // later tests would run at a fixed time.
    struct Restore {
        ~Restore() { DateTime::SetUtcClock(nullptr); }
    } restore;
    // The parts go down to whole seconds, so the 123 ms that the stamp must show are added
    // afterwards.
    const DateTime at = DateTime::FromParts(2024, 5, 1, 12, 0, 0, Platform::DateTimeKind::Utc)->AddSeconds(0.123);
    DateTime::SetUtcClock([at] { return at; });
    StartUp();
    sdk.SetDataFolder(m_Folder.Path());
    sdk.LogAppEvent("play_level", 1.0f);
    const auto lines = sdktest::ReadJsonLines(m_Folder.Path() / "analytics" / "social.jsonl");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["time"], "2024-05-01T12:00:00.123Z");
}

TEST_F(SocialAnalyticsSdkTest, EventsBeforeTheStartUpAreRefusedAndNotWritten) {
    // With the folder set, the missing file at the end can only mean that the events were refused.
    sdk.SetDataFolder(m_Folder.Path());
    sdk.LogAppEvent("play_level", 1.0f);
    sdk.ActivateApp();
    EXPECT_TRUE(Logged(LogSeverity::Error, "play_level dropped"));
    EXPECT_TRUE(Logged(LogSeverity::Error, "ActivateApp before the SDK is initialised"));
    EXPECT_TRUE(sdk.LoggedEvents().empty());
    EXPECT_FALSE(std::filesystem::exists(m_Folder.Path() / "analytics" / "social.jsonl"));
}

TEST_F(SocialAnalyticsSdkTest, AFolderThatCannotBeWrittenIsLoggedOnceAndNeverThrows) {
    StartUp();
    // A plain file where the analytics folder should be.
    std::ofstream(m_Folder.Path() / "analytics") << "not a folder";
    sdk.SetDataFolder(m_Folder.Path());
    // The first failure is logged and the second stays silent, so a full disk or a blocked folder
    // does not flood the log.
    EXPECT_NO_THROW(sdk.LogAppEvent("a"));
    EXPECT_NO_THROW(sdk.LogAppEvent("b"));
    int errors = 0;
    for (const auto& line : m_Log->Lines())
        if (line.severity == LogSeverity::Error && line.text.find("event not kept") != std::string::npos)
            ++errors;
    EXPECT_EQ(errors, 1) << "one error for a run of failures";
    EXPECT_EQ(sdk.LoggedEvents().size(), 2u) << "the events still count as logged";

    // With the obstacle gone, the next event creates the folder and ends the run of failures.
    // Events a and b are not written later, so the file holds c alone.
    std::filesystem::remove(m_Folder.Path() / "analytics");
    sdk.LogAppEvent("c");
    EXPECT_TRUE(Logged(LogSeverity::Message, "is written again"));
    const auto lines = sdktest::ReadJsonLines(m_Folder.Path() / "analytics" / "social.jsonl");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["event"], "c");
}

TEST_F(SocialAnalyticsSdkTest, WithoutADataFolderNothingIsWrittenAndThatIsSaidOnce) {
    StartUp();
    sdk.LogAppEvent("a");
    sdk.LogAppEvent("b");
    int warnings = 0;
    for (const auto& line : m_Log->Lines())
        if (line.severity == LogSeverity::Warning && line.text.find("no data folder") != std::string::npos)
            ++warnings;
    EXPECT_EQ(warnings, 1);
    // No folder means no path at all, so callers must test the optional before using it.
    EXPECT_FALSE(sdk.EventsFile().has_value());
    EXPECT_EQ(sdk.LoggedEvents().size(), 2u);
}

}  // namespace
