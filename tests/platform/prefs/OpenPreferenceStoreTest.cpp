/*
 * Opens preference stores on folders and files in various states and checks what comes back and
 * what is left on disk. A test first prepares the state with WriteStore, a raw SQLite connection
 * or plain bytes, then calls OpenPreferenceStore and looks at the store's kind, the log and the
 * folder. Damaged content must give a fresh SQLite store with the old file kept under a corrupt
 * name. A place that is locked or cannot be written must give a memory store and leave the file
 * where it is.
 */
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "PrefsTestSupport.h"
#include "platform/prefs/OpenPreferenceStore.h"

namespace {

namespace fs = std::filesystem;
using Engine::LogSeverity;
using Platform::PreferenceValue;
using Entries = std::map<std::string, PreferenceValue>;

// The mask drops the file type and keeps the permission bits: a regular file with st_mode 0100600
// gives 0600. A path that cannot be examined gives 0, which matches none of the modes expected
// here.
unsigned Mode(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return 0;
    return info.st_mode & 07777;
}

// A null store gives false here and in IsMemory, as dynamic_cast of a null pointer is null, so the
// test fails with a message and does not crash.
bool IsSqlite(const std::shared_ptr<Platform::IPreferenceStore>& store) {
    return dynamic_cast<Platform::SqlitePreferenceStore*>(store.get()) != nullptr;
}
bool IsMemory(const std::shared_ptr<Platform::IPreferenceStore>& store) {
    return dynamic_cast<Platform::MemoryPreferenceStore*>(store.get()) != nullptr;
}

class OpenStoreTest : public prefstest::PrefsTest {
protected:
    fs::path Folder() const { return m_Folder.Path(); }

    // Finds the main files that were moved aside, in no fixed order. Side files share the prefix,
    // so a damaged file moved with its journal and log would count as three copies if they were
    // not left out.
    std::vector<fs::path> CorruptCopies() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(Folder())) {
            const std::string name = entry.path().filename().string();
            const bool sideFile = name.find("-journal") != std::string::npos ||
                                  name.find("-wal") != std::string::npos ||
                                  name.find("-shm") != std::string::npos;
            // Searching backwards from position 0 can only match at the very start, so this is a
            // prefix test.
            if (name.rfind("preferences.sqlite.corrupt-", 0) == 0 && !sideFile) {
                found.push_back(entry.path());
            }
        }
        return found;
    }

    // Handles int and string values only; add a branch before passing a float. The store is closed
    // on return, so callers may damage or lock the file straight away. A failed ASSERT leaves only
    // this helper, not the calling test.
    void WriteStore(const Entries& entries) {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        for (const auto& [key, value] : entries) {
            if (const auto* i = std::get_if<std::int32_t>(&value)) store->SetInt(key, *i);
            if (const auto* s = std::get_if<std::string>(&value)) store->SetString(key, *s);
        }
        ASSERT_TRUE(store->Flush());
    }

    // The store works and keeps what it is given.
    void ExpectWorkingStore(const std::shared_ptr<Platform::IPreferenceStore>& store) {
        // Checks the kind first, since a memory store would also accept the write and the flush.
        // The value is then read through a second store on the file while the first is still open.
        // The file keeps the key "after", which callers must allow for.
        ASSERT_TRUE(IsSqlite(store));
        store->SetInt("after", 1);
        ASSERT_TRUE(store->Flush());
        EXPECT_EQ(OpenStore()->GetInt("after"), 1);
    }
};

TEST_F(OpenStoreTest, MakesTheFolderAndTheFileOwnerOnly) {
    const fs::path folder = Folder() / "made" / "for" / "huestack";
    const mode_t saved = ::umask(0);  // the modes must not depend on the caller's umask
    auto store = Platform::OpenPreferenceStore(folder);
    ::umask(saved);
    ASSERT_TRUE(IsSqlite(store));
    // Every level created on the way is checked, not only the innermost folder.
    EXPECT_EQ(Mode(Folder() / "made"), 0700u);
    EXPECT_EQ(Mode(Folder() / "made" / "for"), 0700u);
    EXPECT_EQ(Mode(folder), 0700u);
    EXPECT_EQ(Mode(folder / Platform::PREFERENCE_FILE_NAME), 0600u);
    EXPECT_FALSE(Logged(LogSeverity::Error, ""));
}

TEST_F(OpenStoreTest, NarrowsAFileOthersCouldRead) {
    WriteStore({{"level", 4}});
    // Set after WriteStore has closed the file, so the narrowing can only come from the open that
    // follows.
    ASSERT_EQ(::chmod(File().c_str(), 0644), 0);
    auto store = Platform::OpenPreferenceStore(Folder());
    EXPECT_EQ(store->GetInt("level"), 4);
    EXPECT_EQ(Mode(File()), 0600u);
}

TEST_F(OpenStoreTest, AFileThatIsNotAStoreIsMovedAsideAndANewOneBegins) {
    // One way to spoil the store. make runs in an empty folder and must leave a file at File().
    struct Damage {
        const char* what;
        std::function<void()> make;
    };
    const Damage cases[] = {
        {"text", [this] { prefstest::WriteAll(File(), "not a database at all, just some words"); }},
        {"garbage after a valid header",
         [this] {
             WriteStore({{"level", 4}});
             std::string bytes = prefstest::ReadAll(File());
             // An SQLite file header is 100 bytes long, so the file still passes for a database
             // while its content is garbage. The bytes are the same on each run: at index 100,
             // 3700 is cut to 116.
             for (std::size_t i = 100; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 37);
             prefstest::WriteAll(File(), bytes);
         }},
        {"another program's database",
         [this] {
             prefstest::RawDb raw(File());
             // A sound database, so SQLite itself has nothing to complain about; only the contents
             // show that it is not a preference store.
             raw.Exec("CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES ('a', 1)");
         }},
        {"a store of a later version",
         [this] {
             WriteStore({{"level", 4}});
             // The table and its row stay intact, so the version number alone must lead to the
             // refusal. The temporary connection closes at the end of the statement.
             prefstest::RawDb(File()).Exec("PRAGMA user_version = 2");
         }},
        {"an empty file", [this] {
             // SQLite takes a file of no bytes for a new, empty database, so this case does not
             // show up as an SQLite error.
             WriteStore({{"level", 4}});
             std::filesystem::resize_file(File(), 0);
         }},
        {"a store without its table",
         [this] {
             WriteStore({{"level", 4}});
             prefstest::RawDb(File()).Exec("DROP TABLE entries");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty folder and a cleared log, so neither a copy nor an error
        // from the case before can satisfy the checks.
        fs::remove_all(Folder());
        fs::create_directory(Folder());
        m_Log->Clear();
        c.make();
        // Must be read before the open, which moves the file away.
        const std::string original = prefstest::ReadAll(File());

        auto store = Platform::OpenPreferenceStore(Folder());
        EXPECT_TRUE(Logged(LogSeverity::Error, "is not a readable store"));
        EXPECT_TRUE(store->Entries().empty());
        const auto copies = CorruptCopies();
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(prefstest::ReadAll(copies[0]), original);
        ExpectWorkingStore(store);
    }
}

TEST_F(OpenStoreTest, RepeatedDamageKeepsEveryCopy) {
    for (int i = 0; i < 3; ++i) {
        // Overwrites the store that the previous pass created, so the next open meets damage
        // again. The copies need different names, or a later one would replace an earlier one.
        prefstest::WriteAll(File(), "damaged " + std::to_string(i));
        auto store = Platform::OpenPreferenceStore(Folder());
        ASSERT_TRUE(IsSqlite(store));
    }
    std::vector<std::string> contents;
    for (const auto& copy : CorruptCopies()) contents.push_back(prefstest::ReadAll(copy));
    // Directory order is unspecified.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"damaged 0", "damaged 1", "damaged 2"}));
}

TEST_F(OpenStoreTest, ADamagedFileTakesItsJournalAlongAndNoLeftoverReachesTheNewStore) {
    // A real journal of a commit cut off half-way, and then the file itself cut to nothing: were
    // the journal left in place, SQLite would roll the old pages into the new store.
    WriteStore({{"level", 3}});
    // Needs the entries table and the "level" row written above, as the child changes both.
    ASSERT_TRUE(prefstest::LeaveCutOffCommit(File()));
    const std::string journal = prefstest::ReadAll(File().string() + "-journal");
    ASSERT_FALSE(journal.empty());
    // Done only after the journal exists; opening the file with SQLite in between could roll the
    // commit back and remove the journal.
    std::filesystem::resize_file(File(), 0);
    prefstest::WriteAll(File().string() + "-wal", "its log");

    auto store = Platform::OpenPreferenceStore(Folder());
    ASSERT_TRUE(IsSqlite(store));
    EXPECT_TRUE(store->Entries().empty());
    const auto copies = CorruptCopies();
    ASSERT_EQ(copies.size(), 1u);
    // The side files must carry the copy's full new name plus their suffix, the name under which
    // SQLite looks for them.
    EXPECT_EQ(prefstest::ReadAll(copies[0].string() + "-journal"), journal) << "the journal goes with its file";
    EXPECT_EQ(prefstest::ReadAll(copies[0].string() + "-wal"), "its log");
    EXPECT_FALSE(fs::exists(File().string() + "-journal"));
    EXPECT_FALSE(fs::exists(File().string() + "-wal"));
    ExpectWorkingStore(store);
    // Closes the store so that the last check reads a file at rest. Exactly one entry shows that
    // neither "level" nor the filler rows of the cut-off commit came back.
    store.reset();
    EXPECT_EQ(OpenStore()->Entries(), (Entries{{"after", 1}}));
}

TEST_F(OpenStoreTest, AFolderThatCannotBeMadeGivesAMemoryStore) {
    prefstest::WriteAll(Folder() / "a file", "in the way");
    // A file where the folder should be, a folder below a file, and an empty path.
    for (const fs::path& folder : {Folder() / "a file", Folder() / "a file" / "huestack", fs::path()}) {
        SCOPED_TRACE(folder.string());
        m_Log->Clear();
        auto store = Platform::OpenPreferenceStore(folder);
        ASSERT_TRUE(IsMemory(store));
        EXPECT_TRUE(Logged(LogSeverity::Error, "Cannot write preferences in " + folder.string()));
        store->SetInt("level", 2);
        EXPECT_EQ(store->GetInt("level"), 2);
        // Flushing a memory store counts as success, so callers need no special case for it.
        EXPECT_TRUE(store->Flush());
    }
    EXPECT_EQ(prefstest::ReadAll(Folder() / "a file"), "in the way");
}

TEST_F(OpenStoreTest, AStoreFileThatIsAFolderGivesAMemoryStore) {
    // A folder in the file's place counts as a place that cannot be written, not as damage, so it
    // must be neither renamed nor removed.
    fs::create_directory(File());
    auto store = Platform::OpenPreferenceStore(Folder());
    EXPECT_TRUE(IsMemory(store));
    EXPECT_TRUE(Logged(LogSeverity::Error, "Cannot write preferences"));
    EXPECT_TRUE(CorruptCopies().empty());
    EXPECT_TRUE(fs::is_directory(File()));
}

TEST_F(OpenStoreTest, ALockedStoreIsNeverMovedAside) {
    WriteStore({{"level", 9}});
    prefstest::RawDb other(File());
    // Keeps other connections from reading and writing through the whole open. The lock is
    // released before the checks, because the OpenStore call at the end does not wait for locks.
    other.Exec("BEGIN EXCLUSIVE");
    auto store = Platform::OpenPreferenceStore(Folder(), {0});
    other.Exec("ROLLBACK");
    EXPECT_TRUE(IsMemory(store));
    EXPECT_TRUE(Logged(LogSeverity::Error, "Cannot write preferences"));
    EXPECT_EQ(store->Entries(), (Entries{{"level", 9}})) << "the run goes on from what the file holds";
    EXPECT_TRUE(CorruptCopies().empty());
    EXPECT_EQ(OpenStore()->Entries(), (Entries{{"level", 9}}));
}

TEST_F(OpenStoreTest, AReadOnlyFolderKeepsWhatCanStillBeRead) {
    WriteStore({{"level", 6}});
    ASSERT_EQ(::chmod(Folder().c_str(), 0500), 0);
    // In a child of its own, which gives up root first: permissions do not bind root.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit on every path here, so the fixture's clean-up does not run
    // twice and remove the folder under the parent. Its results travel as exit codes, since
    // assertion failures recorded in the child would not reach the parent.
    if (child == 0) {
        constexpr uid_t NOBODY = 65534;
        if (::geteuid() == 0) {
            // The order matters: ownership is changed while still root, groups go next, and the
            // user id goes last because the earlier calls need its rights. The child must own the
            // folder, as mode 0500 lets only the owner in.
            if (::chown(Folder().c_str(), NOBODY, NOBODY) != 0 || ::chown(File().c_str(), NOBODY, NOBODY) != 0 ||
                ::setgroups(0, nullptr) != 0 || ::setgid(NOBODY) != 0 || ::setuid(NOBODY) != 0)
                ::_exit(10);
        }
        if (::access(Folder().c_str(), W_OK) == 0) ::_exit(11);  // the folder must really be closed to us
        auto store = Platform::OpenPreferenceStore(Folder());
        if (!IsMemory(store)) ::_exit(12);
        if (!Logged(LogSeverity::Error, "Cannot write preferences")) ::_exit(13);
        if (store->GetInt("level") != 6) ::_exit(14);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::chmod(Folder().c_str(), 0700);
    // Checked after the folder is writable again, so a failure here does not hinder its removal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: cannot give up root, 11: the folder is writable, 12: not a memory "
                                         "store, 13: not logged, 14: the file's values are not kept";
}

}  // namespace
