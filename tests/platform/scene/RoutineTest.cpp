// Routines: they run at once up to their first wait, wait a frame, scaled or real seconds or a
// condition, nest, stop on request or with their object, and a fault ends only the routine.

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

#include "SceneFixture.h"
#include "platform/scene/Time.h"

namespace scenetest {
namespace {

using Engine::GameObject;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Overrides no lifecycle call; it just gives the tests a component to start routines on, so the
// journal holds what the routines write.
class Host : public Engine::Component {};

// Writes "a" inside StartRoutine itself, then one entry in each of the next two frames. It ends in
// the same frame that writes "c".
Engine::Routine Steps(Journal* j) {
    j->push_back("a");
    co_await Engine::NextFrame{};
    j->push_back("b");
    co_await Engine::NextFrame{};
    j->push_back("c");
}

// The label is taken by value because a coroutine keeps its parameters in its own frame; a
// reference to a temporary would dangle after the first wait. The loop has no end, so something
// outside has to stop it.
Engine::Routine Ticks(Journal* j, std::string label) {
    for (;;) {
        j->push_back(label);
        co_await Engine::NextFrame{};
    }
}

class RoutineTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        m_Object = Make("O");
        m_Host = m_Object->AddComponent<Host>();
    }
    // Frames of a quarter second, exact in binary.
    void Frame() { Frames(1, 0.25); }

    GameObject* m_Object = nullptr;
    Host* m_Host = nullptr;
};

TEST_F(RoutineTest, RunsAtOnceUpToItsFirstWaitThenOnceAFrame) {
    const Engine::RoutineId id = m_Host->StartRoutine(Steps(&m_Journal));
    EXPECT_THAT(m_Journal, ElementsAre("a"));
    EXPECT_TRUE(m_Host->IsRoutineRunning(id));
    Frame();
    EXPECT_THAT(m_Journal, ElementsAre("a", "b"));
    Frame();
    EXPECT_THAT(m_Journal, ElementsAre("a", "b", "c"));
    EXPECT_FALSE(m_Host->IsRoutineRunning(id));
    Frame();
    EXPECT_EQ(m_Journal.size(), 3u);
}

// How many quarter-second frames a wait lasts, at a time scale; 0: it never ends (in 40 frames).
struct WaitCase {
    const char* name;
    // Builds a fresh routine on each call, so the routine comes into being when the test runs and
    // not when the table of cases is filled.
    std::function<Engine::Routine(Journal*)> routine;
    float timeScale;
    int frames;
};

template <class Wait>
std::function<Engine::Routine(Journal*)> Waiting(Wait wait) {
    // The inner lambda is the coroutine and captures nothing: journal and wait come in as
    // parameters, which are copied into the coroutine's frame. Captures would live in the
    // temporary lambda object, which is gone by the time the routine resumes.
    return [wait](Journal* j) -> Engine::Routine {
        return [](Journal* journal, Wait w) -> Engine::Routine {
            co_await w;
            journal->push_back("done");
        }(j, wait);
    };
}

class RoutineWaitTest : public RoutineTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(RoutineWaitTest, WaitLastsAsLongAsItShould) {
    // Start with scaled and real time apart, so each wait must read its own clock.
    Engine::Time::SetTimeScale(0.5f);
    // These two frames add 0.5 real seconds but 0.25 scaled seconds, so a wait that mixed up the
    // two clocks would end in the wrong frame.
    Frame();
    Frame();
    Engine::Time::SetTimeScale(GetParam().timeScale);
    m_Host->StartRoutine(GetParam().routine(&m_Journal));
    int frames = 0;
    // The journal stays empty until the wait is over, so the count includes the frame that resumed
    // the routine. The limit of 40 ends the loop for waits that never finish.
    while (m_Journal.empty() && frames < 40) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(m_Journal.empty() ? 0 : frames, GetParam().frames);
}

// A frame adds 0.25 real seconds and 0.25 times the scale in scaled seconds. One scaled second
// therefore takes 4 frames at scale 1, 8 at 0.5 (0.125 each) and 2 at 2.0, and is never reached at
// 0. Real waits take 4 frames at every scale.
INSTANTIATE_TEST_SUITE_P(
    Waits, RoutineWaitTest,
    ::testing::Values(WaitCase{"NextFrame", Waiting(Engine::NextFrame{}), 1.0f, 1},
                      WaitCase{"ZeroSecondsStillWaitsAFrame", Waiting(Engine::WaitSeconds{0.0f}), 1.0f, 1},
                      WaitCase{"Seconds", Waiting(Engine::WaitSeconds{1.0f}), 1.0f, 4},
                      WaitCase{"SecondsAtHalfSpeed", Waiting(Engine::WaitSeconds{1.0f}), 0.5f, 8},
                      WaitCase{"SecondsAtDoubleSpeed", Waiting(Engine::WaitSeconds{1.0f}), 2.0f, 2},
                      WaitCase{"SecondsWhilePaused", Waiting(Engine::WaitSeconds{1.0f}), 0.0f, 0},
                      WaitCase{"RealSeconds", Waiting(Engine::WaitRealSeconds{1.0f}), 1.0f, 4},
                      WaitCase{"RealSecondsAtHalfSpeed", Waiting(Engine::WaitRealSeconds{1.0f}), 0.5f, 4},
                      WaitCase{"RealSecondsWhilePaused", Waiting(Engine::WaitRealSeconds{1.0f}), 0.0f, 4},
                      WaitCase{"UntilAlreadyTrueStillWaitsAFrame",
                               Waiting(Engine::WaitUntil{[] { return true; }}), 1.0f, 1},
                      WaitCase{"UntilNeverTrue", Waiting(Engine::WaitUntil{[] { return false; }}), 1.0f, 0}),
    CaseName{});

TEST_F(RoutineTest, WaitUntilResumesInTheFrameItsConditionHolds) {
    bool ready = false;
    auto waiter = [](Journal* j, const bool* flag) -> Engine::Routine {
        // The condition reads the flag through a pointer, so it sees the change the test makes
        // after the routine has started.
        co_await Engine::WaitUntil{[flag] { return *flag; }};
        j->push_back("ready");
    };
    m_Host->StartRoutine(waiter(&m_Journal, &ready));
    Frame();
    Frame();
    EXPECT_THAT(m_Journal, IsEmpty());
    ready = true;
    Frame();
    EXPECT_THAT(m_Journal, ElementsAre("ready"));
}

// Its half-second wait spans two of the fixture's frames. With fail set, the throw comes after
// that wait, so it happens while a frame is resuming the routine and not while it is being
// started.
Engine::Routine Inner(Journal* j, bool fail) {
    j->push_back("inner.begin");
    co_await Engine::WaitSeconds{0.5f};
    if (fail) throw std::runtime_error("inner failed");
    j->push_back("inner.end");
}

Engine::Routine Outer(Journal* j, bool fail) {
    j->push_back("outer.begin");
    try {
        // Awaiting a routine runs it up to its own first wait at once and resumes here when it
        // ends. An exception that leaves it is rethrown at this point, where the handler can catch
        // it.
        co_await Inner(j, fail);
    } catch (const std::exception& e) {
        j->push_back(std::string("outer.caught ") + e.what());
    }
    j->push_back("outer.middle");
    // This second call does not fail in either case, so both turns of the test end with the same
    // entries.
    co_await Inner(j, false);
    j->push_back("outer.end");
}

TEST_F(RoutineTest, NestedRoutinesRunInsideTheirCallerToTheirEnd) {
    for (bool fail : {false, true}) {
        SCOPED_TRACE(fail ? "inner throws" : "inner ends");
        m_Journal.clear();
        const Engine::RoutineId id = m_Host->StartRoutine(Outer(&m_Journal, fail));
        EXPECT_THAT(Take(), ElementsAre("outer.begin", "inner.begin"));
        Frame();
        // One frame covers 0.25 of the 0.5 seconds, so the inner routine is still waiting.
        EXPECT_THAT(Take(), IsEmpty());
        Frame();
        const std::string first = fail ? "outer.caught inner failed" : "inner.end";
        // All three entries fall in one frame: when the first inner routine ends, the outer one
        // goes straight on and the second begins without a frame between them.
        EXPECT_THAT(Take(), ElementsAre(first, "outer.middle", "inner.begin"));
        Frame();
        Frame();
        EXPECT_THAT(Take(), ElementsAre("inner.end", "outer.end"));
        EXPECT_FALSE(m_Host->IsRoutineRunning(id));
    }
    EXPECT_EQ(LoggedCount(Engine::LogSeverity::Exception), 0u) << "caught by the outer routine";
}

TEST_F(RoutineTest, StopRoutineStopsOnlyThatRoutine) {
    const Engine::RoutineId a = m_Host->StartRoutine(Ticks(&m_Journal, "a"));
    const Engine::RoutineId b = m_Host->StartRoutine(Ticks(&m_Journal, "b"));
    // Drops the "a" and "b" written while starting, so the later lists hold only what the frames
    // add.
    Take();
    m_Host->StopRoutine(a);
    EXPECT_FALSE(m_Host->IsRoutineRunning(a));
    EXPECT_TRUE(m_Host->IsRoutineRunning(b));
    Frame();
    Frame();
    EXPECT_THAT(Take(), ElementsAre("b", "b"));
    m_Host->StopAllRoutines();
    Frame();
    EXPECT_THAT(Take(), IsEmpty());
    EXPECT_FALSE(m_Host->IsRoutineRunning(b));
}

TEST_F(RoutineTest, RoutineCanStopItselfFromInside) {
    Engine::RoutineId id = 0;
    auto selfStopping = [](Journal* j, Host* host, Engine::RoutineId* self) -> Engine::Routine {
        // This wait lets StartRoutine return and store the id before it is read through the
        // pointer. Without it, *self would still be 0 when StopRoutine is called.
        co_await Engine::NextFrame{};
        j->push_back("stopping");
        host->StopRoutine(*self);
        co_await Engine::NextFrame{};
        j->push_back("after stop");
    };
    id = m_Host->StartRoutine(selfStopping(&m_Journal, m_Host, &id));
    Frame();
    // The further frames would bring "after stop" if the routine were still resumed after stopping
    // itself.
    Frame();
    Frame();
    EXPECT_THAT(m_Journal, ElementsAre("stopping"));
}

// A routine stops for good when its object is switched off or destroyed.
struct StopCase {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing. Each
    // one uses the parent or the object and leaves the other alone.
    void (*act)(GameObject& parent, GameObject& object);
};

class RoutineStopTest : public RoutineTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(RoutineStopTest, RoutineStopsWithItsObject) {
    GameObject* parent = Make("Parent");
    // Hangs the object under a parent, so that switching off or destroying the parent has to reach
    // the routine through the hierarchy.
    m_Object->SetParent(parent);
    const Engine::RoutineId id = m_Host->StartRoutine(Ticks(&m_Journal, "tick"));
    Frame();
    // One tick comes from StartRoutine and one from the frame.
    EXPECT_THAT(Take(), ElementsAre("tick", "tick"));
    GetParam().act(*parent, *m_Object);
    Frame();
    Frame();
    EXPECT_THAT(m_Journal, IsEmpty());
    // Asks the world and not the host, because in two of the cases the host has been destroyed by
    // now.
    EXPECT_FALSE(world().IsRoutineRunning(id));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, RoutineStopTest,
    ::testing::Values(StopCase{"ObjectOff", [](GameObject&, GameObject& o) { o.SetActive(false); }},
                      StopCase{"ParentOff", [](GameObject& p, GameObject&) { p.SetActive(false); }},
                      StopCase{"OffAndOnAgain",
                               [](GameObject&, GameObject& o) {
                                   // Off and on happen with no frame between them, yet the routine
                                   // is gone: switching the object on again does not revive it.
                                   o.SetActive(false);
                                   o.SetActive(true);
                               }},
                      StopCase{"ObjectDestroyed", [](GameObject&, GameObject& o) { Engine::Destroy(&o); }},
                      StopCase{"ParentDestroyed", [](GameObject& p, GameObject&) { Engine::Destroy(&p); }}),
    CaseName{});

TEST_F(RoutineTest, RoutineOfASwitchedOffObjectDoesNotStart) {
    m_Object->SetActive(false);
    // An id of 0 means that no routine was started. Not even the "a" before the first wait is
    // written, and switching the object on later does not make up for it.
    EXPECT_EQ(m_Host->StartRoutine(Steps(&m_Journal)), 0u);
    m_Object->SetActive(true);
    Frame();
    EXPECT_THAT(m_Journal, IsEmpty());
    EXPECT_TRUE(Logged(Engine::LogSeverity::Warning, "StartRoutine"));
}

// With atOnce set, the exception is thrown inside StartRoutine; otherwise it is thrown when the
// next frame resumes the routine. The test covers both.
Engine::Routine Faulty(Journal* j, bool atOnce) {
    j->push_back("faulty");
    if (!atOnce) co_await Engine::NextFrame{};
    throw std::runtime_error("routine fault");
}

TEST_F(RoutineTest, FaultEndsOnlyThatRoutineAndIsLoggedAsAnException) {
    for (bool atOnce : {true, false}) {
        SCOPED_TRACE(atOnce ? "before its first wait" : "after a wait");
        m_Log->Clear();
        // The steady routine of the previous turn is still running; left alone, it would add its
        // ticks to this turn's count.
        m_Host->StopAllRoutines();
        Recorder* recorder = Rec(m_Object);
        const Engine::RoutineId steady = m_Host->StartRoutine(Ticks(&m_Journal, "steady"));
        const Engine::RoutineId faulty = m_Host->StartRoutine(Faulty(&m_Journal, atOnce));
        Frame();
        Frame();
        EXPECT_FALSE(m_Host->IsRoutineRunning(faulty));
        EXPECT_TRUE(m_Host->IsRoutineRunning(steady));
        // One entry from starting and two from the frames.
        EXPECT_EQ(std::count(m_Journal.begin(), m_Journal.end(), "steady"), 3);
        EXPECT_EQ(std::count(m_Journal.begin(), m_Journal.end(), "O.Update"), 2) << "the frame goes on";
        EXPECT_EQ(LoggedCount(Engine::LogSeverity::Exception), 1u);
        EXPECT_TRUE(Logged(Engine::LogSeverity::Exception, "routine fault"));
        // Without this the second turn would have two recorders on the object and count four
        // "O.Update" entries instead of two. The frame and the clearing below also get rid of the
        // entries its removal writes.
        Engine::Destroy(recorder);
        Frame();
        m_Journal.clear();
    }
}

}  // namespace
}  // namespace scenetest
