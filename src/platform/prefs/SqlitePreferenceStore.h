#pragma once
// The device preference store: one SQLite file.
//
// Reads come from an in-memory copy loaded when the file is opened. Writes change the copy at
// once and wait in a pending set; Flush commits the whole set as one transaction, so the file
// always holds the values of some flush, never a mix. A failed flush is logged and keeps the set
// for the next one. Closing the store does not flush: what was not flushed is lost, as when the
// process is killed.
//
// Table entries(key TEXT PRIMARY KEY, kind TEXT, value): kind "int" with an INTEGER value,
// "float" with the shortest text that reads back to the same float, in the C locale's form
// ("0.1", "-2.5e-07"), or "string" with a TEXT value.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/prefs/PreferenceStore.h"

struct sqlite3;

namespace Platform {

class SqlitePreferenceStore final : public IPreferenceStore {
public:
    enum class OpenFailure {
        NotAStore,   // the file exists but is not a readable store of ours: damaged, or something else
        CannotWrite  // the file or its folder cannot be written now (permissions, locked, disk)
    };
    struct OpenResult {
        std::unique_ptr<SqlitePreferenceStore> store;    // set on success
        OpenFailure failure = OpenFailure::CannotWrite;  // when store is null
        std::string message;                             // why, when store is null
    };
    struct Options {
        int busyTimeoutMs = 1000;  // how long a flush waits for another process's lock
    };

    // Opens the file, creating it (owner-only, 0600) when absent: a new store is made whole
    // beside it and renamed into place, so an empty file is never a store of ours (it is
    // NotAStore). An interrupted flush left in the file's journal is rolled back here, by SQLite.
    static OpenResult Open(const std::filesystem::path& file, Options options);
    static OpenResult Open(const std::filesystem::path& file) { return Open(file, Options{}); }

    // The entries of a store file opened read-only, without creating or repairing anything
    // (a file another connection holds locked is read as it stands); empty when it cannot be read.
    static std::optional<std::map<std::string, PreferenceValue>> ReadEntries(
        const std::filesystem::path& file);

    ~SqlitePreferenceStore() override;
    SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
    SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

    void SetInt(const std::string& key, std::int32_t value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;
    std::int32_t GetInt(const std::string& key, std::int32_t defaultValue = 0) const override;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const override;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const override;
    bool HasKey(const std::string& key) const override;
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;
    bool Flush() override;  // true at once when nothing is pending
    std::uint64_t FailedFlushes() const override { return m_FailedFlushes; }
    std::string LastFlushError() const override { return m_LastFlushError; }
    std::map<std::string, PreferenceValue> Entries() const override;

    // The connection's durability settings as SQLite reports them: Open refuses a file where
    // they do not take ("delete" and 2, FULL).
    struct DurabilitySettings {
        std::string journalMode;
        std::int64_t synchronous = -1;
    };
    DurabilitySettings Durability() const;

    const std::filesystem::path& File() const { return m_File; }
    bool HasPendingWrites() const { return m_ClearAll || !m_Pending.empty(); }

private:
    SqlitePreferenceStore(sqlite3* db, std::filesystem::path file,
                          std::map<std::string, PreferenceValue> values);
    void Set(const std::string& key, PreferenceValue value);
    bool Commit(std::string& error);

    sqlite3* m_Db;
    std::filesystem::path m_File;
    MemoryPreferenceStore m_View;  // what reads see: the file's values with the pending writes applied
    // Written since the last successful flush, in effect after m_ClearAll: a value, or empty for
    // a deleted key.
    std::map<std::string, std::optional<PreferenceValue>> m_Pending;
    bool m_ClearAll = false;
    std::uint64_t m_FailedFlushes = 0;
    std::string m_LastFlushError;
};

}  // namespace Platform
