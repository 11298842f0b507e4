#pragma once
// Shared by the preference tests: a fresh folder per test and a direct SQLite connection for
// looking at, locking and damaging the store's file.

#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/prefs/SqlitePreferenceStore.h"
#include "support/TestSupport.h"

namespace prefstest {

// A temporary folder of its own, removed at the end of the scope.
class TempFolder : public testsupport::TempFolder {
public:
    TempFolder() : testsupport::TempFolder("huestack-prefs") {}
};

// A second connection to the file, as another process would have.
class RawDb {
public:
    explicit RawDb(const std::filesystem::path& file) {
        if (sqlite3_open_v2(file.c_str(), &m_Db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK) {
            throw std::runtime_error("cannot open " + file.string());
        }
    }
    ~RawDb() { sqlite3_close_v2(m_Db); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    // Throws on failure, so a test cannot go on from a set-up that did not happen.
    void Exec(const std::string& sql) {
        char* message = nullptr;
        if (sqlite3_exec(m_Db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            const std::string text = message ? message : "?";
            sqlite3_free(message);
            throw std::runtime_error(sql + ": " + text);
        }
    }
    // Each row's columns as text ("" for NULL).
    std::vector<std::vector<std::string>> Rows(const std::string& sql) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_Db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            throw std::runtime_error(sql + ": " + sqlite3_errmsg(m_Db));
        }
        std::vector<std::vector<std::string>> rows;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                const auto* text = sqlite3_column_text(statement, c);
                row.emplace_back(
                    text ? std::string(reinterpret_cast<const char*>(text),
                                       static_cast<std::size_t>(sqlite3_column_bytes(statement, c)))
                         : std::string());
            }
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(statement);
        return rows;
    }

private:
    sqlite3* m_Db = nullptr;
};

// A child process dies in the middle of a big commit to the file: a tiny page cache spills the
// transaction into the file before its commit, so the file is left half-changed with its real
// journal beside it. False when the child did not get that far.
inline bool LeaveCutOffCommit(const std::filesystem::path& file) {
    const pid_t child = ::fork();
    if (child == 0) {
        try {
            auto* raw = new RawDb(file);  // never closed, as in a crash
            raw->Exec("PRAGMA cache_size = 8");
            raw->Exec("BEGIN");
            raw->Exec("UPDATE entries SET value = 4 WHERE key = 'level'");
            raw->Exec(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                "INSERT INTO entries SELECT 'filler' || i, 'string', printf('%.200c', 'x') FROM n");
        } catch (...) {
            ::_exit(2);
        }
        ::_exit(0);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

inline std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

class PrefsTest : public testsupport::EngineTest {
protected:
    std::filesystem::path File() const { return m_Folder.Path() / "preferences.sqlite"; }

    // Fails the test (and gives null) when the store does not open.
    std::unique_ptr<Platform::SqlitePreferenceStore> OpenStore(int busyTimeoutMs = 0) {
        auto opened = Platform::SqlitePreferenceStore::Open(File(), {busyTimeoutMs});
        EXPECT_TRUE(opened.store) << opened.message;
        return std::move(opened.store);
    }

    TempFolder m_Folder;
};

}  // namespace prefstest
