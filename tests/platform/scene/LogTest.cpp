// The logger: the severity filter, the capturing sink, and lines from many threads at once.

#include <gmock/gmock.h>

#include <string>
#include <thread>

#include "platform/scene/Log.h"
#include "support/TestSupport.h"

namespace {

using Engine::Log;
using Engine::LogSeverity;
using LogTest = testsupport::EngineTest;

// Joins severity and text, as in "warning:w", so one comparison covers both and their order.
std::vector<std::string> Texts(const std::vector<Engine::LogLine>& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines) out.push_back(std::string(Engine::SeverityName(l.severity)) + ":" + l.text);
    return out;
}

TEST_F(LogTest, FilterAtWarningDropsMessagesAndKeepsTheRest) {
    Log::SetFilter(LogSeverity::Warning);
    EXPECT_EQ(Log::Filter(), LogSeverity::Warning);
    Log::Message("m");
    Log::Warning("w");
    Log::Error("e");
    Log::Assertion("a");
    Log::Exception("x");
    // The general entry point must obey the filter as well, so "m2" is missing from the list just
    // as "m" is.
    Log::Write(LogSeverity::Message, "m2");
    EXPECT_THAT(Texts(m_Log->Take()),
                ::testing::ElementsAre("warning:w", "error:e", "assertion:a", "exception:x"));
    // Holds for lines written from now on; the ones dropped earlier do not come back.
    Log::SetFilter(LogSeverity::Message);
    Log::Message("m3");
    EXPECT_THAT(Texts(m_Log->Take()), ::testing::ElementsAre("message:m3"));
}

// Works with a second sink beside the fixture's own, so it can be removed while the other goes on
// receiving.
TEST_F(LogTest, CaptureSinkKeepsLinesUntilTakenAndStopsWhenRemoved) {
    auto extra = std::make_shared<Engine::CaptureSink>();
    Log::AddSink(extra);
    Log::Error("disk full");
    EXPECT_TRUE(extra->Contains(LogSeverity::Error, "full"));
    // Severity and text must match on the same line: "full" is there, but as an error.
    EXPECT_FALSE(extra->Contains(LogSeverity::Warning, "full"));
    EXPECT_THAT(Texts(extra->Take()), ::testing::ElementsAre("error:disk full"));
    EXPECT_TRUE(extra->Lines().empty());
    Log::RemoveSink(extra);
    Log::Error("after");
    EXPECT_TRUE(extra->Lines().empty());
    EXPECT_TRUE(m_Log->Contains(LogSeverity::Error, "after"));
}

// Eight threads write 400 numbered lines each. Threads may interleave freely, but the lines of any
// one thread must keep their order.
TEST_F(LogTest, LinesFromManyThreadsAllArriveInOrderPerThread) {
    constexpr int THREADS = 8;
    constexpr int LINES = 400;
    {
        // The threads are joined when this vector goes out of scope, so all writing is over before
        // the lines are read.
        std::vector<std::jthread> writers;
        for (int t = 0; t < THREADS; ++t)
            writers.emplace_back([t] {
                for (int i = 0; i < LINES; ++i) Log::Warning(std::to_string(t) + " " + std::to_string(i));
            });
    }
    const auto lines = m_Log->Lines();
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(THREADS * LINES));
    // Number expected next from each thread. The line "3 17" passes only if thread 3 has shown 0
    // to 16 before it. Together with the total of 3200, this rules out gaps and repeats.
    std::vector<int> next(THREADS, 0);
    for (const auto& line : lines) {
        const auto space = line.text.find(' ');
        const int t = std::stoi(line.text.substr(0, space));
        ASSERT_EQ(std::stoi(line.text.substr(space + 1)), next[t]) << "thread " << t;
        ++next[t];
    }
}

}  // namespace
