// Activity: own flag against effective activity, switching subtrees, components added at run
// time, and changes made during a pass.

#include <gmock/gmock.h>

#include "SceneFixture.h"
#include "platform/scene/Time.h"

namespace scenetest {
namespace {

using Engine::GameObject;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

using ActivityTest = SceneTest;

// Walks a chain of three objects through flag changes and compares both activity values of each
// after every step. Switching a parent off leaves the child's own flag alone, which is why the
// leaf keeps its first digit throughout.
TEST_F(ActivityTest, EffectiveActivityNeedsTheOwnFlagAndEveryParent) {
    GameObject* root = Make("Root");
    GameObject* mid = Make("Mid", root);
    GameObject* leaf = Make("Leaf", mid);
    // Two digits per object, own flag first and effective activity second, in the order root, mid,
    // leaf. With mid off, "11 00 10 " reads: root on, mid off by its own flag, leaf willing but
    // held off by mid.
    auto state = [&] {
        std::string s;
        for (GameObject* o : {root, mid, leaf})
            s += std::string(o->ActiveSelf() ? "1" : "0") + (o->ActiveInHierarchy() ? "1" : "0") + " ";
        return s;
    };
    EXPECT_EQ(state(), "11 11 11 ");
    mid->SetActive(false);
    EXPECT_EQ(state(), "11 00 10 ");
    root->SetActive(false);
    EXPECT_EQ(state(), "00 00 10 ");
    mid->SetActive(true);
    EXPECT_EQ(state(), "00 10 10 ") << "still held off by the root";
    root->SetActive(true);
    EXPECT_EQ(state(), "11 11 11 ");
    EXPECT_TRUE(Make("Late", mid)->ActiveInHierarchy());
    mid->SetActive(false);
    EXPECT_FALSE(Make("Later", mid)->ActiveInHierarchy()) << "created under a switched-off parent";
}

// Follows one loaded tree through off, on and a late first wake. Calls leaves the journal as it is
// while Take empties it, so the Take between steps is what lets the next exact list start from
// nothing.
TEST_F(ActivityTest, SwitchingAParentOffAndOnDisablesAndEnablesItsSubtree) {
    world().LoadScene([&] {
        GameObject* root = Make("Root");
        Rec(root);
        GameObject* child = Make("Child", root);
        Rec(child);
        Rec(Make("Grandchild", child));
        GameObject* off = Make("OffChild", root);
        Rec(off);
        // Switched off while the scene is still being built, so the load passes this recorder
        // over. Its Awake is still owed when the test switches it on near the end.
        off->SetActive(false);
    });
    // Uses up the Start calls of the three active recorders, so a Start seen after switching back
    // on would be a repeat.
    Frames(1);
    Take();
    GameObject* root = world().Find("Root");

    root->SetActive(false);
    EXPECT_THAT(Take(), ElementsAre("Root.OnDisable", "Child.OnDisable", "Grandchild.OnDisable"));
    Frames(1);
    EXPECT_THAT(Take(), IsEmpty()) << "a switched-off subtree gets no calls";

    root->SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("Root.OnEnable", "Child.OnEnable", "Grandchild.OnEnable"))
        << "woken once only; the child with its own flag off stays asleep";
    Frames(1);
    EXPECT_THAT(Calls("Start"), IsEmpty());
    EXPECT_THAT(Calls("Update"), ElementsAre("Root.Update", "Child.Update", "Grandchild.Update"));
    Take();

    // First activation of this object, so Awake comes before OnEnable here, while the recorders
    // woken earlier got OnEnable alone. Its Start waits for the next frame.
    world().Find("Root/OffChild")->SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("OffChild.Awake", "OffChild.OnEnable"));
    Frames(1);
    EXPECT_THAT(Calls("Start"), ElementsAre("OffChild.Start"));
}

// Covers the three states an object can be in when a component arrives: active, held off by its
// parent, and off by its own flag.
TEST_F(ActivityTest, ComponentAddedAtRunTimeWakesAtOnceOnlyWhenActive) {
    GameObject* active = Make("Active");
    GameObject* parentOff = Make("ParentOff");
    GameObject* underOff = Make("UnderOff", parentOff);
    parentOff->SetActive(false);
    GameObject* selfOff = Make("SelfOff");
    selfOff->SetActive(false);

    for (GameObject* o : {active, underOff, selfOff}) Rec(o);
    EXPECT_THAT(Take(), ElementsAre("Active.Awake", "Active.OnEnable"));

    // The parent carries no recorder, so the calls that follow come from the child below it. Each
    // waiting component gets its postponed Awake directly before OnEnable.
    parentOff->SetActive(true);
    selfOff->SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("UnderOff.Awake", "UnderOff.OnEnable", "SelfOff.Awake", "SelfOff.OnEnable"));
}

// Adds a component from inside the object's own OnDisable, when the object already counts as
// inactive. The newcomer must neither wake nor be told of the switch-off under way.
TEST_F(ActivityTest, ComponentAddedWhileTheObjectIsSwitchingOffWakesWhenItIsBackOn) {
    GameObject* o = Make("O");
    Rec(o)->On("OnDisable", [this, o] {
        // The count is 1 only while O's first recorder is alone, so a later OnDisable adds no
        // further "Late".
        if (o->GetComponents<Recorder>().size() == 1) Rec(o, "Late");
    });
    Take();
    o->SetActive(false);
    EXPECT_THAT(Take(), ElementsAre("O.OnDisable"));
    o->SetActive(true);
    // O was awake before and gets OnEnable alone; Late has never been active, so its Awake comes
    // first.
    EXPECT_THAT(Take(), ElementsAre("O.OnEnable", "Late.Awake", "Late.OnEnable"));
}

// The first component's Awake switches the object off midway through waking it. That must cancel
// First's own OnEnable as well as Second's Awake, and the rest must follow when the object is
// switched on again.
TEST_F(ActivityTest, AwakeThatSwitchesItsObjectOffLeavesTheOtherComponentsAsleep) {
    // Both ways an object first becomes active: a scene load and being switched on.
    for (bool load : {true, false}) {
        SCOPED_TRACE(load ? "scene load" : "switched on");
        m_Journal.clear();
        GameObject* holder = Make("Holder");
        GameObject* o = nullptr;
        auto build = [&](GameObject* parent) {
            o = Make("O", parent);
            // Captures the variable by reference, so the handler reads the pointer when Awake
            // runs, after the assignment above.
            Rec(o, "First")->On("Awake", [&o] { o->SetActive(false); });
            Rec(o, "Second");
        };
        if (load) {
            world().LoadScene([&] { build(nullptr); });
        } else {
            // The holder has to be off before the build, because a component added to an active
            // object wakes at once and Second would not be there yet.
            holder->SetActive(false);
            build(holder);
            holder->SetActive(true);
        }
        EXPECT_THAT(Take(), ElementsAre("First.Awake"));
        // Drops the handler, which refers to a variable that ends with this round of the loop.
        // First is already awake, so switching on brings it OnEnable and no second Awake.
        o->GetComponent<Recorder>()->On("Awake", {});
        o->SetActive(true);
        EXPECT_THAT(Take(), ElementsAre("First.OnEnable", "Second.Awake", "Second.OnEnable"));
    }
}

// Changes made by B during the update pass over siblings A, B, C, D: the pass visits the list as
// it stood when it began, skipping what was switched off or destroyed, never repeating anyone.
struct Row {
    GameObject* parent;
    GameObject* a;
    GameObject* b;
    GameObject* c;
    GameObject* d;
};

struct PassCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table capture nothing and get the row and
    // the journal as arguments.
    void (*act)(Row& row, Journal& journal);
    // Updates expected in the frame in which B acts, in call order; the next field holds those of
    // the frame after it.
    std::vector<std::string> thisFrame;
    std::vector<std::string> nextFrame;
};

class PassChangeTest : public SceneTest, public ::testing::WithParamInterface<PassCase> {};

// Runs three frames: the first settles the starts, B acts in the second, and the third shows the
// lasting effect of the change.
TEST_P(PassChangeTest, UpdatePassSeesChangesWithoutSkippingOrRepeating) {
    Row row{};
    world().LoadScene([&] {
        row.parent = Make("Row");
        row.a = Make("A", row.parent);
        row.b = Make("B", row.parent);
        row.c = Make("C", row.parent);
        row.d = Make("D", row.parent);
        for (GameObject* o : {row.a, row.b, row.c, row.d}) Rec(o);
    });
    row.b->GetComponent<Recorder>()->On("Update", [this, &row] {
        // Acting in frame 2 alone keeps the change from being made again in frame 3, where it
        // would blur the result.
        if (Engine::Time::FrameCount() == 2) GetParam().act(row, m_Journal);
    });
    Frames(1);
    Take();

    Frames(1);
    EXPECT_THAT(Calls("Update"), ElementsAreArray(GetParam().thisFrame));
    // Without this the check below would also count the updates of frame 2.
    Take();
    Frames(1);
    EXPECT_THAT(Calls("Update"), ElementsAreArray(GetParam().nextFrame));
}

// Turns labels into journal entries: {"A", "B"} becomes {"A.Update", "B.Update"}.
std::vector<std::string> Updates(std::initializer_list<const char*> labels) {
    std::vector<std::string> out;
    for (const char* l : labels) out.push_back(std::string(l) + ".Update");
    return out;
}

// What counts is whether the target has had its turn. C switched off by B is missing from both
// frames; A switched off by B has already updated, so it is missing from the next one only.
// Destroying the parent leaves A and B in this frame and nobody in the next.
INSTANTIATE_TEST_SUITE_P(
    Changes, PassChangeTest,
    ::testing::Values(
        PassCase{"SwitchNextOff", [](Row& r, Journal&) { r.c->SetActive(false); },
                 Updates({"A", "B", "D"}), Updates({"A", "B", "D"})},
        PassCase{"DestroyNext", [](Row& r, Journal&) { Engine::Destroy(r.c); }, Updates({"A", "B", "D"}),
                 Updates({"A", "B", "D"})},
        PassCase{"SwitchPreviousOff", [](Row& r, Journal&) { r.a->SetActive(false); },
                 Updates({"A", "B", "C", "D"}), Updates({"B", "C", "D"})},
        PassCase{"DestroyPrevious", [](Row& r, Journal&) { Engine::Destroy(r.a); },
                 Updates({"A", "B", "C", "D"}), Updates({"B", "C", "D"})},
        PassCase{"SwitchSelfOff", [](Row& r, Journal&) { r.b->SetActive(false); },
                 Updates({"A", "B", "C", "D"}), Updates({"A", "C", "D"})},
        PassCase{"DestroySelf", [](Row& r, Journal&) { Engine::Destroy(r.b); },
                 Updates({"A", "B", "C", "D"}), Updates({"A", "C", "D"})},
        PassCase{"DestroyTheirParent", [](Row& r, Journal&) { Engine::Destroy(r.parent); },
                 Updates({"A", "B"}), Updates({})},
        PassCase{"SwitchNextOffAndOn",
                 [](Row& r, Journal&) {
                     // Off and on again before C's turn: C keeps its place in the running pass and
                     // updates once.
                     r.c->SetActive(false);
                     r.c->SetActive(true);
                 },
                 Updates({"A", "B", "C", "D"}), Updates({"A", "B", "C", "D"})},
        PassCase{"CreateSibling",
                 [](Row& r, Journal& j) {
                     // Goes through the world instance because the lambda has no fixture to call.
                     // E joins the row after D, too late for the pass already under way.
                     Engine::World::Instance().CreateObject("E", r.parent)->AddComponent<Recorder>(j);
                 },
                 Updates({"A", "B", "C", "D"}), Updates({"A", "B", "C", "D", "E"})},
        PassCase{"AddComponentToNext", [](Row& r, Journal& j) { r.c->AddComponent<Recorder>(j, "C2"); },
                 Updates({"A", "B", "C", "D"}), Updates({"A", "B", "C", "C2", "D"})},
        PassCase{"MoveNextToFront", [](Row& r, Journal&) { r.c->SetSiblingIndex(0); },
                 Updates({"A", "B", "C", "D"}), Updates({"C", "A", "B", "D"})},
        PassCase{"MovePreviousToEnd", [](Row& r, Journal&) { r.a->SetSiblingIndex(3); },
                 Updates({"A", "B", "C", "D"}), Updates({"B", "C", "D", "A"})}),
    CaseName{});

}  // namespace
}  // namespace scenetest
