#pragma once
// One search off the main thread: a job runs on a worker and its result is taken on the main
// thread, in a frame's update, so no frame waits for the solver. A new job or Cancel() stops the
// one running (the job sees its cancel flag) and drops its result.
//
//   Start(job)   runs job(cancel) on a new worker, after stopping the previous one
//   Cancel()     stops the running job; its result is never taken
//   Take()       the result once the job has finished, once; none while it runs
//   Pending()    a job was started and its result not taken yet
//   Wait()       blocks until the running job has finished (the headless driver, tests)
//
// BoardSearchMode::waitInUpdate: the headless driver's runs take every result at the first frame after the
// job started, waiting for the worker there if need be, so its scripts answer the same each run.

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

// Shared by every kind of search.
struct BoardSearchMode {
    static inline bool waitInUpdate = false;
};

template <typename Result>
class BoardSearch {
public:
    using Job = std::function<Result(const std::atomic<bool>& cancel)>;

    BoardSearch() = default;
    BoardSearch(const BoardSearch&) = delete;
    BoardSearch& operator=(const BoardSearch&) = delete;
    ~BoardSearch() { Cancel(); }

    void Start(Job job) {
        Cancel();
        auto shared = std::make_shared<Shared>();
        m_Shared = shared;
        m_Worker = std::thread([shared, job = std::move(job)] {
            shared->result = job(shared->cancel);
            shared->done.store(true, std::memory_order_release);
        });
    }

    void Cancel() {
        if (m_Shared) m_Shared->cancel.store(true, std::memory_order_relaxed);
        Join();
        m_Shared.reset();
    }

    std::optional<Result> Take() {
        if (!m_Shared) return std::nullopt;
        if (BoardSearchMode::waitInUpdate) Join();
        if (!m_Shared->done.load(std::memory_order_acquire)) return std::nullopt;
        Join();
        std::optional<Result> result = std::move(m_Shared->result);
        m_Shared.reset();
        return result;
    }

    bool Pending() const { return m_Shared != nullptr; }
    void Wait() { Join(); }

private:
    struct Shared {
        std::atomic<bool> cancel{false};
        std::atomic<bool> done{false};
        std::optional<Result> result;
    };
    void Join() {
        if (m_Worker.joinable()) m_Worker.join();
    }

    std::shared_ptr<Shared> m_Shared;
    std::thread m_Worker;
};
