// Scene loads: the old scene goes with its notices, survivors stay as they were, the new scene
// wakes; a load asked for during a frame happens at its end.

#include <gmock/gmock.h>

#include <algorithm>

#include "SceneFixture.h"
#include "platform/scene/Time.h"

namespace scenetest {
namespace {

using Engine::GameObject;
using Engine::Ref;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// Counts its updates without writing to the journal, so the tests can check that a survivor kept
// its state while the journal lists stay short.
class Counter : public Engine::Component {
public:
    int updates = 0;

protected:
    void Update() override { ++updates; }
};

class SceneLoadTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // Building through LoadScene makes these objects part of a scene that the next load
        // replaces. The keeper is marked during the build, and its child survives with it.
        world().LoadScene([&] {
            GameObject* old = Make("Old");
            Rec(old);
            Rec(Make("Child", old));
            GameObject* keeper = Make("Keeper");
            Rec(keeper);
            Rec(Make("KeeperChild", keeper));
            m_Counter = keeper->AddComponent<Counter>();
            world().DontDestroyOnLoad(keeper);
        });
        // Gets the Start calls out of the way and brings the counter to 2, the value the tests
        // build on. Take then drops all these entries.
        Frames(2);
        Take();
    }
    Counter* m_Counter = nullptr;
};

TEST_F(SceneLoadTest, LoadReplacesTheSceneAndKeepsSurvivorsAsTheyWere) {
    Ref<GameObject> old = world().Find("Old");
    // Held as a Ref and captured by value in the hook below, so that it can be checked after the
    // load.
    Ref<Counter> counter = m_Counter;
    world().LoadScene([&] {
        Recorder* fresh = Rec(Make("New"));
        fresh->On("Awake", [counter] {
            EXPECT_EQ(Engine::FindObjectOfType<Counter>(), counter.Get()) << "a new scene sees survivors";
        });
    });
    // The parent gets both of its notices before the child gets any, and the old scene is finished
    // before the new one wakes. The match is exact, so any notice to a survivor would show.
    EXPECT_THAT(Take(), ElementsAre("Old.OnDisable", "Old.OnDestroy", "Child.OnDisable", "Child.OnDestroy",
                                    "New.Awake", "New.OnEnable"))
        << "survivors are neither destroyed nor woken again";
    EXPECT_FALSE(old);
    ASSERT_TRUE(counter);
    // Still the 2 from SetUp: the load itself runs no update.
    EXPECT_EQ(counter->updates, 2);

    Frames(1);
    // Only New gets a Start, since the survivors had theirs before the load.
    EXPECT_THAT(Take(), ElementsAre("New.Start", "Keeper.Update", "KeeperChild.Update", "New.Update",
                                    "Keeper.OnGUI", "KeeperChild.OnGUI", "New.OnGUI"))
        << "survivors come first in tree order";
    EXPECT_EQ(counter->updates, 3);
    ASSERT_EQ(world().Roots().size(), 2u);
    EXPECT_EQ(world().Roots()[0]->Name(), "Keeper");
}

// Takes the label by value so that it lives in the coroutine's frame across the waits.
Engine::Routine Ticks(Journal* j, std::string label) {
    for (;;) {
        j->push_back(label);
        co_await Engine::NextFrame{};
    }
}

TEST_F(SceneLoadTest, RoutinesOfSurvivorsKeepRunningAndTheOldScenesStop) {
    m_Counter->StartRoutine(Ticks(&m_Journal, "keeper"));
    world().Find("Old")->GetComponent<Recorder>()->StartRoutine(Ticks(&m_Journal, "old"));
    // An empty build function loads a scene with nothing in it, leaving just the survivors.
    world().LoadScene({});
    // Drops the first tick of both routines and the old scene's notices; the counts below cover
    // the two frames alone.
    Take();
    Frames(2);
    EXPECT_EQ(std::count(m_Journal.begin(), m_Journal.end(), "keeper"), 2);
    EXPECT_EQ(std::count(m_Journal.begin(), m_Journal.end(), "old"), 0);
}

TEST_F(SceneLoadTest, MarkingAChildKeepsItsWholeRoot) {
    GameObject* child = world().Find("Old/Child");
    world().DontDestroyOnLoad(child);
    // The mark was put on the child, but it is the root, Old, that survives with everything below
    // it.
    Ref<GameObject> keep = child;
    world().LoadScene({});
    EXPECT_TRUE(keep);
    EXPECT_NE(world().Find("Old/Child"), nullptr);
    // With both roots kept, the load has nothing to tear down, so no notices are sent.
    EXPECT_THAT(Take(), IsEmpty());
}

TEST_F(SceneLoadTest, LoadAskedForDuringAFrameHappensAtItsEnd) {
    Recorder* child = world().Find("Old/Child")->GetComponent<Recorder>();
    // The hook runs in the middle of the update pass, so the load is put off and Old can still be
    // found right after the call.
    child->On("Update", [this] {
        world().LoadScene([this] { Rec(Make("New")); });
        EXPECT_NE(world().Find("Old"), nullptr) << "the frame finishes with the scene it began with";
    });
    Frames(1);
    // The pass goes on through OnGUI with the old objects; the teardown follows, and then the new
    // scene wakes. New's Start waits for the next frame.
    EXPECT_THAT(Take(), ElementsAre("Keeper.Update", "KeeperChild.Update", "Old.Update", "Child.Update",
                                    "Keeper.OnGUI", "KeeperChild.OnGUI", "Old.OnGUI", "Child.OnGUI",
                                    "Old.OnDisable", "Old.OnDestroy", "Child.OnDisable", "Child.OnDestroy",
                                    "New.Awake", "New.OnEnable"));
    Frames(1);
    EXPECT_THAT(Calls("Start"), ElementsAre("New.Start"));
}

// A survivor destroyed around a load is still destroyed: by the old scene's own notices, or
// just before the load.
struct SurvivorCase {
    const char* name;
    // True: the old scene's OnDestroy destroys the survivor while the load is running. False: its
    // destruction is already waiting when the load begins.
    bool fromOldScene;
};

class DestroyedSurvivorTest : public SceneLoadTest, public ::testing::WithParamInterface<SurvivorCase> {};

TEST_P(DestroyedSurvivorTest, SurvivorDestroyedAroundALoadIsGone) {
    GameObject* keeper = world().Find("Keeper");
    Ref<GameObject> handle = keeper;
    if (GetParam().fromOldScene) {
        // Capturing the raw pointer works because the keeper is still alive when the hook runs:
        // nothing destroys it earlier in this case.
        world().Find("Old")->GetComponent<Recorder>()->On("OnDestroy", [keeper] { Engine::Destroy(keeper); });
    } else {
        Engine::Destroy(keeper);
    }
    world().LoadScene([this] { Rec(Make("New")); });
    Frames(1);
    EXPECT_FALSE(handle);
    // Compared without order, because the survivor goes at a different moment in each case. Each
    // object must still get exactly one notice.
    EXPECT_THAT(Calls("OnDestroy"), UnorderedElementsAre("Old.OnDestroy", "Child.OnDestroy", "Keeper.OnDestroy",
                                                         "KeeperChild.OnDestroy"));
    ASSERT_EQ(world().Roots().size(), 1u);
    EXPECT_EQ(world().Roots()[0]->Name(), "New");
}

INSTANTIATE_TEST_SUITE_P(Ways, DestroyedSurvivorTest,
                         ::testing::Values(SurvivorCase{"ByTheOldScene", true}, SurvivorCase{"BeforeTheLoad", false}),
                         CaseName{});

}  // namespace
}  // namespace scenetest

namespace {

// A load asked for from inside a walk the engine makes outside a frame must not delete the
// objects that walk still visits.
struct LoadOnPause : Engine::Component {
    void OnApplicationPause(bool) override {
        Engine::World::Instance().LoadScene([] { Engine::World::Instance().CreateObject("Loaded"); });
    }
};
struct LoadOnAwake : Engine::Component {
    void Awake() override {
        Engine::World::Instance().LoadScene([] { Engine::World::Instance().CreateObject("Loaded"); });
    }
};
struct Quiet : Engine::Component {
    // Counts every call, whether pausing or resuming.
    void OnApplicationPause(bool) override { ++pauses; }
    int pauses = 0;
};

class LoadInsideAWalk : public testsupport::EngineTest {};

TEST_F(LoadInsideAWalk, FromPauseWaitsForTheEndOfTheNextFrame) {
    auto& world = Engine::World::Instance();
    Quiet* later = nullptr;
    world.LoadScene([&] {
        world.CreateObject("A")->AddComponent<LoadOnPause>();
        // Created after A, so the pause walk reaches it once A has already asked for the load.
        later = world.CreateObject("B")->AddComponent<Quiet>();
    });
    Frames(1);
    world.Pause(true);
    // Read before the next frame, because that frame's load destroys B and leaves this pointer
    // dangling.
    EXPECT_EQ(later->pauses, 1) << "the walk finished over the old scene";
    EXPECT_EQ(world.Find("Loaded"), nullptr);
    Frames(1);
    EXPECT_NE(world.Find("Loaded"), nullptr);
    EXPECT_EQ(world.Find("A"), nullptr);
}

TEST_F(LoadInsideAWalk, FromAWakeUpOfALoadWaitsToo) {
    auto& world = Engine::World::Instance();
    world.LoadScene([&] {
        world.CreateObject("A")->AddComponent<LoadOnAwake>();
        world.CreateObject("B")->AddComponent<Quiet>();
    });
    // LoadScene has returned although A asked for another load while waking; B is still here, so
    // that request has not replaced the scene yet. The frame below carries it out.
    EXPECT_NE(world.Find("B"), nullptr);
    Frames(1);
    EXPECT_NE(world.Find("Loaded"), nullptr);
    EXPECT_EQ(world.Find("B"), nullptr);
}

}  // namespace
