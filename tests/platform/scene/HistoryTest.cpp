// Histories kept for inspection: the newest entries up to a capacity and a count of the rest,
// alone and as the capturing log sink keeps its lines.

#include <gmock/gmock.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene/History.h"
#include "platform/scene/Log.h"
#include "support/TestSupport.h"

namespace {

using HistoryTest = testsupport::EngineTest;

// A case pushes 0, 1, 2 and so on, so an entry's value is also its place in the push order.
TEST_F(HistoryTest, KeepsTheNewestEntriesAndCountsTheOnesLetGo) {
    struct Case {
        std::size_t capacity;
        int pushed;
        std::vector<int> kept;
        std::uint64_t dropped;
    };
    // Seven pushes into capacity 3 leave 4, 5, 6 and drop 7 - 3 = 4. Three pushes are the
    // boundary: the history is full but has let nothing go.
    const Case cases[] = {
        {3, 0, {}, 0}, {3, 2, {0, 1}, 0}, {3, 3, {0, 1, 2}, 0}, {3, 7, {4, 5, 6}, 4}, {1, 5, {4}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "capacity " << c.capacity << ", " << c.pushed << " pushed");
        Engine::History<int> history(c.capacity);
        for (int i = 0; i < c.pushed; ++i) history.Push(i);
        EXPECT_EQ(history, c.kept);
        EXPECT_EQ(history.Dropped(), c.dropped);
        EXPECT_EQ(history.Total(), static_cast<std::uint64_t>(c.pushed));

        // Take hands over entries and count together and resets both, so the reads above have to
        // come first.
        auto [taken, dropped] = history.Take();
        EXPECT_EQ(taken, c.kept);
        EXPECT_EQ(dropped, c.dropped);
        EXPECT_TRUE(history.empty());
        EXPECT_EQ(history.Dropped(), 0u) << "taking starts the count again";
    }
}

TEST_F(HistoryTest, ABoundedLogSinkHandsOverTheNewestLinesAndHowManyWentBefore) {
    auto sink = std::make_shared<Engine::CaptureSink>(2);
    Engine::Log::AddSink(sink);
    for (const char* text : {"a", "b", "c", "d", "e"}) Engine::Log::Warning(text);
    std::uint64_t dropped = 0;
    const auto lines = sink->Take(&dropped);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "d");
    EXPECT_EQ(lines[1].text, "e");
    EXPECT_EQ(dropped, 3u);
    // The count starts again at a Take: one new line in a sink of two reports 0 dropped, not the
    // earlier 3.
    Engine::Log::Warning("f");
    EXPECT_EQ(sink->Take(&dropped).size(), 1u);
    EXPECT_EQ(dropped, 0u);
    Engine::Log::RemoveSink(sink);
    // The fixture's own sink got the same six warnings, a to f; taking from the bounded sink
    // removed nothing here.
    EXPECT_EQ(m_Log->Lines().size(), 6u) << "a sink made without a capacity keeps every line";
}

}  // namespace
