// The lifecycle dispatcher: where controllers must sit to be located and served, the order of
// every array, the own-flag activity test, arrays built once, and fan-outs that throw.

#include <gmock/gmock.h>

#include <algorithm>
#include <map>
#include <stdexcept>

#include "support/FrameworkFixture.h"
#include "platform/scene/Time.h"

namespace fwtest {
namespace {

using Engine::GameObject;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Counts the engine's own per-frame calls, to see that a frame goes on.
class EngineCounter : public Engine::Component {
public:
    // Read after the run in the throwing test, where it must equal the number of frames.
    int updates = 0;

protected:
    void Update() override { ++updates; }
};

// Base of the dispatcher tests. Recorders write into the journal under a name, and Who(step) gives
// the names that recorded that step, in the order of the calls. Locating and waking happen inside
// LoadScene, so the journal already holds entries before the first frame.
class DispatchTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        // One fixed step per frame of 0.25 s, in exact binary fractions.
        Engine::Time::SetFixedDeltaTime(0.25f);
    }
    void Frame(int n = 1) { Frames(n, 0.25); }
    // Every step once: the load's wake-up, a frame, pause, resume, quit and an event.
    void AllSteps() {
        // The frame comes first because Start, FixedUpdate and Update are given by frames, not by
        // the load.
        Frame();
        world().Pause(true);
        world().Pause(false);
        world().Quit();
        // Raised after the quit on purpose of the check: the tests expect "Event:ping" in the
        // journal, so a quit does not end the delivery of events.
        ZEQ::EventController::RaiseEvent("ping");
    }
    // Names as the journal records them. "Event:ping" has to match the event that AllSteps raises,
    // and a test that loops over the whole list must have called AllSteps first.
    static constexpr const char* kSteps[] = {"Locate", "Awake",  "Start", "FixedUpdate", "Update",
                                             "Pause",  "Resume", "Quit",  "Event:ping"};
};

struct PlacementCase {
    const char* name;
    bool belowStaticNode;
    // 1 is a child of the node, 2 a grandchild and 3 one level too deep.
    int depth;  // 0: on the node itself
    bool served;
};

class PlacementTest : public DispatchTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(PlacementTest, OnlyChildrenAndGrandchildrenOfTheTwoNodesAreLocatedAndServed) {
    const PlacementCase& c = GetParam();
    world().LoadScene([&] {
        GameObject* staticNode = StaticNode();
        GameObject* root = Make("EventController");
        Dispatcher(root);
        GameObject* node = c.belowStaticNode ? staticNode : root;
        // Builds only the levels in between, since Rec adds the last one as a new object: depth 3
        // makes Level1 and Level2 and puts X below them, depth 1 makes none.
        for (int level = 1; level < c.depth; ++level) node = Make("Level" + std::to_string(level), node);
        if (c.depth == 0) {
            // Added straight to the node, as Rec would create a child and turn this into depth 1.
            node->AddComponent<Recorder>(m_Journal, "X");
        } else {
            Rec(node, "X");
        }
    });
    AllSteps();

    // Locate is among the steps, so a controller in the wrong place must not even be located, and
    // one in the right place must appear once in each step.
    for (const char* step : kSteps) {
        SCOPED_TRACE(step);
        if (c.served) {
            EXPECT_THAT(Who(step), ElementsAre("X"));
        } else {
            EXPECT_THAT(Who(step), IsEmpty());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, PlacementTest,
                         ::testing::Values(PlacementCase{"DispatcherNodeItself", false, 0, false},
                                           PlacementCase{"DispatcherChild", false, 1, true},
                                           PlacementCase{"DispatcherGrandchild", false, 2, true},
                                           PlacementCase{"DispatcherThirdLevel", false, 3, false},
                                           PlacementCase{"StaticNodeItself", true, 0, false},
                                           PlacementCase{"StaticChild", true, 1, true},
                                           PlacementCase{"StaticGrandchild", true, 2, true},
                                           PlacementCase{"StaticThirdLevel", true, 3, false}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(DispatchTest, EveryArrayListsStaticMembersFirstEachChildFollowedByItsChildren) {
    ZEQ::EventController* dispatcher = nullptr;
    world().LoadScene([&] {
        // The dispatcher comes first in the scene: the order must not follow the tree.
        GameObject* root = Make("EventController");
        // Created before the static node, yet D1, D2 and D2a are expected after all the S names.
        dispatcher = Dispatcher(root);
        Rec(root, "D1");
        Rec(Rec(root, "D2")->gameObject(), "D2a");
        GameObject* staticNode = StaticNode();
        GameObject* s1 = Rec(staticNode, "S1")->gameObject();
        Rec(s1, "S1a");
        Rec(s1, "S1b");
        Rec(staticNode, "S2");
    });
    AllSteps();

    for (const char* step : kSteps) {
        SCOPED_TRACE(step);
        // Depth first within each node: S1 is followed by its children S1a and S1b before S2, and
        // D2 by D2a. The same order holds for each step, quit and pause included.
        EXPECT_THAT(Who(step), ElementsAre("S1", "S1a", "S1b", "S2", "D1", "D2", "D2a"));
    }
    // The dispatcher sits on the node itself, where PlacementTest shows that a controller is not
    // located, but it can still be looked up by its type.
    EXPECT_EQ(Controllers::Get<ZEQ::EventController>(), dispatcher);
}

TEST_F(DispatchTest, ActivityIsTheOwnFlagNotTheEffectiveActivity) {
    world().LoadScene([&] {
        GameObject* root = Make("EventController");
        Dispatcher(root);
        // Hidden by its parent but on by itself: still a member.
        GameObject* hidingParent = Make("Off", root);
        Rec(hidingParent, "Hidden");
        // Switched off inside the load callback, so the flag is already set when the dispatcher
        // gathers its controllers.
        hidingParent->SetActive(false);
        // Off by itself under an active parent: skipped.
        Rec(root, "OwnOff")->gameObject()->SetActive(false);
    });
    AllSteps();

    for (const char* step : kSteps) {
        SCOPED_TRACE(step);
        // OwnOff is missing from Locate too: a controller that is off by itself at the load is
        // left out from the start, not just skipped later.
        EXPECT_THAT(Who(step), ElementsAre("Hidden"));
    }
}

TEST_F(DispatchTest, ControllerOffAtInitialisationIsNeverServed) {
    Recorder* late = nullptr;
    world().LoadScene([&] {
        GameObject* root = Make("EventController");
        Dispatcher(root);
        Rec(root, "A");
        late = Rec(root, "B");
        // B is off while the arrays are built, which is what keeps it out for good; compare the
        // next test, where B is on at that time and switched off afterwards.
        late->gameObject()->SetActive(false);
    });
    Frame();
    late->gameObject()->SetActive(true);
    AllSteps();

    for (const char* step : kSteps) {
        SCOPED_TRACE(step);
        const Journal who = Who(step);
        // Update holds A twice, once from Frame and once from AllSteps, so the test asks whether a
        // name is present and not for an exact list.
        EXPECT_THAT(who, ::testing::Contains("A"));
        EXPECT_THAT(who, ::testing::Not(::testing::Contains("B")));
    }
}

TEST_F(DispatchTest, ControllerSwitchedOffLaterIsSkippedWhileOffAndServedAgainWhenOn) {
    Recorder* b = nullptr;
    world().LoadScene([&] {
        GameObject* root = Make("EventController");
        Dispatcher(root);
        Rec(root, "A");
        b = Rec(root, "B");
        Rec(root, "C");
    });
    Frame();
    // Empties the journal, so that the checks below see only what happens after the switch.
    Take();

    b->gameObject()->SetActive(false);
    AllSteps();
    // Locate, Awake and Start are left out because they ran before the journal was emptied and do
    // not come again.
    for (const char* step : {"FixedUpdate", "Update", "Pause", "Resume", "Quit", "Event:ping"}) {
        SCOPED_TRACE(std::string("off: ") + step);
        EXPECT_THAT(Who(step), ElementsAre("A", "C"));
    }
    Take();

    // B returns to its old place between A and C, because it stayed in the arrays while it was off
    // and was only passed over.
    b->gameObject()->SetActive(true);
    AllSteps();
    for (const char* step : {"FixedUpdate", "Update", "Pause", "Resume", "Quit", "Event:ping"}) {
        SCOPED_TRACE(std::string("on again: ") + step);
        EXPECT_THAT(Who(step), ElementsAre("A", "B", "C"));
    }
    // Served again means stepped, not woken or started a second time.
    EXPECT_THAT(Who("Awake"), IsEmpty());
    EXPECT_THAT(Who("Start"), IsEmpty());
}

// The two layouts differ in whether the dispatcher can reach the static controllers by one way or
// by two.
struct OnceCase {
    const char* name;
    bool staticNodeBelowDispatcher;
};

class OncePerStepTest : public DispatchTest, public ::testing::WithParamInterface<OnceCase> {};

TEST_P(OncePerStepTest, EveryStepReachesAControllerExactlyOnce) {
    world().LoadScene([&] {
        GameObject* root = Make("EventController");
        Dispatcher(root);
        GameObject* staticNode = nullptr;
        if (GetParam().staticNodeBelowDispatcher) {
            // The container's node is itself a child of the dispatcher: its controllers are
            // grandchildren of both nodes.
            staticNode = Make("Static", root);
            // The container names its own node as the parent, so S is found as a child of the
            // static node and again as a grandchild of the dispatcher. Without a guard against
            // duplicates it would be stepped twice.
            staticNode->AddComponent<ZEQ::StaticObjectsContainer>()->staticControllersParent = staticNode;
        } else {
            staticNode = StaticNode();
        }
        Rec(staticNode, "S");
        Rec(root, "D");
    });
    const int frames = 5;
    Frame(frames);
    world().Pause(true);
    world().Quit();
    ZEQ::EventController::RaiseEvent("ping");

    // Each frame of 0.25 s holds one fixed step, so 5 frames give 5 FixedUpdate and 5 Update
    // entries per controller; the load, pause, quit and event give one each.
    const std::map<std::string, std::size_t> expected{{"Awake", 1},  {"Start", 1},        {"Update", frames},
                                                      {"Pause", 1},  {"FixedUpdate", frames},
                                                      {"Quit", 1},   {"Event:ping", 1}};
    for (const auto& [step, count] : expected) {
        SCOPED_TRACE(step);
        const Journal who = Who(step);
        EXPECT_EQ(std::count(who.begin(), who.end(), "S"), static_cast<std::ptrdiff_t>(count));
        EXPECT_EQ(std::count(who.begin(), who.end(), "D"), static_cast<std::ptrdiff_t>(count));
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, OncePerStepTest,
                         ::testing::Values(OnceCase{"SeparateRoots", false},
                                           OnceCase{"StaticNodeBelowDispatcher", true}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(DispatchTest, StepsCarryTheFramesScaledStepAndTheFixedStep) {
    Recorder* a = nullptr;
    world().LoadScene([&] {
        GameObject* root = Make("EventController");
        Dispatcher(root);
        a = Rec(root, "A");
    });
    const float scale = 0.5f;
    const float fixed = 0.0625f;
    const double step = 0.25;
    // Set after the load, because the fixture's SetUp has already chosen another fixed step.
    Engine::Time::SetTimeScale(scale);
    Engine::Time::SetFixedDeltaTime(fixed);
    Frames(1, step);

    EXPECT_FLOAT_EQ(a->lastDelta, static_cast<float>(step) * scale);
    EXPECT_FLOAT_EQ(a->lastFixedDelta, fixed);
    // 0.25 * 0.5 is 0.125, and divided by 0.0625 that makes 2 fixed steps. The values are powers
    // of two, so the division is exact and the cast cuts nothing off.
    EXPECT_EQ(Who("FixedUpdate").size(), static_cast<std::size_t>(static_cast<float>(step) * scale / fixed));
}

TEST_F(DispatchTest, ArraysAreBuiltOnceAndNeverChange) {
    ZEQ::EventController* dispatcher = nullptr;
    GameObject* root = nullptr;
    world().LoadScene([&] {
        root = Make("EventController");
        dispatcher = Dispatcher(root);
        Rec(root, "A");
    });
    Frame();
    // Taken before Late exists, as the size that must still hold after the second initialisation.
    const std::size_t listeners = dispatcher->Listeners()->size();
    Take();

    // Created after initialisation, then a second initialisation asked for.
    Rec(root, "Late");
    // A repeated call must change nothing: it neither picks up Late nor wakes A again.
    dispatcher->InitFromAwake();
    AllSteps();

    EXPECT_EQ(dispatcher->Listeners()->size(), listeners);
    EXPECT_THAT(Who("Awake"), IsEmpty());
    for (const char* step : {"FixedUpdate", "Update", "Pause", "Quit", "Event:ping"}) {
        SCOPED_TRACE(step);
        // Late is a direct child of the dispatcher, a place that is served when filled during the
        // load, so only the time of its creation keeps it out.
        EXPECT_THAT(Who(step), ElementsAre("A"));
    }
}

TEST_F(DispatchTest, OnlyTheFirstComponentOfEachInterfaceOnAnObjectCounts) {
    world().LoadScene([&] {
        GameObject* root = Make("EventController");
        Dispatcher(root);
        GameObject* both = Make("Both", root);
        // The order of the two components decides the result. The search takes, for each
        // interface, the first component that has it: First wins Locate and Update, and Second is
        // the first that can be woken or receive events. With Recorder added first, Second would
        // win all four.
        both->AddComponent<UpdateOnly>(m_Journal, "First");
        both->AddComponent<Recorder>(m_Journal, "Second");
    });
    AllSteps();

    EXPECT_THAT(Who("Locate"), ElementsAre("First"));
    EXPECT_THAT(Who("Update"), ElementsAre("First"));
    // The first wake-up member of the object is the second component.
    EXPECT_THAT(Who("Awake"), ElementsAre("Second"));
    EXPECT_THAT(Who("Event:ping"), ElementsAre("Second"));
}

TEST_F(DispatchTest, GroupsAreLocatedInTheWholeSubtreeOfTheSceneRootSwitchedOffIncluded) {
    world().LoadScene([&] {
        GameObject* screens = Make("Screens");
        screens->AddComponent<Group>(m_Journal, "Root");
        GameObject* off = Make("Off", screens);
        off->AddComponent<Group>(m_Journal, "Off");
        // The inner calls run first, so the chain is Off, A, B, C. The groups sit four levels
        // below Screens, deeper than a controller could be and still be located.
        GameObject* deep = Make("C", Make("B", Make("A", off)));
        deep->AddComponent<Group>(m_Journal, "Deep1");
        deep->AddComponent<Group>(m_Journal, "Deep2");
        Make("Last", screens)->AddComponent<Group>(m_Journal, "Last");
        off->SetActive(false);
        // A scene root of its own, outside the subtree of m_SceneRootObj, and therefore absent
        // from the expected list.
        Make("Elsewhere")->AddComponent<Group>(m_Journal, "Elsewhere");

        GameObject* root = Make("EventController");
        Dispatcher(root)->m_SceneRootObj = screens;
    });

    // Depth first in tree order, and two groups on one object both count, in the order they were
    // added.
    EXPECT_THAT(Who("Group"), ElementsAre("Root", "Off", "Deep1", "Deep2", "Last"));
}

TEST_F(DispatchTest, WithoutASceneRootNoGroupIsLocated) {
    world().LoadScene([&] {
        Make("Screens")->AddComponent<Group>(m_Journal, "Root");
        // m_SceneRootObj is left unset, and the dispatcher must not fall back to searching the
        // whole scene.
        Dispatcher(Make("EventController"));
    });
    EXPECT_THAT(Who("Group"), IsEmpty());
}

class ThrowingFanOutTest : public DispatchTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ThrowingFanOutTest, ThrowEndsThatFanOutForThatStepAndTheFrameGoesOn) {
    const std::string throwing = GetParam();
    EngineCounter* after = nullptr;
    world().LoadScene([&] {
        GameObject* root = Make("EventController");
        Dispatcher(root);
        Rec(root, "A");
        // B stands between A and C, so the journal shows both sides of the throw: A was served
        // before it and C would have come after it.
        Rec(root, "B")->On(throwing, [] { throw std::runtime_error("boom"); });
        Rec(root, "C");
        // Stands outside the dispatcher and is updated by the engine itself, so it shows whether a
        // throw in a fan-out stops the rest of the frame.
        after = Make("After")->AddComponent<EngineCounter>();
    });
    Frame(2);
    world().Pause(true);
    world().Quit();

    for (const char* step : {"Awake", "Start", "FixedUpdate", "Update", "Pause", "Quit"}) {
        SCOPED_TRACE(step);
        const Journal who = Who(step);
        // Compares the text, since throwing is a std::string.
        if (throwing == step) {
            // A and B in every call of the step; C never.
            EXPECT_EQ(std::count(who.begin(), who.end(), "C"), 0);
            EXPECT_GE(std::count(who.begin(), who.end(), "A"), 1);
        } else {
            // In the other steps C must still be served: a throw in Awake, for instance, does not
            // keep C from its Start and Update.
            EXPECT_GE(std::count(who.begin(), who.end(), "C"), 1);
        }
    }
    EXPECT_TRUE(Logged(Engine::LogSeverity::Exception, "boom"));
    // One update for each of the two frames, whichever step threw.
    EXPECT_EQ(after->updates, 2);
}

INSTANTIATE_TEST_SUITE_P(Steps, ThrowingFanOutTest,
                         ::testing::Values("Awake", "Start", "FixedUpdate", "Update", "Pause", "Quit"));

}  // namespace
}  // namespace fwtest
