#pragma once
// Runs work on the main thread. Work posted on the main thread runs at once; work posted from any
// other thread waits in a queue (under the one lock of the system) and runs, in posting order,
// when the main thread drains it (the services hub does that once per frame).

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Platform {

class MainThreadDispatcher {
public:
    static MainThreadDispatcher& Instance();

    // Records the calling thread as the main thread (the app does this at start).
    void SetMainThread();
    bool IsMainThread() const;

    void Post(std::function<void()> action);
    // Runs what is queued, in order; work posted while draining waits for the next drain.
    // Returns how many actions ran. An action that throws is logged and the rest still run.
    std::size_t Drain();
    std::size_t Pending() const;

    void Reset();  // test-only: forget the queue, the calling thread becomes the main thread

private:
    MainThreadDispatcher();

    std::thread::id m_MainThread;
    mutable std::mutex m_Mutex;
    std::vector<std::function<void()>> m_Queue;
};

}  // namespace Platform
