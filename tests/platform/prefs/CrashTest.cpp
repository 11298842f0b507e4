// A process that dies at any moment leaves a file that opens with the values of the last flush.
// The dying process is a forked child that ends with _exit, so nothing is closed or cleaned up.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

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
    // A big transaction with a tiny page cache spills into the file before its commit, so the
    // child dies with the file half-changed and its journal left behind.
    const std::filesystem::path file = File();
    ASSERT_TRUE(DieAfter([&] {
        auto* raw = new prefstest::RawDb(file);  // never closed, as in a crash
        raw->Exec("PRAGMA cache_size = 8");
        raw->Exec("BEGIN");
        raw->Exec("UPDATE entries SET value = 4 WHERE key = 'level'");
        raw->Exec(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
            "INSERT INTO entries SELECT 'filler' || i, 'string', printf('%.200c', 'x') FROM n");
    }));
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

}  // namespace
