// Lifetimes: tweens die with their bound objects without touching them (this suite runs under
// AddressSanitizer), keep running on switched-off objects, survive scene loads when unbound,
// and are dropped by a process reset. Actions may kill and start tweens; faults stay local.

#include <gmock/gmock.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "TweenFixture.h"
#include "platform/scene/ProcessState.h"

namespace tweentest {
namespace {

using ::testing::ElementsAre;
using Engine::GameObject;
using Engine::Transform;
using Tween::Ease;

// A value owned by a scene object, faded through a getter and a setter.
class Fader : public Engine::Component {
public:
    float alpha = 1.0f;
};

// Runs an action from its own per-frame step, after the tweens have stepped.
class Hook : public Engine::Component {
public:
    std::function<void()> onUpdate;

protected:
    void Update() override {
        // The slot is emptied before the call, so an action runs for one frame and may store a new
        // action without destroying the one that is running.
        if (auto call = std::exchange(onUpdate, nullptr)) call();
    }
};

// Filled by the actions that Count attaches. They hold a reference, so a Counters object must
// outlive any tween that could still call them.
struct Counters {
    int completions = 0;
    int kills = 0;
};

// ---- destruction -----------------------------------------------------------------------------------

struct DeathCase {
    std::string name;
    // Builds the tween on `victim` (child of `parent`); returns the handle.
    std::function<std::shared_ptr<Tween::Animation>(GameObject& parent, GameObject& victim, Counters&)> build;
    // Destroys the victim through its parent instead of directly.
    bool destroyParent;
    bool duringFrame;  // destroyed after the tweens stepped, so freed before they step again
};

using DeathTest = TweenCaseTest<DeathCase>;

// Runs one frame with the tween alive, destroys the object, then steps on well past the tween's
// one second. Eighths(1) is a single frame of 0.125 s. Afterwards neither action may have run and
// the manager must hold nothing.
TEST_P(DeathTest, DestroyingTheBoundObjectKillsTheTweenWithoutTouchingIt) {
    const DeathCase& c = GetParam();
    GameObject* parent = Make("Parent");
    GameObject* victim = Make("Victim", parent);
    victim->AddComponent<Fader>();
    Hook* hook = Make("Hook")->AddComponent<Hook>();
    Counters counters;
    const auto tween = c.build(*parent, *victim, counters);
    Eighths(1);
    // Without this, a tween that had never started would pass the checks below.
    ASSERT_TRUE(tween->IsActive());

    GameObject* doomed = c.destroyParent ? parent : victim;
    // The hook runs after the tweens have stepped, so the object is gone from memory by their next
    // step. In the other branch the tweens step while the object is still waiting for its
    // destruction.
    if (c.duringFrame) {
        hook->onUpdate = [doomed] { Engine::Destroy(doomed); };
    } else {
        Engine::Destroy(doomed);
    }
    Eighths(1);
    ASSERT_EQ(world().Find("Parent/Victim"), nullptr);
    // A second frame, because in the hook cases the tweens get their first step after the
    // destruction here.
    Eighths(1);
    EXPECT_FALSE(tween->IsActive());  // at once, even for an element the sequence has not reached
    // 1.25 s more, longer than the whole tween, so one that was still running would complete and
    // be counted.
    Eighths(10);
    EXPECT_EQ(counters.completions, 0);  // the actions may capture what just died
    EXPECT_EQ(counters.kills, 0);
    EXPECT_EQ(Tween::Manager::Instance().ActiveCount(), 0u);
    // The shared pointer keeps the tween itself in memory after the manager has dropped it, so
    // these calls reach a valid but inactive object.
    tween->Kill(true);  // a handle to a dead tween is harmless
    tween->Complete();
}

template <class Handle>
Handle Count(Handle h, Counters& c) {
    // Both actions are set through the handle, and the same handle is returned, so the builders
    // below can wrap a whole chain and still return the tween.
    h->OnComplete([&c] { ++c.completions; })->OnKill([&c] { ++c.kills; });
    return h;
}

// The tween gets its bound object from the transform passed in, so no SetTarget is needed.
std::shared_ptr<Tween::Animation> MoveVictim(GameObject&, GameObject& victim, Counters& c) {
    return Count(Tween::LocalMove(victim.transform(), {5, 0, 0}, 1), c);
}
// The getter and setter hold a raw pointer that the tween cannot see into. SetTarget is what ties
// it to the component; unbound, it would go on and read the fader after its death.
std::shared_ptr<Tween::Animation> FadeVictim(GameObject&, GameObject& victim, Counters& c) {
    Fader* fader = victim.GetComponent<Fader>();
    return Count(Tween::To([fader] { return fader->alpha; }, [fader](float a) { fader->alpha = a; }, 0, 1)
                     ->SetTarget(fader),
                 c);
}
// Uses the same raw pointer, but is bound to the object that owns the component, so the death must
// be noticed through the object.
std::shared_ptr<Tween::Animation> FadeBoundToObject(GameObject&, GameObject& victim, Counters& c) {
    Fader* fader = victim.GetComponent<Fader>();
    return Count(Tween::To([fader] { return fader->alpha; }, [fader](float a) { fader->alpha = a; }, 0, 1)
                     ->SetTarget(&victim),
                 c);
}
std::shared_ptr<Tween::Animation> SequenceOverBoth(GameObject& parent, GameObject& victim, Counters& c) {
    // The parent survives in the cases that destroy only the victim: the whole sequence dies anyway.
    return Count(Tween::NewSequence()
                     ->Append(Tween::LocalMoveX(parent.transform(), 1, 0.5f))
                     ->Append(Tween::ScaleY(victim.transform(), 2, 0.25f))
                     ->Append(Tween::LocalMoveX(parent.transform(), 2, 0.25f)),
                 c);
}

// The two flags are destroyParent and duringFrame, in that order. In the sequence cases the
// victim's element starts at 0.5 s, after the object has gone, so its death has to be noticed
// before its turn comes.
INSTANTIATE_TEST_SUITE_P(Cases, DeathTest,
                         ::testing::Values(DeathCase{"Move", MoveVictim, false, false},
                                           DeathCase{"MoveDestroyedDuringAFrame", MoveVictim, false, true},
                                           DeathCase{"MoveParentDestroyed", MoveVictim, true, true},
                                           DeathCase{"FadeBoundToComponent", FadeVictim, false, false},
                                           DeathCase{"FadeBoundToComponentDuringAFrame", FadeVictim, false, true},
                                           DeathCase{"FadeBoundToObject", FadeBoundToObject, true, true},
                                           DeathCase{"SequenceElement", SequenceOverBoth, false, false},
                                           DeathCase{"SequenceElementDuringAFrame", SequenceOverBoth, false, true}),
                         CaseName{});

struct PendingCase {
    std::string name;
    // With true the object lives on, and the tween has to notice the loss of the component alone.
    bool component;  // destroy the bound component rather than its object
};

using PendingDestructionTest = TweenCaseTest<PendingCase>;

// Destruction waits for the end of the frame, but the object is gone for the game at once.
TEST_P(PendingDestructionTest, ATweenStopsAtOnceWhenItsTargetIsDestroyed) {
    GameObject* victim = Make("Victim");
    Fader* fader = victim->AddComponent<Fader>();
    // Counts setter calls. During the next frame the fader is still in memory, so a late write
    // would not crash and shows up in this count alone.
    int writes = 0;
    Tween::To([fader] { return fader->alpha; },
              [fader, &writes](float a) {
                  fader->alpha = a;
                  ++writes;
              },
              0, 1)
        ->SetTarget(GetParam().component ? static_cast<Engine::Object*>(fader) : victim);
    Eighths(1);
    ASSERT_EQ(writes, 1);
    if (GetParam().component) {
        Engine::Destroy(fader);
    } else {
        Engine::Destroy(victim);
    }
    Eighths(1);
    EXPECT_EQ(writes, 1);
}

INSTANTIATE_TEST_SUITE_P(Targets, PendingDestructionTest,
                         ::testing::Values(PendingCase{"Object", false}, PendingCase{"Component", true}), CaseName{});

// A paused tween does not advance, but its bound object must still be watched, or it would stay in
// the manager for good.
TEST_F(TweenTest, APausedTweenStillDiesWithItsObject) {
    GameObject* victim = Make("Victim");
    Counters counters;
    const auto tween = Count(Tween::LocalMoveX(victim->transform(), 1, 1), counters);
    Eighths(1);
    tween->Pause();
    Engine::Destroy(victim);
    Eighths(2);
    EXPECT_FALSE(tween->IsActive());
    EXPECT_EQ(Tween::Manager::Instance().ActiveCount(), 0u);
    EXPECT_EQ(counters.kills, 0);
}

TEST_F(TweenTest, KillingATweenWhoseObjectWasFreedBeforeItSteppedAgainIsHarmless) {
    GameObject* victim = Make("Victim");
    Hook* hook = Make("Hook")->AddComponent<Hook>();
    Counters counters;
    const auto seq = Count(Tween::NewSequence()->Append(Tween::LocalMoveX(victim->transform(), 1, 1)), counters);
    Eighths(1);
    hook->onUpdate = [victim] { Engine::Destroy(victim); };
    Eighths(1);  // freed at the end of this frame
    ASSERT_TRUE(seq->IsActive());  // it has not stepped since
    // Completing would write the end value into a transform that has been freed, so the kill must
    // look at the bound object before it writes and then end without either action.
    seq->Kill(true);
    EXPECT_FALSE(seq->IsActive());
    EXPECT_EQ(counters.completions, 0);
    EXPECT_EQ(counters.kills, 0);
}

TEST_F(TweenTest, ATweenKeepsRunningWhileItsObjectIsSwitchedOff) {
    GameObject* parent = Make("Parent");
    GameObject* pointer = Make("Pointer", parent);
    int completions = 0;
    Tween::LocalMoveY(pointer->transform(), 1, 1)->SetEase(Ease::Linear)->OnComplete([&] { ++completions; });
    Eighths(2);
    pointer->SetActive(false);
    Eighths(2);
    EXPECT_FLOAT_EQ(pointer->transform().LocalPosition().y, 0.5f);
    // Now the pointer is on by its own flag but off through its parent; neither kind of switching
    // off may hold the tween back.
    parent->SetActive(false);
    pointer->SetActive(true);
    Eighths(4);
    EXPECT_EQ(pointer->transform().LocalPosition().y, 1.0f);
    EXPECT_EQ(completions, 1);
}

// ---- the runner and the frame loop ------------------------------------------------------------------

std::size_t Runners() {
    std::size_t n = 0;
    // A destroyed runner stays among the roots until its frame ends, so those waiting for
    // destruction are left out of the count.
    for (GameObject* root : Engine::World::Instance().Roots())
        n += root->Name() == Tween::Manager::RUNNER_NAME && !root->IsDestroyPending() ? 1 : 0;
    return n;
}

TEST_F(TweenTest, TheRunnerIsOneSurvivorCreatedOnFirstUse) {
    EXPECT_EQ(Runners(), 0u);
    float value = 0;
    // Has no target, so nothing in the scene can end it; it writes to a local variable that
    // outlives the load.
    Tween::To([&] { return value; }, [&](float v) { value = v; }, 1, 1)->SetEase(Ease::Linear);
    GameObject* runner = world().Find(Tween::Manager::RUNNER_NAME);
    ASSERT_NE(runner, nullptr);
    EXPECT_NE(runner->GetComponent<Tween::Runner>(), nullptr);
    Transform& old = Make("Old")->transform();
    const auto sceneTween = Tween::LocalMoveX(old, 1, 1);
    EXPECT_EQ(Runners(), 1u);

    Eighths(2);
    // The load removes the old scene's objects and with them the bound tween. The runner must be
    // the same object afterwards, not a new one.
    world().LoadScene([] { Make("New"); });
    EXPECT_EQ(world().Find(Tween::Manager::RUNNER_NAME), runner);
    Eighths(2);
    EXPECT_FLOAT_EQ(value, 0.5f);  // unbound: it runs on across the load
    EXPECT_FALSE(sceneTween->IsActive());
    EXPECT_EQ(Runners(), 1u);
}

TEST_F(TweenTest, ADestroyedRunnerIsReplacedOnNextUse) {
    float a = 0;
    float b = 0;
    Tween::To([&] { return a; }, [&](float v) { a = v; }, 1, 1)->SetEase(Ease::Linear);
    Eighths(1);
    // The manager, not the runner, holds the tweens: the first one outlives this and goes on once
    // another runner exists.
    Engine::Destroy(world().Find(Tween::Manager::RUNNER_NAME));
    Eighths(1);
    ASSERT_EQ(Runners(), 0u);
    Tween::To([&] { return b; }, [&](float v) { b = v; }, 1, 1)->SetEase(Ease::Linear);
    EXPECT_EQ(Runners(), 1u);
    // a had reached 0.125 when its runner went, and these two frames add 0.25.
    Eighths(2);
    EXPECT_FLOAT_EQ(a, 0.375f);  // stood still while there was no runner
    EXPECT_FLOAT_EQ(b, 0.25f);
}

TEST_F(TweenTest, AProcessResetDropsEveryTweenWithoutRunningItsActions) {
    float value = 0;
    int writes = 0;
    int kills = 0;
    const auto tween = Tween::To([&] { return value; },
                                 [&](float v) {
                                     value = v;
                                     ++writes;
                                 },
                                 1, 1)
                           ->OnKill([&] { ++kills; });
    Eighths(1);
    // The tween's actions capture locals by reference. After a reset they must no longer be
    // called, so the kill action is not run even once.
    Engine::ResetProcessState();
    EXPECT_FALSE(tween->IsActive());
    EXPECT_EQ(kills, 0);
    EXPECT_EQ(Tween::Manager::Instance().ActiveCount(), 0u);
    // Three more frames would raise the write count if anything still stepped the tween.
    Eighths(3);
    EXPECT_EQ(writes, 1);

    Transform& t = Make()->transform();  // and the engine works again afterwards
    Tween::LocalMoveX(t, 1, 0.25f);
    Eighths(2);
    EXPECT_EQ(t.LocalPosition().x, 1.0f);
}

TEST_F(TweenTest, ATweenStartedDuringAFrameFirstMovesOnTheNextFrame) {
    Transform& t = Make()->transform();
    Hook* hook = Make("Hook")->AddComponent<Hook>();
    Eighths(1);
    // The hook acts after this frame's tween step, so the new tween gets its first 0.125 s in the
    // frame after.
    hook->onUpdate = [&t] { Tween::LocalMoveX(t, 1, 1)->SetEase(Ease::Linear); };
    Eighths(1);
    EXPECT_EQ(t.LocalPosition().x, 0.0f);
    Eighths(1);
    EXPECT_FLOAT_EQ(t.LocalPosition().x, 0.125f);
}

// ---- actions ---------------------------------------------------------------------------------------

TEST_F(TweenTest, AnOnCompleteMayKillOthersAndItselfAndStartNewTweens) {
    Transform& t = Make()->transform();
    std::vector<std::string> calls;
    Tween::TweenerHandle started;
    const auto other = Tween::ScaleX(t, 3, 1)->SetEase(Ease::Linear)->OnKill([&] { calls.push_back("other.kill"); });
    const auto completed = Tween::ScaleY(t, 3, 1)->OnComplete([&] { calls.push_back("completed.complete"); });
    // Declared before it is assigned so that its own action can capture it by reference and find
    // the handle there when it runs.
    Tween::TweenerHandle first;
    first = Tween::LocalMoveX(t, 1, 0.25f)
                ->OnComplete([&] {
                    calls.push_back("first.complete");
                    // Stops the tween where it is: a quarter of the way from 1 to 3, so the scale
                    // stays at 1.5.
                    other->Kill(false);
                    // Completes first: the scale jumps to 3 and the completion action runs inside
                    // this one.
                    completed->Kill(true);
                    // The completion is already running, so it must not run again, and the kill
                    // action must follow once; the list below would show a repeat of either.
                    first->Kill(true);  // itself, from its own action
                    started = Tween::LocalMoveY(t, 1, 0.25f)->SetEase(Ease::Linear);
                })
                ->OnKill([&] { calls.push_back("first.kill"); });
    Eighths(2);
    EXPECT_THAT(calls, ElementsAre("first.complete", "other.kill", "completed.complete", "first.kill"));
    EXPECT_FLOAT_EQ(t.LocalScale().x, 1.5f);
    EXPECT_EQ(t.LocalScale().y, 3.0f);
    EXPECT_EQ(t.LocalPosition().y, 0.0f);  // the new tween waits for the next frame
    Eighths(1);
    EXPECT_FLOAT_EQ(t.LocalPosition().y, 0.5f);
    // What is left is the move started inside the action.
    EXPECT_EQ(Tween::Manager::Instance().ActiveCount(), 1u);
}

// The win banner keeps one handle per tween and clears it when the tween dies.
TEST_F(TweenTest, AnOnKillMayDropTheLastHandle) {
    Transform& t = Make()->transform();
    Tween::TweenerHandle handle;
    // Clears the last handle held here while the tween is still running this action, so the tween
    // must be kept alive until the action returns.
    handle = Tween::Scale(t, 1.0f, 0.25f)->OnKill([&] { handle = nullptr; });
    Eighths(1);
    handle->Kill(false);
    EXPECT_EQ(handle, nullptr);
    // The same again, but now the tween ends by itself during a frame step instead of through a
    // call on the handle.
    handle = Tween::Scale(t, 2.0f, 0.25f)->OnKill([&] { handle = nullptr; });
    Eighths(2);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(t.LocalScale(), glm::vec3(2));
}

TEST_F(TweenTest, FaultsInActionsAndSettersAreLoggedAndTheOthersGoOn) {
    Transform& t = Make()->transform();
    Tween::LocalMoveX(t, 1, 0.125f)->OnComplete([] { throw std::runtime_error("bad action"); })->OnKill([&] {
        t.SetLocalScale(glm::vec3(5));  // the kill after a faulty completion still happens
    });
    // Throws on its first step, which ends this tween but must not end the frame for those behind
    // it.
    const auto faulty = Tween::To([] { return 0.0f; }, [](float) { throw std::runtime_error("bad setter"); }, 1, 1);
    // Made last, so it steps after both faults; reaching 0.5 in this frame shows that the step
    // loop went on.
    const auto after = Tween::LocalMoveY(t, 1, 0.25f)->SetEase(Ease::Linear);
    Eighths(1);
    EXPECT_TRUE(Logged(Engine::LogSeverity::Exception, "bad action"));
    EXPECT_TRUE(Logged(Engine::LogSeverity::Exception, "bad setter"));
    EXPECT_EQ(t.LocalScale(), glm::vec3(5));
    EXPECT_FALSE(faulty->IsActive());
    EXPECT_FLOAT_EQ(t.LocalPosition().y, 0.5f);
    EXPECT_TRUE(after->IsActive());
}

TEST_F(TweenTest, KillTargetKillsWhatIsBoundToAnObjectKillAllTheRest) {
    GameObject* a = Make("A");
    GameObject* b = Make("B");
    Fader* fader = b->AddComponent<Fader>();
    const auto moveA = Tween::LocalMoveX(a->transform(), 1, 1);
    // Spans both objects. Being bound to one of them through an element is enough for it to be
    // killed, and it goes as a whole.
    const auto seqA = Tween::NewSequence()->Append(Tween::ScaleY(b->transform(), 2, 1))->Append(
        Tween::ScaleY(a->transform(), 2, 1));
    const auto fade = Tween::To([fader] { return fader->alpha; }, [fader](float v) { fader->alpha = v; }, 0, 1)
                          ->SetTarget(fader);
    const auto moveB = Tween::LocalMoveX(b->transform(), 4, 1);
    Eighths(1);
    // moveA and seqA: the sequence counts once, not once per element.
    EXPECT_EQ(Tween::KillTarget(a), 2u);
    EXPECT_FALSE(moveA->IsActive());
    EXPECT_FALSE(seqA->IsActive());
    // Naming the component reaches the fade bound to it and leaves moveB, on the same object,
    // running.
    EXPECT_EQ(Tween::KillTarget(fader), 1u);
    EXPECT_TRUE(moveB->IsActive());
    // With true the remaining tween is completed first, so b jumps to its end value of 4.
    Tween::KillAll(true);
    EXPECT_EQ(b->transform().LocalPosition().x, 4.0f);
    EXPECT_EQ(Tween::Manager::Instance().ActiveCount(), 0u);
}

}  // namespace
}  // namespace tweentest
