// Lifecycle calls: their order within a scene load and a frame, tree order in every pass,
// starts that wait for their object, and exceptions caught at each call.

#include <gmock/gmock.h>

#include "SceneFixture.h"
#include "platform/scene/Time.h"

namespace scenetest {
namespace {

using Engine::GameObject;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Writes one entry when started and one more each time it is resumed. The label is taken by value
// so that the coroutine keeps its own copy across suspensions; the journal is held by pointer and
// must outlive it.
Engine::Routine Ticker(Journal* journal, std::string label) {
    for (;;) {
        journal->push_back(label + ".Tick");
        co_await Engine::NextFrame{};
    }
}

class LifecycleTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // One fixed step per frame, in exact binary fractions.
        Engine::Time::SetFixedDeltaTime(0.25f);
    }
    // The frame is as long as the fixed step, so each frame brings exactly one FixedUpdate, which
    // the exact lists in these tests count on.
    void Frame() { Frames(1, 0.25); }
};

// Compares every kind of call against one order. The objects are made as A, B, A1, A2, A2x, but
// the tree reads A, A2, A2x, A1, B.
TEST_F(LifecycleTest, EveryPassVisitsObjectsInTreeOrder) {
    // Created in an order that differs from the tree: depth first, parent before children,
    // siblings in their (changed) order.
    world().LoadScene([&] {
        GameObject* a = Make("A");
        Make("B");
        Make("A1", a);
        GameObject* a2 = Make("A2", a);
        // Moves A2 ahead of A1, which was made first, so sibling order and creation order part
        // ways.
        a2->SetSiblingIndex(0);
        Make("A2x", a2);
        for (const char* path : {"A", "A/A2", "A/A2/A2x", "A/A1", "B"}) Rec(world().Find(path));
    });
    // This frame yields Start through OnGUI, the next three calls yield Pause, Resume and Quit,
    // and the empty load yields OnDisable and OnDestroy for the old scene.
    Frame();
    world().Pause(true);
    world().Pause(false);
    world().Quit();
    world().LoadScene({});

    const Journal order{"A", "A2", "A2x", "A1", "B"};
    for (const char* call : {"Awake", "OnEnable", "Start", "FixedUpdate", "Update", "OnGUI", "Pause",
                             "Resume", "Quit", "OnDisable", "OnDestroy"}) {
        SCOPED_TRACE(call);
        Journal expected;
        for (const auto& label : order) expected.push_back(label + "." + call);
        // Compares the full list, so a call made twice for one object fails as well as one out of
        // order.
        EXPECT_EQ(Calls(call), expected);
    }
}

// Awake and OnEnable come in pairs, component by component, and during the load itself. Start is
// left to the first frame.
TEST_F(LifecycleTest, SceneLoadWakesEverythingBeforeAnyStart) {
    world().LoadScene([&] {
        GameObject* a = Make("A");
        Rec(a);
        Rec(Make("A1", a));
        Rec(Make("B"));
    });
    EXPECT_THAT(Take(), ElementsAre("A.Awake", "A.OnEnable", "A1.Awake", "A1.OnEnable", "B.Awake",
                                    "B.OnEnable"));
    Frame();
    EXPECT_THAT(Calls("Start"), ElementsAre("A.Start", "A1.Start", "B.Start"));
    Frame();
    // The journal was not emptied after the first frame, so the same three entries mean that the
    // second frame added none.
    EXPECT_THAT(Calls("Start"), ElementsAre("A.Start", "A1.Start", "B.Start")) << "starts run once";
}

// Pins down the order of the steps over two frames. The second frame asks for both a destruction
// and a load from within the GUI pass, to show that each waits and which goes first.
TEST_F(LifecycleTest, FrameRunsStartsFixedStepsUpdatesRoutinesGuiThenDestructionThenLoad) {
    world().LoadScene([&] {
        Recorder* a = Rec(Make("A"));
        // A routine runs up to its first wait as soon as it is started, which puts A.Tick before
        // B.Start. It next ticks after the updates of frame 2.
        a->On("Start", [this, a] { a->StartRoutine(Ticker(&m_Journal, "A")); });
        // Made during frame 1's GUI pass: it starts at the head of frame 2.
        a->On("OnGUI", [this] {
            if (Engine::Time::FrameCount() == 1) Rec(Make("C"));
        });
        Recorder* b = Rec(Make("B"));
        b->On("OnGUI", [this, b] {
            if (Engine::Time::FrameCount() != 2) return;
            Engine::Destroy(b->gameObject());
            // Held back until the frame is over: C still gets its OnGUI after this request.
            world().LoadScene([this] { Rec(Make("D")); });
        });
    });
    Take();

    Frame();
    EXPECT_THAT(Take(), ElementsAre("A.Start", "A.Tick", "B.Start", "A.FixedUpdate", "B.FixedUpdate",
                                    "A.Update", "B.Update", "A.OnGUI", "C.Awake", "C.OnEnable",
                                    "B.OnGUI"));
    Frame();
    // B's closing calls come before A's although A precedes it in the tree, because B was
    // destroyed on its own and A and C went with the load.
    EXPECT_THAT(Take(), ElementsAre("C.Start", "A.FixedUpdate", "B.FixedUpdate", "C.FixedUpdate",
                                    "A.Update", "B.Update", "C.Update", "A.Tick", "A.OnGUI",
                                    "B.OnGUI", "C.OnGUI",
                                    // destruction, then the requested load
                                    "B.OnDisable", "B.OnDestroy", "A.OnDisable", "A.OnDestroy",
                                    "C.OnDisable", "C.OnDestroy", "D.Awake", "D.OnEnable"));
}

// N is added during frame 1's Update pass and wakes on the spot. It gets no OnGUI in that frame
// even though the GUI pass begins later, since it has not started yet.
TEST_F(LifecycleTest, ComponentAddedDuringAPassStartsBeforeItsFirstUpdate) {
    world().LoadScene([&] {
        Recorder* a = Rec(Make("A"));
        a->On("Update", [this] {
            if (Engine::Time::FrameCount() == 1) Rec(Make("N"));
        });
    });
    Frame();
    EXPECT_THAT(Take(), ElementsAre("A.Awake", "A.OnEnable", "A.Start", "A.FixedUpdate", "A.Update",
                                    "N.Awake", "N.OnEnable", "A.OnGUI"));
    Frame();
    EXPECT_THAT(Take(), ElementsAre("N.Start", "A.FixedUpdate", "N.FixedUpdate", "A.Update",
                                    "N.Update", "A.OnGUI", "N.OnGUI"));
}

// Start waits while its component is off, however it was switched off, and runs once it is
// back on; switching off and on again never starts it twice.
struct SwitchCase {
    const char* name;
    // Switches the same component in one of three ways: through its parent, its object or its own
    // enabled flag. Each case uses the argument it needs.
    void (*set)(GameObject& parent, GameObject& object, bool on);
};

class StartWaitTest : public LifecycleTest, public ::testing::WithParamInterface<SwitchCase> {};

// Switches the component off before its first frame, lets two frames go by, then switches it on
// and looks for the postponed Start.
TEST_P(StartWaitTest, StartWaitsUntilItsComponentIsBackOn) {
    GameObject* parent = Make("P");
    GameObject* object = Make("O", parent);
    Rec(object);
    EXPECT_THAT(Take(), ElementsAre("O.Awake", "O.OnEnable")) << "added at run time: wakes at once";

    GetParam().set(*parent, *object, false);
    // OnDisable answers the earlier OnEnable, even though Start has not run.
    EXPECT_THAT(Take(), ElementsAre("O.OnDisable"));
    Frame();
    Frame();
    EXPECT_THAT(Take(), IsEmpty());

    GetParam().set(*parent, *object, true);
    Frame();
    EXPECT_THAT(Take(), ElementsAre("O.OnEnable", "O.Start", "O.FixedUpdate", "O.Update", "O.OnGUI"));

    // Off and on with no frame in between, on a component that has started: it keeps updating and
    // gets no second Start.
    GetParam().set(*parent, *object, false);
    GetParam().set(*parent, *object, true);
    Frame();
    EXPECT_THAT(Calls("Start"), IsEmpty());
    EXPECT_THAT(Calls("Update"), ElementsAre("O.Update"));
}

INSTANTIATE_TEST_SUITE_P(
    Switches, StartWaitTest,
    ::testing::Values(
        SwitchCase{"Object", [](GameObject&, GameObject& o, bool on) { o.SetActive(on); }},
        SwitchCase{"Parent", [](GameObject& p, GameObject&, bool on) { p.SetActive(on); }},
        SwitchCase{"Component",
                   [](GameObject&, GameObject& o, bool on) { o.GetComponent<Recorder>()->SetEnabled(on); }}),
    CaseName{});

// Puts one active recorder beside one on a switched-off object and one that is itself disabled.
// Only the first may hear the three calls.
TEST_F(LifecycleTest, PauseAndQuitReachOnlyActiveComponents) {
    world().LoadScene([&] {
        Rec(Make("On"));
        GameObject* off = Make("Off");
        Rec(off);
        off->SetActive(false);
        Rec(Make("Disabled"))->SetEnabled(false);
    });
    Take();
    world().Pause(true);
    world().Pause(false);
    world().Quit();
    EXPECT_THAT(Take(), ElementsAre("On.Pause", "On.Resume", "On.Quit"));
}

// An exception from one lifecycle call is caught there and logged at exception severity; the
// other components, on the same object and elsewhere, still get every call of that frame.
struct ThrowCase {
    // Name of the lifecycle call in which the Thrower throws.
    const char* call;
    bool standard;  // a std::exception, or something else
};

class LifecycleThrowTest : public LifecycleTest, public ::testing::WithParamInterface<ThrowCase> {};

TEST_P(LifecycleThrowTest, ExceptionIsCaughtAtTheCallAndTheFrameGoesOn) {
    const ThrowCase& c = GetParam();
    world().LoadScene([&] {
        GameObject* a = Make("A");
        // Added before A's recorder, so the throwing component comes first on its object. If the
        // exception ended the object's turn, A's entry would be missing below.
        a->AddComponent<Thrower>(c.call, c.standard);
        Rec(a);
        Rec(Make("B"));
    });
    Frame();

    // Checks all six calls in every case, not just the one that throws. A throw in Awake, for
    // instance, must not cost A or B any later call.
    for (const char* call : {"Awake", "OnEnable", "Start", "FixedUpdate", "Update", "OnGUI"}) {
        SCOPED_TRACE(call);
        EXPECT_THAT(Calls(call), ElementsAre(std::string("A.") + call, std::string("B.") + call));
    }
    // Exactly one line: the exception is neither lost nor reported twice.
    ASSERT_EQ(LoggedCount(Engine::LogSeverity::Exception), 1u);
    const std::string where = std::string("Thrower.") + c.call;
    EXPECT_TRUE(Logged(Engine::LogSeverity::Exception, where)) << where;
    // A standard exception is logged with its own text; anything else has no text to read and is
    // logged as unknown.
    EXPECT_TRUE(Logged(Engine::LogSeverity::Exception, c.standard ? "thrown from" : "unknown"));
}

// Update appears twice in the table, and test names must be unique within a suite, so the second
// one becomes "UpdateNonStandard".
INSTANTIATE_TEST_SUITE_P(Calls, LifecycleThrowTest,
                         ::testing::Values(ThrowCase{"Awake", true}, ThrowCase{"OnEnable", true},
                                           ThrowCase{"Start", true}, ThrowCase{"FixedUpdate", true},
                                           ThrowCase{"Update", true}, ThrowCase{"OnGUI", true},
                                           ThrowCase{"Update", false}),
                         [](const auto& p) { return std::string(p.param.call) + (p.param.standard ? "" : "NonStandard"); });

}  // namespace
}  // namespace scenetest
