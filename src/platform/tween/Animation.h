#pragma once
// What every tween and sequence shares: a timeline (a delay, then one or more loops of
// Duration()), an optional scene object it is bound to, the on-complete and on-kill actions, and
// the controls. Handles are shared pointers; a handle to a finished tween stays safe to use (it
// reads inactive and its controls do nothing).
//
// Index
//   Timeline   delay, loops (count or -1 for endless; restart or yo-yo), scaled or unscaled time
//   Binding    transform tweens are bound to their object, any animation to SetTarget's object
//   State      IsActive / IsPlaying / IsComplete / Elapsed / Duration
//   Controls   Kill(complete) / Complete / Pause / Play; top-level animations only
//
// Rules
//   - Start values are read on the first step an animation is active (after its delay), not
//     when it is built; inside a sequence, when the sequence reaches it.
//   - An animation whose bound object is destroyed (or waiting for destruction) dies at its next
//     step without touching the object and without running its actions: they may well capture
//     the object that has just gone.
//   - A bound object that is only switched off does not stop its tweens. Switching off hides
//     things; the game switches hint pointers and screens off and on while their animations go
//     on, and expects them to be where the animation says when they show again.
//   - Actions may kill any animation, this one included, and start new ones; new animations
//     first step on the next frame.

#include <functional>
#include <memory>
#include <vector>

#include "platform/scene/Ref.h"

namespace Engine {
class Component;
class GameObject;
}  // namespace Engine

namespace Tween {

enum class LoopType {
    Restart,  // every loop plays from the start values again
    Yoyo,     // every other loop plays backwards
};

class Manager;
class Sequence;

// A weak link to a scene object; a link to an object waiting for destruction already reads dead.
class Binding {
public:
    Binding() = default;
    explicit Binding(Engine::Object* object);
    bool IsSet() const { return m_Set; }
    bool Alive() const;
    bool Is(const Engine::Object* object) const;

private:
    Engine::Ref<Engine::Object> m_Ref;
    const Engine::GameObject* m_GameObject = nullptr;  // dereferenced only while m_Ref is alive
    const Engine::Component* m_Component = nullptr;
    bool m_Set = false;
};

class Animation : public std::enable_shared_from_this<Animation> {
public:
    virtual ~Animation();
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    // ---- State --------------------------------------------------------------------------------
    bool IsActive() const { return m_Active; }  // not killed: waiting, playing or paused
    bool IsPlaying() const;                     // active and not paused
    bool IsComplete() const { return m_Completed; }
    bool IsStarted() const { return m_Started; }  // its start values are taken
    bool IsNested() const { return m_Parent != nullptr; }
    float Elapsed() const;        // seconds played after the delay, every loop counted
    float Duration() const;       // one loop
    float TotalDuration() const;  // delay and every loop; infinity when endless
    float Delay() const { return static_cast<float>(m_Delay); }
    int Loops() const { return m_Loops; }
    int CompletedLoops() const { return m_CompletedLoops; }
    LoopType Looping() const { return m_LoopType; }
    bool UsesUnscaledTime() const { return m_Unscaled; }
    // Whether this animation (or, for a sequence, one of its elements) is bound to the object.
    virtual bool IsBoundTo(const Engine::Object* object) const;

    // ---- Controls (on an element of a sequence they log a warning and do nothing) --------------
    // Kill(true) first jumps to the end as Complete() does; Kill(false) leaves values where they
    // are. Either way the on-kill action runs (unless the bound object is gone, see above) and
    // the animation is gone.
    void Kill(bool complete = false);
    // Jumps to the end values (endless: the end of the loop that ends on them), runs the
    // on-complete action, then kills.
    void Complete();
    void Pause();
    void Play();

protected:
    Animation() = default;

    // The content at time `to` of one loop (0..Duration()), coming from `from`.
    virtual void Render(double from, double to) = 0;
    virtual void Startup() {}                                // read start values
    virtual bool Bound() const { return !m_Target.IsSet() || m_Target.Alive(); }
    virtual void CollectForKill(std::vector<Animation*>& out);  // itself, after its elements

    // Settings, shared by the typed setters of Chain.
    void SetDelayImpl(float seconds);
    void SetLoopsImpl(int loops, LoopType type);
    void SetUnscaledImpl(bool unscaled) { m_Unscaled = unscaled; }
    void SetTargetImpl(Engine::Object* target) { m_Target = Binding(target); }
    void OnCompleteImpl(std::function<void()> action) { m_OnComplete = std::move(action); }
    void OnKillImpl(std::function<void()> action) { m_OnKill = std::move(action); }
    bool TimingLocked(const char* what) const;  // true (and a warning) once started or nested

    // Frame steps are floats: six steps of 1/60 s land a hair off 0.1 s. Times this close to an
    // end count as the end, so a tween never spends an extra frame a few nanoseconds short.
    static constexpr double TIME_EPSILON = 1e-6;
    // Loops counted at most: 2^40, even, so the loop after it and a yo-yo's direction stay
    // exact in a double (17,000 years of half-second loops).
    static constexpr double MAX_LOOP = 1099511627776.0;

    double m_Duration = 0.0;  // one loop

private:
    friend class Manager;
    friend class Sequence;

    double TotalTime() const;
    Animation* Root();
    const Animation* Root() const;
    bool RefuseNested(const char* control) const;  // true (and a warning) for an element of a sequence

    void Advance(double delta);  // the manager's step
    void Goto(double time);      // time on its own timeline, delay included
    void Move(double from, double to, bool force);
    long long LoopOf(double played) const;               // the loop a played time falls in
    double ContentAt(long long loop, double played) const;  // where in one loop's content it is
    void Finish();  // to the end values, completion included
    void ReachEnd();
    void KillNow(bool runActions);
    void Die() { Root()->KillNow(false); }  // its bound object is gone
    static void Run(const std::function<void()>& action, const char* what);

    Sequence* m_Parent = nullptr;
    Binding m_Target;
    double m_Delay = 0.0;
    double m_Time = 0.0;  // on its own timeline: 0 .. delay + loops * duration
    int m_Loops = 1;      // -1: endless
    int m_CompletedLoops = 0;
    LoopType m_LoopType = LoopType::Restart;
    bool m_Active = true;
    bool m_Started = false;
    bool m_Completed = false;
    bool m_Paused = false;
    bool m_Unscaled = false;
    bool m_Managed = false;  // joined the manager (once)
    std::function<void()> m_OnComplete;
    std::function<void()> m_OnKill;
};

// The settings of every animation, returning the handle so calls chain:
//   auto t = Tween::LocalMove(tf, p, 0.1f)->SetDelay(0.2f)->OnComplete([] { ... });
template <class Self>
class Chain : public Animation {
public:
    using Handle = std::shared_ptr<Self>;

    // Timing settings are fixed once the animation started or joined a sequence (a warning).
    Handle SetDelay(float seconds) {
        SetDelayImpl(seconds);
        return Me();
    }
    Handle SetLoops(int loops, LoopType type = LoopType::Restart) {
        SetLoopsImpl(loops, type);
        return Me();
    }
    // Real time: runs on at time scale 0 (a pause screen, say).
    Handle SetUnscaledTime(bool unscaled = true) {
        SetUnscaledImpl(unscaled);
        return Me();
    }
    // Binds to one more object (a component or a scene object): the animation dies with it too.
    Handle SetTarget(Engine::Object* target) {
        SetTargetImpl(target);
        return Me();
    }
    Handle OnComplete(std::function<void()> action) {
        OnCompleteImpl(std::move(action));
        return Me();
    }
    Handle OnKill(std::function<void()> action) {
        OnKillImpl(std::move(action));
        return Me();
    }

protected:
    Chain() = default;
    Handle Me() { return std::static_pointer_cast<Self>(shared_from_this()); }
};

}  // namespace Tween
