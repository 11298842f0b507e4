// A process that dies at any moment leaves a file that opens with the values of the last flush.
// The dying process is a forked child that ends with _exit or is killed, so nothing is closed or
// cleaned up.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <random>
#include <thread>

#include "PrefsTestSupport.h"
#include "platform/prefs/OpenPreferenceStore.h"

namespace {

using Platform::PreferenceValue;
using Entries = std::map<std::string, PreferenceValue>;

class CrashTest : public prefstest::PrefsTest {
protected:
    // Runs body in a child process that is cut off right after it; true when the child got to
    // the end of body.
    static bool DieAfter(const std::function<void()>& body) {
        const pid_t child = fork();
        if (child == 0) {
            try {
                body();
            } catch (...) {
                _exit(2);
            }
            _exit(0);
        }
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child) return false;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    std::vector<std::filesystem::path> Corrupt() const {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(m_Folder.Path())) {
            if (entry.path().filename().string().find(".corrupt-") != std::string::npos)
                found.push_back(entry.path());
        }
        return found;
    }
};

TEST_F(CrashTest, AKilledProcessLeavesTheLastFlush) {
    const std::filesystem::path file = File();
    ASSERT_TRUE(DieAfter([&] {
        auto store = Platform::SqlitePreferenceStore::Open(file).store;
        if (!store) throw std::runtime_error("no store");
        store->SetInt("level", 7);
        store->SetString("name", "x");
        if (!store->Flush()) throw std::runtime_error("flush failed");
        store->SetInt("level", 8);
        store->DeleteKey("name");
        store.release();  // never closed, as in a crash
    }));
    auto store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->Entries(), (Entries{{"level", 7}, {"name", std::string("x")}}));
}

TEST_F(CrashTest, ACommitCutOffHalfWayIsRolledBack) {
    {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        store->SetInt("level", 3);
        ASSERT_TRUE(store->Flush());
    }
    ASSERT_TRUE(prefstest::LeaveCutOffCommit(File()));
    const std::filesystem::path journal = File().string() + "-journal";
    ASSERT_TRUE(std::filesystem::exists(journal));
    ASSERT_GT(std::filesystem::file_size(journal), 0u);

    auto store = Platform::OpenPreferenceStore(m_Folder.Path());
    EXPECT_EQ(store->Entries(), (Entries{{"level", 3}}));
    EXPECT_NE(dynamic_cast<Platform::SqlitePreferenceStore*>(store.get()), nullptr);
    EXPECT_TRUE(Corrupt().empty());
    EXPECT_FALSE(Logged(Engine::LogSeverity::Error, ""));
    EXPECT_FALSE(std::filesystem::exists(journal));
}

// ---- killed over and over while flushing ----------------------------------------------------

// One round of the writer: four values that belong together, so a file holding a mix of two
// rounds shows.
void WriteRound(Platform::IPreferenceStore& store, std::int32_t n) {
    store.SetInt("round", n);
    store.SetInt("a", n);
    store.SetString("b", "text-" + std::to_string(n));
    store.SetFloat("f", static_cast<float>(n) * 0.5f);
}

Entries RoundEntries(std::int32_t n) {
    if (n == 0) return {};  // nothing flushed yet
    return {{"round", n}, {"a", n}, {"b", std::string("text-" + std::to_string(n))}, {"f", static_cast<float>(n) * 0.5f}};
}

// Whole 4-byte messages from the pipe; nothing at the end of the stream. A message is never
// split, as pipe writes up to PIPE_BUF are atomic.
std::optional<std::int32_t> ReadMessage(int fd) {
    std::int32_t value = 0;
    auto* bytes = reinterpret_cast<char*>(&value);
    std::size_t got = 0;
    while (got < sizeof value) {
        const ssize_t n = ::read(fd, bytes + got, sizeof value - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got == 0) return std::nullopt;
    if (got != sizeof value) throw std::runtime_error("a message was cut short");
    return value;
}

// The writer: continues from the round in the file, flushes each round, and only then reports
// it. First message: the round it found. Exits only on a fault (codes below); otherwise it runs
// until it is killed.
[[noreturn]] void Writer(const std::filesystem::path& file, int reportFd) {
    try {
        auto store = Platform::SqlitePreferenceStore::Open(file).store;
        if (!store) _exit(3);
        std::int32_t n = store->GetInt("round", 0);
        if (::write(reportFd, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) _exit(5);
        for (;;) {
            WriteRound(*store, ++n);
            if (!store->Flush()) _exit(4);
            if (::write(reportFd, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) _exit(5);
        }
    } catch (...) {
        _exit(2);
    }
}

TEST_F(CrashTest, KilledAtRandomMomentsTheFileAlwaysHoldsOneWholeRecentRound) {
    constexpr int KILLS = 200;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    using Micros = std::chrono::microseconds;
    // How long one round takes here (flushes wait for the disk), so the kills spread over whole
    // rounds and not only their first few milliseconds. It moves only the kill moments.
    Micros roundTime(3000);

    std::int32_t inFile = 0;  // the round the file held when this child started
    int killedWithReports = 0;
    int killedAfterUnreportedCommit = 0;
    for (int life = 0; life < KILLS; ++life) {
        SCOPED_TRACE("kill " + std::to_string(life) + ", file at round " + std::to_string(inFile));
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            Writer(File(), pipeFds[1]);
        }
        ::close(pipeFds[1]);
        // Whatever happens below, the writer does not outlive this round.
        struct Reaper {
            pid_t pid;
            int status = 0;
            bool reaped = false;
            int Kill() {
                ::kill(pid, SIGKILL);
                reaped = waitpid(pid, &status, 0) == pid;
                return status;
            }
            ~Reaper() {
                if (!reaped) Kill();
            }
        } reaper{child};

        // Most kills come once the writer is in its loop, after a chosen number of reported
        // rounds; some come at any moment from the start, opening (and creating) the file included.
        std::vector<std::int32_t> reports;
        const bool fromStart = random() % 8 == 0;
        const int waitReports = fromStart ? 0 : 1 + static_cast<int>(random() % 3);
        auto last = std::chrono::steady_clock::now();
        while (static_cast<int>(reports.size()) < waitReports) {
            const auto message = ReadMessage(pipeFds[0]);
            if (!message) break;  // the writer is gone; its status says why
            reports.push_back(*message);
            const auto now = std::chrono::steady_clock::now();
            if (reports.size() >= 2)
                roundTime = (roundTime * 3 + std::chrono::duration_cast<Micros>(now - last)) / 4;
            last = now;
        }
        const auto longest = std::max(Micros(3000), roundTime + roundTime / 2);
        std::this_thread::sleep_for(Micros(std::uniform_int_distribution<long>(300, longest.count())(random)));
        const int status = reaper.Kill();
        ASSERT_TRUE(reaper.reaped);
        while (const auto message = ReadMessage(pipeFds[0])) reports.push_back(*message);
        ::close(pipeFds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer stopped by itself, exit code " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1)
            << " (3: no store, 4: a flush failed, 5: no report, 2: an exception)";

        // The writer starts from the file's round and reports every flushed round in turn.
        if (!reports.empty()) {
            ASSERT_EQ(reports.front(), inFile) << "the writer found another round";
        }
        for (std::size_t i = 1; i < reports.size(); ++i) {
            ASSERT_EQ(reports[i], reports[i - 1] + 1) << "reports must come one round at a time";
        }
        const std::int32_t lastFlushed = reports.size() > 1 ? reports.back() : inFile;

        auto store = Platform::OpenPreferenceStore(m_Folder.Path());
        auto* onDisk = dynamic_cast<Platform::SqlitePreferenceStore*>(store.get());
        ASSERT_NE(onDisk, nullptr) << "the store fell back to memory";
        ASSERT_TRUE(Corrupt().empty()) << "the store was moved aside";
        ASSERT_FALSE(Logged(Engine::LogSeverity::Error, "")) << "opening the store logged an error";
        const std::int32_t round = store->GetInt("round", 0);
        // The last reported flush, or the next one if it committed before its report went out.
        ASSERT_TRUE(round == lastFlushed || round == lastFlushed + 1)
            << "the file holds round " << round << " but the last flushed round is " << lastFlushed;
        ASSERT_EQ(store->Entries(), RoundEntries(round)) << "the values are not all from round " << round;

        if (reports.size() > 1) ++killedWithReports;
        if (round == lastFlushed + 1) ++killedAfterUnreportedCommit;
        inFile = round;
    }
    // What the kills hit depends on the machine; shown for the reader, not checked.
    RecordProperty("finalRound", inFile);
    RecordProperty("killsAfterReportedRounds", killedWithReports);
    RecordProperty("killsAfterAnUnreportedCommit", killedAfterUnreportedCommit);
    std::printf("%d kills: %d after reported rounds, %d after an unreported commit; the file reached round %d\n",
                KILLS, killedWithReports, killedAfterUnreportedCommit, inFile);
}

}  // namespace
