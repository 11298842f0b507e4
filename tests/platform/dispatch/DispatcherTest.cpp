/*
 * Checks that work posted to the main-thread dispatcher runs on the main thread: at once when
 * posted from there, otherwise queued until Drain, which returns how many actions it took. The
 * tests play the main thread themselves, posting from helper threads and then calling Drain.
 */
#include <atomic>
#include <thread>
#include <vector>

#include "platform/dispatch/MainThreadDispatcher.h"
#include "support/TestSupport.h"

namespace {

class DispatchTest : public testsupport::EngineTest {
protected:
    // One instance serves the whole process, so the exact counts below rely on no work being left
    // queued beforehand.
    Platform::MainThreadDispatcher& d = Platform::MainThreadDispatcher::Instance();
};

TEST_F(DispatchTest, OnTheMainThreadWorkRunsAtOnce) {
    int ran = 0;
    d.Post([&] { ++ran; });
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(d.Pending(), 0u);
}

TEST_F(DispatchTest, WorkFromOtherThreadsRunsOnTheMainThreadInPostingOrder) {
    const auto main = std::this_thread::get_id();
    // Needs no lock, since the actions that append to it run inside Drain on this thread.
    std::vector<int> order;
    std::atomic<bool> offMain{false};
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i)
            d.Post([&, i] {
                if (std::this_thread::get_id() != main) offMain = true;
                order.push_back(i);
            });
    });
    worker.join();
    EXPECT_TRUE(order.empty()) << "nothing runs before the main thread drains";
    EXPECT_EQ(d.Drain(), 100u);
    EXPECT_FALSE(offMain);
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
}

TEST_F(DispatchTest, ManyThreadsAtOnceLoseNothingAndAThrowingActionStopsNothing) {
    // Eight threads count here, hence the atomic; ran is a plain int because the actions changing
    // it run on the draining thread.
    std::atomic<int> posted{0};
    int ran = 0;
    std::vector<std::thread> workers;
    for (int t = 0; t < 8; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                if (t == 0 && i == 5) {
                    d.Post([] { throw std::runtime_error("boom"); });
                } else {
                    d.Post([&] { ++ran; });
                }
                // Counted after Post returns, so 1600 means all of the 8 x 200 actions have been
                // handed over.
                ++posted;
            }
        });
    std::size_t drained = 0;
    while (posted.load() < 1600 || d.Pending() > 0) drained += d.Drain();
    for (auto& w : workers) w.join();
    drained += d.Drain();
    EXPECT_EQ(drained, 1600u);
    EXPECT_EQ(ran, 1599);
    EXPECT_TRUE(Logged(Engine::LogSeverity::Exception, "boom"));
}

TEST_F(DispatchTest, WorkPostedWhileDrainingWaitsForTheNextDrain) {
    int second = 0;
    std::thread([&] {
        d.Post([&] {
            // Posting directly from this action would run at once, as it is on the main thread.
            // The inner thread forces a queued post, and its join guarantees that the post lands
            // during the first Drain.
            std::thread([&] { d.Post([&] { ++second; }); }).join();
        });
    }).join();
    EXPECT_EQ(d.Drain(), 1u);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(d.Drain(), 1u);
    EXPECT_EQ(second, 1);
}

}  // namespace
