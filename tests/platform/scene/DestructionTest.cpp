// Deferred destruction and the weak handles that see it.

#include <gmock/gmock.h>

#include "SceneFixture.h"
#include "platform/scene/Time.h"

namespace scenetest {
namespace {

using Engine::GameObject;
using Engine::Ref;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Not derived from Component, so a handle to it has to work through an unrelated interface type.
struct IScore {
    virtual ~IScore() = default;
    virtual int Score() const = 0;
};

class Scorer : public Engine::Component, public IScore {
public:
    int Score() const override { return 7; }
};

// Each test starts with A, its child A1 and B awake and started, with frame 1 already spent. The
// first frame a test runs is therefore frame 2, and its journal holds no wake or start calls.
class DestructionTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        world().LoadScene([&] {
            GameObject* a = Make("A");
            Rec(a);
            Rec(Make("A1", a));
            Rec(Make("B"));
        });
        Frames(1);
        Take();
    }
};

// Destroys A from B's Update, then checks two moments: inside the handler, where lookups must
// already miss A and A1, and after the frame, where the handles must be empty.
TEST_F(DestructionTest, DestroyLeavesLookupsAtOnceAndTakesEffectAtTheEndOfTheFrame) {
    GameObject* a = world().Find("A");
    Ref<GameObject> refA = a;
    Ref<Recorder> refA1 = world().Find("A/A1")->GetComponent<Recorder>();
    bool checkedInside = false;
    world().Find("B")->GetComponent<Recorder>()->On("Update", [&] {
        if (Engine::Time::FrameCount() != 2) return;
        Engine::Destroy(a);
        EXPECT_EQ(world().Find("A"), nullptr);
        EXPECT_EQ(world().Find("A/A1"), nullptr);
        // Of three recorders only B's is left, because A1 is dying along with its parent.
        EXPECT_EQ(Engine::FindObjectsOfType<Recorder>().size(), 1u);
        EXPECT_EQ(refA.Get(), a) << "still alive until the end of the frame";
        checkedInside = true;
    });

    Frames(1);
    // Proves that the handler ran; otherwise its expectations would be skipped unnoticed.
    ASSERT_TRUE(checkedInside);
    // A and A1 updated before B acted, but the GUI pass comes after the call and leaves them out.
    // The parent is notified before the child, with OnDisable directly before OnDestroy for each.
    EXPECT_THAT(Take(), ElementsAre("A.Update", "A1.Update", "B.Update", "B.OnGUI", "A.OnDisable",
                                    "A.OnDestroy", "A1.OnDisable", "A1.OnDestroy"));
    EXPECT_FALSE(refA);
    EXPECT_FALSE(refA1);
    EXPECT_EQ(world().Roots().size(), 1u);
}

// Here A is marked before the frame begins, so it gets no Update and no OnGUI, just its two
// closing calls at the end.
TEST_F(DestructionTest, DestroyBetweenFramesWaitsForTheEndOfTheNextFrame) {
    Ref<GameObject> refA = world().Find("A");
    Engine::Destroy(refA.Get());
    EXPECT_EQ(world().Find("A"), nullptr);
    EXPECT_TRUE(refA);
    EXPECT_THAT(Take(), IsEmpty());
    Frames(1);
    EXPECT_THAT(Take(), ElementsAre("B.Update", "B.OnGUI", "A.OnDisable", "A.OnDestroy", "A1.OnDisable",
                                    "A1.OnDestroy"));
    EXPECT_FALSE(refA);
}

// A1 finishes the Update it is in, misses the GUI pass and is notified at the end of the frame.
// The second frame shows that nothing about it is repeated.
TEST_F(DestructionTest, ObjectDestroyedInItsOwnUpdateIsNotifiedOnce) {
    GameObject* a1 = world().Find("A/A1");
    a1->GetComponent<Recorder>()->On("Update", [a1] { Engine::Destroy(a1); });
    Frames(1);
    EXPECT_THAT(Take(), ElementsAre("A.Update", "A1.Update", "B.Update", "A.OnGUI", "B.OnGUI",
                                    "A1.OnDisable", "A1.OnDestroy"));
    Frames(1);
    EXPECT_THAT(Take(), ElementsAre("A.Update", "B.Update", "A.OnGUI", "B.OnGUI"));
    EXPECT_EQ(world().Find("A")->ChildCount(), 0u);
}

// B is destroyed while the destruction step is already running. The step must take in such late
// arrivals, or B would still be a root after this frame.
TEST_F(DestructionTest, OnDestroyThatDestroysAnotherObjectFinishesInTheSameFrame) {
    GameObject* b = world().Find("B");
    Ref<GameObject> refB = b;
    world().Find("A/A1")->GetComponent<Recorder>()->On("OnDestroy", [b] { Engine::Destroy(b); });
    Engine::Destroy(world().Find("A"));
    Frames(1);
    EXPECT_THAT(Calls("OnDestroy"), ElementsAre("A.OnDestroy", "A1.OnDestroy", "B.OnDestroy"));
    EXPECT_FALSE(refB);
    EXPECT_TRUE(world().Roots().empty());
}

TEST_F(DestructionTest, DestroyedComponentLeavesItsObjectRunning) {
    GameObject* b = world().Find("B");
    Recorder* second = Rec(b, "B2");
    // The component added above woke at once; its Awake and OnEnable are dropped here so the list
    // below starts with the frame.
    Take();
    Recorder* first = b->GetComponent<Recorder>();
    Ref<Recorder> refFirst = first;
    Engine::Destroy(first);
    EXPECT_EQ(b->GetComponent<Recorder>(), second) << "a dying component leaves lookups at once";
    Frames(1);
    // B2 was added between frames, so its Start opens this one. The dying recorder gets no Update,
    // while its object and B2 carry on.
    EXPECT_THAT(Take(), ElementsAre("B2.Start", "A.Update", "A1.Update", "B2.Update", "A.OnGUI",
                                    "A1.OnGUI", "B2.OnGUI", "B.OnDisable", "B.OnDestroy"));
    EXPECT_FALSE(refFirst);
    EXPECT_EQ(b->Components().size(), 1u);
}

// Makes four handles to one object and its component: by object, by concrete type, by base type
// and by interface. All have to turn empty together.
TEST_F(DestructionTest, HandlesReadEmptyOnceTheirObjectIsGone) {
    GameObject* holder = Make("Holder");
    Scorer* scorer = holder->AddComponent<Scorer>();
    Ref<GameObject> object = holder;
    Ref<Scorer> concrete = scorer;
    // Built from another handle, not from a raw pointer, and must still follow the same component.
    Ref<Engine::Component> base = concrete;
    Ref<IScore> face = static_cast<IScore*>(scorer);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->Score(), 7);
    EXPECT_TRUE(face == scorer);

    Engine::Destroy(holder);
    EXPECT_TRUE(face) << "destruction waits for the end of the frame";
    Frames(1);
    EXPECT_FALSE(object);
    EXPECT_FALSE(concrete);
    EXPECT_FALSE(base);
    EXPECT_FALSE(face);
    EXPECT_EQ(face.Get(), nullptr);
    // A handle that has lost its target equals one that never had any.
    EXPECT_EQ(face, Ref<IScore>());
}

// The load is requested outside a frame and takes effect at once, so no frame is needed before the
// handles read empty. It also removes S, which was made at run time and not by a scene load.
TEST_F(DestructionTest, HandlesToASceneReadEmptyAfterTheNextLoad) {
    Ref<Recorder> handle = world().Find("B")->GetComponent<Recorder>();
    Ref<IScore> face = static_cast<IScore*>(Make("S")->AddComponent<Scorer>());
    world().LoadScene({});
    EXPECT_FALSE(handle);
    EXPECT_FALSE(face);
}

TEST_F(DestructionTest, HandleToSomethingOutsideTheSceneIsEmpty) {
    // Implements the interface without being a Component. The handle is empty from the start,
    // although the object itself is alive.
    struct Plain : IScore {
        int Score() const override { return 1; }
    } plain;
    EXPECT_FALSE(Ref<IScore>(&plain)) << "nothing could tell it when the object dies";
}

}  // namespace
}  // namespace scenetest
