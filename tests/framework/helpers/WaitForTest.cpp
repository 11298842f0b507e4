// Cached wait objects and the delayed-callback routine, stepped on the manual clock.

#include <gmock/gmock.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "HelpersFixture.h"
#include "framework/helpers/WaitFor.h"
#include "platform/scene/Time.h"
#include "platform/scene/World.h"

namespace helperstest {
namespace {

// Counts its fixed steps, so a routine can tell whether one ran.
class Host : public Engine::Component {
public:
    int fixedSteps = 0;

protected:
    void FixedUpdate() override { ++fixedSteps; }
};

class WaitForTest : public HelpersTest {
protected:
    void SetUp() override {
        HelpersTest::SetUp();
        Engine::Time::SetFixedDeltaTime(1000.0f);  // no fixed steps unless a test asks
        m_Object = Engine::World::Instance().CreateObject("Host");
        m_Host = m_Object->AddComponent<Host>();
    }
    // Quarter-second frames: exact in binary, so elapsed time compares exactly.
    void Quarter(int n = 1) { Frames(n, 0.25); }

    Engine::GameObject* m_Object = nullptr;
    Host* m_Host = nullptr;
    std::vector<std::string> m_Journal;
};

TEST_F(WaitForTest, SecondsGivesOneCachedObjectPerValue) {
    const Engine::WaitSeconds& half = WaitFor::Seconds(0.5f);
    EXPECT_EQ(&WaitFor::Seconds(0.5f), &half);
    EXPECT_NE(&WaitFor::Seconds(0.75f), &half);
    EXPECT_EQ(half.seconds, 0.5f);
    EXPECT_EQ(WaitFor::Seconds(0.75f).seconds, 0.75f);
}

// NaN is not equal to itself, so as a cache key it could not be found again; it is turned into 0
// and shares that entry.
TEST_F(WaitForTest, SecondsOfNaNIsTheZeroWait) {
    const Engine::WaitSeconds& nan = WaitFor::Seconds(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(nan.seconds, 0.0f);
    EXPECT_EQ(&nan, &WaitFor::Seconds(0.0f));
}

// Three frames give 0.75 s and are not enough; the fourth reaches exactly 1 s and runs the
// callback. The routine then ends, so another full second does not run it again.
TEST_F(WaitForTest, TheCallbackRunsOnceTheScaledTimeHasPassed) {
    int calls = 0;
    const auto id = m_Host->StartRoutine(WaitFor::Seconds(1.0f, [&] { ++calls; }));
    Quarter(3);
    EXPECT_EQ(calls, 0);
    Quarter();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(m_Host->IsRoutineRunning(id));
    Quarter(4);
    EXPECT_EQ(calls, 1);
}

// Eight frames at scale 0 add nothing to the wait, so it still needs two quarter-second frames to
// reach 0.5 once time runs again.
TEST_F(WaitForTest, TheCallbackWaitsWhileTimeIsFrozen) {
    int calls = 0;
    m_Host->StartRoutine(WaitFor::Seconds(0.5f, [&] { ++calls; }));
    Engine::Time::SetTimeScale(0.0f);
    Quarter(8);
    EXPECT_EQ(calls, 0);
    Engine::Time::SetTimeScale(1.0f);
    Quarter(1);
    EXPECT_EQ(calls, 0);
    Quarter(1);
    EXPECT_EQ(calls, 1);
}

// Calling an empty std::function throws std::bad_function_call, so the routine must test it first
// and still finish normally.
TEST_F(WaitForTest, AnEmptyCallbackIsSkipped) {
    const auto id = m_Host->StartRoutine(WaitFor::Seconds(0.25f, std::function<void()>{}));
    Quarter(2);
    EXPECT_FALSE(m_Host->IsRoutineRunning(id));
    EXPECT_FALSE(Logged(Engine::LogSeverity::Exception, ""));
}

// The object goes off 0.25 s into the 0.5 s wait; the four frames that follow would have been
// enough to end it.
TEST_F(WaitForTest, TheCallbackDoesNotRunWhenItsObjectIsSwitchedOff) {
    int calls = 0;
    m_Host->StartRoutine(WaitFor::Seconds(0.5f, [&] { ++calls; }));
    Quarter();
    m_Object->SetActive(false);
    Quarter(4);
    EXPECT_EQ(calls, 0);
}

// The pointer is copied into the coroutine's frame and used after each wait, so the vector has to
// outlive the routine.
Engine::Routine TwoHalves(std::vector<std::string>* journal) {
    co_await WaitFor::Seconds(0.5f);
    journal->push_back("first at " + std::to_string(Engine::Time::SinceStart()));
    co_await WaitFor::Seconds(0.5f);  // the same cached object, waited on again
    journal->push_back("second at " + std::to_string(Engine::Time::SinceStart()));
}

// Both routines wait on the same object at once, the second starting a frame later, so elapsed
// time has to be counted per routine and not in the shared object. Their marks then stay 0.25 s
// apart: 0.5 and 0.75, then 1.0 and 1.25.
TEST_F(WaitForTest, ACachedWaitCanBeAwaitedAgainAndByManyRoutines) {
    std::vector<std::string> other;
    m_Host->StartRoutine(TwoHalves(&m_Journal));
    Quarter();
    m_Host->StartRoutine(TwoHalves(&other));
    Quarter(5);
    EXPECT_THAT(m_Journal, ::testing::ElementsAre("first at 0.500000", "second at 1.000000"));
    EXPECT_THAT(other, ::testing::ElementsAre("first at 0.750000", "second at 1.250000"));
}

Engine::Routine AtEndOfFrame(std::vector<std::string>* journal) {
    journal->push_back("before");
    co_await WaitFor::EndOfFrame();
    journal->push_back("after frame " + std::to_string(Engine::Time::FrameCount()));
}

TEST_F(WaitForTest, EndOfFrameIsOneSharedWaitThatResumesInTheNextRoutinePass) {
    EXPECT_EQ(&WaitFor::EndOfFrame(), &WaitFor::EndOfFrame());
    Quarter();
    m_Host->StartRoutine(AtEndOfFrame(&m_Journal));
    // Read before the next frame runs: the routine has to resume in exactly that frame.
    const auto startFrame = Engine::Time::FrameCount();
    Quarter();
    EXPECT_THAT(m_Journal,
                ::testing::ElementsAre("before", "after frame " + std::to_string(startFrame + 1)));
}

// Stores the step count at the moment of resuming, which shows whether the step came before the
// routine.
Engine::Routine AfterFixedStep(const Host* host, std::vector<int>* seen) {
    co_await WaitFor::FixedUpdate();
    seen->push_back(host->fixedSteps);
}

// Two frames of 0.0625 s make one fixed step of 0.125 s. The count seen is 1 and not 0, so the
// step has to run before the routine resumes in that frame.
TEST_F(WaitForTest, FixedUpdateResumesOnlyAfterAFixedStepHasRun) {
    EXPECT_EQ(&WaitFor::FixedUpdate(), &WaitFor::FixedUpdate());
    Engine::Time::SetFixedDeltaTime(0.125f);
    std::vector<int> seen;
    m_Host->StartRoutine(AfterFixedStep(m_Host, &seen));
    Frames(1, 0.0625);  // half a fixed step: none has run yet
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(m_Host->fixedSteps, 0);
    Frames(1, 0.0625);
    EXPECT_THAT(seen, ::testing::ElementsAre(1));
}

// Ten such frames hold 0.625 s, five fixed steps at normal speed; at scale 0 none runs and the
// wait does not end.
TEST_F(WaitForTest, FixedUpdateWaitsWhileTimeIsFrozenLikeTheFixedSteps) {
    Engine::Time::SetFixedDeltaTime(0.125f);
    std::vector<int> seen;
    m_Host->StartRoutine(AfterFixedStep(m_Host, &seen));
    Engine::Time::SetTimeScale(0.0f);
    Frames(10, 0.0625);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(m_Host->fixedSteps, 0);
}

}  // namespace
}  // namespace helperstest
