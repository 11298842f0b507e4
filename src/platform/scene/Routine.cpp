/*
 * Moves routines forward and records what they wait for. A co_await on a wait type stores a
 * RoutineWait in the task and gives control back to the caller of Step, which resumes the
 * innermost coroutine once WaitOver agrees. Awaiting another routine pushes it on the same task's
 * stack; its end pops it and continues the parent within the same Step.
 */
#include "platform/scene/Routine.h"

#include "platform/scene/Time.h"

namespace Engine {

namespace {
RoutineTask* TaskOf(Routine::Handle h) { return h.promise().task; }

void SetWait(Routine::Handle h, RoutineWait wait) {
    // WaitOver compares this stamp with the current frame, so even WaitSeconds{0} set in frame 10
    // ends in frame 11 at the earliest.
    wait.setFrame = Time::FrameCount();
    if (RoutineTask* task = TaskOf(h)) task->wait = std::move(wait);
}
}  // namespace

Coro::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    Coro::coroutine_handle<promise_type> h) noexcept {
    RoutineTask* owner = h.promise().task;
    // The root is not popped: it stays suspended at its end, so Done can see it and Step can read
    // its error, and the no-op handle returns control to Step.
    if (owner && owner->stack.size() > 1 && owner->stack.back() == h) {
        owner->stack.pop_back();
        return owner->stack.back();  // back into the routine that awaited this one
    }
    return Coro::noop_coroutine();
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (m_Handle) m_Handle.destroy();
        m_Handle = other.m_Handle;
        other.m_Handle = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (m_Handle) m_Handle.destroy();
}

Coro::coroutine_handle<> Routine::await_suspend(Handle parent) {
    RoutineTask* task = parent.promise().task;
    // Sharing the task lets the nested routine's own waits reach the RoutineTask that Step looks
    // at.
    m_Handle.promise().task = task;
    if (task) task->stack.push_back(m_Handle);
    return m_Handle;
}

void Routine::await_resume() {
    // A nested routine's exception surfaces here, inside the parent, which may catch it.
    if (m_Handle && m_Handle.promise().error) std::rethrow_exception(m_Handle.promise().error);
}

void NextFrame::await_suspend(Routine::Handle h) const {
    SetWait(h, RoutineWait{RoutineWait::Kind::Frame, 0.0, 0, {}});
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
    SetWait(h, RoutineWait{RoutineWait::Kind::Scaled, Time::SinceStart() + seconds, 0, {}});
}

void WaitRealSeconds::await_suspend(Routine::Handle h) const {
    SetWait(h, RoutineWait{RoutineWait::Kind::Real, Time::RealtimeSinceStartup() + seconds, 0, {}});
}

void WaitUntil::await_suspend(Routine::Handle h) const {
    SetWait(h, RoutineWait{RoutineWait::Kind::Until, 0.0, 0, predicate});
}

RoutineTask::RoutineTask(Routine::Handle root) : m_Root(root) {
    if (m_Root) {
        m_Root.promise().task = this;
        stack.push_back(m_Root);
    }
}

RoutineTask::~RoutineTask() {
    // Destroying the root frame destroys the nested routines it holds.
    if (m_Root) m_Root.destroy();
}

bool RoutineTask::Done() const { return !m_Root || m_Root.done(); }

bool RoutineTask::WaitOver() const {
    if (wait.kind != RoutineWait::Kind::None && Time::FrameCount() <= wait.setFrame) return false;
    switch (wait.kind) {
        case RoutineWait::Kind::None:
        case RoutineWait::Kind::Frame: return true;
        case RoutineWait::Kind::Scaled: return Time::SinceStart() >= wait.until;
        case RoutineWait::Kind::Real: return Time::RealtimeSinceStartup() >= wait.until;
        case RoutineWait::Kind::Until: return !wait.predicate || wait.predicate();
    }
    return true;
}

bool RoutineTask::Step(bool force) {
    if (Done()) return false;
    if (!force && !WaitOver()) return true;
    // Cleared before resuming, since the resumed code may set a new wait that a later reset would
    // erase.
    wait = RoutineWait{};
    stack.back().resume();
    if (m_Root.done()) {
        if (m_Root.promise().error) std::rethrow_exception(m_Root.promise().error);
        return false;
    }
    return true;
}

}  // namespace Engine
