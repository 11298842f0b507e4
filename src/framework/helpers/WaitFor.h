#pragma once
// Shared wait objects for routines, and a routine that runs a callback after a delay:
//
//   co_await WaitFor::Seconds(0.5f);       // scaled time; one cached object per distinct value
//   co_await WaitFor::EndOfFrame();
//   co_await WaitFor::FixedUpdate();
//   component->StartRoutine(WaitFor::Seconds(2.0f, [] { ShowHint(); }));

#include <functional>
#include <map>

#include "platform/scene/Routine.h"

// Waits until at least one fixed step has run: one fixed step of scaled time, read when the
// wait begins. Like the fixed steps themselves it stands still at time scale 0.
struct WaitForFixedUpdate {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Engine::Routine::Handle h) const;
    void await_resume() const noexcept {}
};

class WaitFor {
public:
    WaitFor() = delete;

    // The cached wait for that many scaled seconds. NaN counts as 0 (the next frame).
    static const Engine::WaitSeconds& Seconds(float seconds);
    // Waits that many scaled seconds, then calls `callback` (an empty one is skipped).
    static Engine::Routine Seconds(float seconds, std::function<void()> callback);
    // Routines step after the per-frame step and every wait lasts into the next frame, so the
    // end-of-frame wait resumes in the next frame's routine pass.
    static const Engine::NextFrame& EndOfFrame() { return _endOfFrame; }
    static const WaitForFixedUpdate& FixedUpdate() { return _fixedUpdate; }

private:
    static std::map<float, Engine::WaitSeconds> _timeInterval;  // kept for the life of the process
    static const Engine::NextFrame _endOfFrame;
    static const WaitForFixedUpdate _fixedUpdate;
};
