#pragma once
// Resumable routines as C++20 coroutines. A routine belongs to a component, runs at once up to
// its first wait, and is then stepped once per frame after the per-frame step:
//
//   Engine::Routine Blink() {
//       co_await Engine::WaitSeconds{0.5f};     // scaled time: stands still at time scale 0
//       co_await Engine::WaitRealSeconds{1.0f}; // real time
//       co_await Engine::NextFrame{};
//       co_await Engine::WaitUntil{[&] { return ready; }};
//       co_await OtherRoutine();                // runs inside this one, to its end
//   }
//
// Every wait lasts at least until the next frame. A routine stops when its object is switched
// off or destroyed; an exception leaving it is logged at exception severity and ends it.

#include <cstdint>
#include <exception>
#include <functional>
#include <vector>

#include "platform/scene/Coroutine.h"

namespace Engine {

class RoutineTask;

struct RoutineWait {
    enum class Kind { None, Frame, Scaled, Real, Until };
    Kind kind = Kind::None;
    double until = 0.0;             // Scaled / Real: the time to reach
    std::int64_t setFrame = 0;      // the frame the wait began in
    std::function<bool()> predicate;  // Until
};

class Routine {
public:
    struct promise_type {
        RoutineTask* task = nullptr;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(Coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        Coro::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            Coro::coroutine_handle<> await_suspend(Coro::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = Coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : m_Handle(h) {}
    Routine(Routine&& other) noexcept : m_Handle(other.m_Handle) { other.m_Handle = nullptr; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return static_cast<bool>(m_Handle); }
    Handle Release() {
        Handle h = m_Handle;
        m_Handle = nullptr;
        return h;
    }

    // Awaiting a routine from another runs it inside the caller until it ends.
    bool await_ready() const noexcept { return !m_Handle || m_Handle.done(); }
    Coro::coroutine_handle<> await_suspend(Handle parent);
    void await_resume();

private:
    Handle m_Handle;
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitRealSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// One running routine: the root coroutine and the nested ones it awaits, innermost last.
class RoutineTask {
public:
    explicit RoutineTask(Routine::Handle root);
    ~RoutineTask();
    RoutineTask(const RoutineTask&) = delete;
    RoutineTask& operator=(const RoutineTask&) = delete;

    // Resumes the innermost coroutine if its wait is over (always, when force is set).
    // Returns false once the routine has ended; an escaped exception is rethrown.
    bool Step(bool force);
    bool Done() const;
    bool WaitOver() const;

    RoutineWait wait;
    std::vector<Routine::Handle> stack;

private:
    Routine::Handle m_Root;
};

}  // namespace Engine
