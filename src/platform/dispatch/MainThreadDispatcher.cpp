/*
 * Runs work on one chosen main thread. Post runs an action at once when called on that thread and
 * queues it otherwise; Drain runs what is queued, in order, on whichever thread calls it. One
 * mutex guards both the queue and the main thread's id.
 */
#include "platform/dispatch/MainThreadDispatcher.h"

#include <exception>

#include "platform/scene/Log.h"
#include "platform/scene/ProcessState.h"

namespace Platform {

namespace {
const bool s_Registered = Engine::RegisterProcessReset([] { MainThreadDispatcher::Instance().Reset(); });
}

MainThreadDispatcher& MainThreadDispatcher::Instance() {
    static MainThreadDispatcher dispatcher;
    return dispatcher;
}

MainThreadDispatcher::MainThreadDispatcher() : m_MainThread(std::this_thread::get_id()) {}

void MainThreadDispatcher::SetMainThread() {
    std::lock_guard lock(m_Mutex);
    m_MainThread = std::this_thread::get_id();
}

bool MainThreadDispatcher::IsMainThread() const {
    std::lock_guard lock(m_Mutex);
    return std::this_thread::get_id() == m_MainThread;
}

void MainThreadDispatcher::Post(std::function<void()> action) {
    if (!action) return;
    if (IsMainThread()) {
        // IsMainThread has released the mutex by now, so the action may itself call Post.
        action();
        return;
    }
    std::lock_guard lock(m_Mutex);
    m_Queue.push_back(std::move(action));
}

std::size_t MainThreadDispatcher::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(m_Mutex);
        // Emptying the queue in one swap lets actions run unlocked; anything queued meanwhile
        // waits for the next Drain.
        batch.swap(m_Queue);
    }
    for (auto& action : batch) {
        // Caught per action, so one failure does not stop the rest.
        try {
            action();
        } catch (const std::exception& e) {
            Engine::Log::Exception(std::string("MainThreadDispatcher: ") + e.what());
        } catch (...) {
            Engine::Log::Exception("MainThreadDispatcher: unknown exception");
        }
    }
    return batch.size();
}

std::size_t MainThreadDispatcher::Pending() const {
    std::lock_guard lock(m_Mutex);
    return m_Queue.size();
}

void MainThreadDispatcher::Reset() {
    std::lock_guard lock(m_Mutex);
    m_Queue.clear();
    m_MainThread = std::this_thread::get_id();
}

}  // namespace Platform
