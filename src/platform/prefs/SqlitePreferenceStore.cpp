#include "platform/prefs/SqlitePreferenceStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>
#include <system_error>
#include <utility>
#include <variant>

#include "platform/scene/Log.h"
#include "platform/text/NumberText.h"

namespace Platform {

namespace {

constexpr std::int32_t APPLICATION_ID = 0x48535046;  // "HSPF" in the file header: the file is ours
constexpr std::int32_t SCHEMA_VERSION = 1;

constexpr const char* CREATE_TABLE =
    "CREATE TABLE entries(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value NOT NULL) WITHOUT ROWID;";

constexpr std::string_view KIND_INT = "int";
constexpr std::string_view KIND_FLOAT = "float";
constexpr std::string_view KIND_STRING = "string";

using OpenResult = SqlitePreferenceStore::OpenResult;
using OpenFailure = SqlitePreferenceStore::OpenFailure;

struct CloseDb {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbHandle = std::unique_ptr<sqlite3, CloseDb>;

// One prepared statement. Every value from outside (keys and values) goes in through a bound
// parameter; the SQL texts are all constants of this file.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { m_Prepare = sqlite3_prepare_v2(db, sql, -1, &m_Stmt, nullptr); }
    ~Statement() { sqlite3_finalize(m_Stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Prepared() const { return m_Prepare == SQLITE_OK; }
    int Result() const { return m_Prepare; }  // of preparing

    // The bound text must outlive Step: it is not copied.
    void Bind(int index, std::string_view text) {
        sqlite3_bind_text64(m_Stmt, index, text.data(), text.size(), nullptr, SQLITE_UTF8);
    }
    void Bind(int index, std::int64_t value) { sqlite3_bind_int64(m_Stmt, index, value); }

    // SQLITE_ROW or SQLITE_DONE, or an error code; ends with a reset after SQLITE_DONE or an error.
    int Step() {
        const int rc = sqlite3_step(m_Stmt);
        if (rc != SQLITE_ROW) {
            sqlite3_reset(m_Stmt);
            sqlite3_clear_bindings(m_Stmt);
        }
        return rc;
    }

    int ColumnType(int column) const { return sqlite3_column_type(m_Stmt, column); }
    std::int64_t ColumnInt(int column) const { return sqlite3_column_int64(m_Stmt, column); }
    std::string ColumnText(int column) const {
        const auto* text = sqlite3_column_text(m_Stmt, column);
        const int length = sqlite3_column_bytes(m_Stmt, column);
        return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length))
                    : std::string();
    }

private:
    sqlite3_stmt* m_Stmt = nullptr;
    int m_Prepare = SQLITE_OK;
};

// Runs SQL made only of this file's constants: no parameters.
int Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

std::string ErrorText(sqlite3* db, int rc) {
    return db ? std::string(sqlite3_errmsg(db)) : std::string(sqlite3_errstr(rc));
}

// Only what SQLite itself calls damage means "not a store"; locks, permissions and a full disk
// are passing conditions that must never get a good file moved aside.
OpenResult Failed(int rc, std::string message) {
    const int primary = rc & 0xFF;
    const bool damaged = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
    return OpenResult{nullptr, damaged ? OpenFailure::NotAStore : OpenFailure::CannotWrite,
                      std::move(message)};
}

OpenResult NotAStore(std::string message) {
    return OpenResult{nullptr, OpenFailure::NotAStore, std::move(message)};
}

std::string FloatText(float value) { return Platform::Text::Shortest(value); }

std::optional<float> ParseFloat(std::string_view text) { return Platform::Text::ParseFloat(text); }

// Puts the row's value in the map, or gives the reason it does not hold one of the three kinds.
// (Filling the map in place also keeps GCC 12 from a false maybe-uninitialized warning about a
// returned optional variant.)
std::optional<std::string> DecodeRow(const Statement& row, std::map<std::string, PreferenceValue>& values) {
    const std::string kind = row.ColumnText(1);
    const int type = row.ColumnType(2);
    if (kind == KIND_INT && type == SQLITE_INTEGER) {
        const std::int64_t value = row.ColumnInt(2);
        if (value < std::numeric_limits<std::int32_t>::min() ||
            value > std::numeric_limits<std::int32_t>::max()) {
            return "integer out of range";
        }
        values[row.ColumnText(0)] = static_cast<std::int32_t>(value);
        return std::nullopt;
    }
    if (kind == KIND_FLOAT && type == SQLITE_TEXT) {
        const auto value = ParseFloat(row.ColumnText(2));
        if (!value) return "float text does not parse";
        values[row.ColumnText(0)] = *value;
        return std::nullopt;
    }
    if (kind == KIND_STRING && type == SQLITE_TEXT) {
        values[row.ColumnText(0)] = row.ColumnText(2);
        return std::nullopt;
    }
    return "unknown kind \"" + kind + "\" or value type";
}

// Reads every entry. A damaged row is skipped (and logged when file is given) so that one bad
// entry does not cost the others; a missing table or a read error fails the whole load.
std::optional<std::map<std::string, PreferenceValue>> LoadEntries(sqlite3* db, int& rc, std::string& error,
                                                                  const std::filesystem::path* file) {
    Statement select(db, "SELECT key, kind, value FROM entries");
    if (!select.Prepared()) {
        rc = select.Result();
        error = ErrorText(db, rc);
        return std::nullopt;
    }
    std::map<std::string, PreferenceValue> values;
    while ((rc = select.Step()) == SQLITE_ROW) {
        const auto damage = DecodeRow(select, values);
        if (damage && file) {
            Engine::Log::Error("Preference entry \"" + select.ColumnText(0) + "\" in " + file->string() +
                               " is damaged (" + *damage + "); it is ignored");
        }
    }
    if (rc != SQLITE_DONE) {
        error = ErrorText(db, rc);
        return std::nullopt;
    }
    rc = SQLITE_OK;
    return values;
}

std::optional<std::int64_t> ReadInteger(sqlite3* db, const char* sql, int& rc) {
    Statement statement(db, sql);
    if (!statement.Prepared()) {
        rc = statement.Result();
        return std::nullopt;
    }
    rc = statement.Step();
    if (rc != SQLITE_ROW) return std::nullopt;
    const std::int64_t value = statement.ColumnInt(0);
    rc = statement.Step();
    return rc == SQLITE_DONE ? std::optional(value) : std::nullopt;
}

std::optional<SqlitePreferenceStore::DurabilitySettings> ReadDurability(sqlite3* db, int& rc) {
    SqlitePreferenceStore::DurabilitySettings settings;
    {
        Statement mode(db, "PRAGMA journal_mode");
        rc = mode.Prepared() ? mode.Step() : mode.Result();
        if (rc != SQLITE_ROW) return std::nullopt;
        settings.journalMode = mode.ColumnText(0);
        mode.Step();
    }
    const auto synchronous = ReadInteger(db, "PRAGMA synchronous", rc);
    if (!synchronous) return std::nullopt;
    settings.synchronous = *synchronous;
    rc = SQLITE_OK;
    return settings;
}

// Checks that the file is ours and readable, creating the table in a new (empty) file.
// Empty result on success.
std::optional<OpenResult> PrepareSchema(sqlite3* db) {
    int rc = SQLITE_OK;
    {
        Statement check(db, "PRAGMA quick_check");
        rc = check.Step();
        if (rc != SQLITE_ROW) return Failed(rc, ErrorText(db, rc));
        const std::string verdict = check.ColumnText(0);
        if (verdict != "ok") return NotAStore("damaged: " + verdict);
    }
    const auto applicationId = ReadInteger(db, "PRAGMA application_id", rc);
    const auto version = applicationId ? ReadInteger(db, "PRAGMA user_version", rc) : std::nullopt;
    const auto objects = version ? ReadInteger(db, "SELECT count(*) FROM sqlite_schema", rc) : std::nullopt;
    if (!objects) return Failed(rc, ErrorText(db, rc));

    if (*applicationId == 0 && *objects == 0) {
        // A new file. The marks and the table arrive in one transaction, so a crash here leaves
        // an empty file, which is new again at the next start.
        const std::string create = std::string("BEGIN IMMEDIATE;") + CREATE_TABLE +
                                   "PRAGMA application_id = " + std::to_string(APPLICATION_ID) + ";" +
                                   "PRAGMA user_version = " + std::to_string(SCHEMA_VERSION) + ";" +
                                   "COMMIT;";
        rc = Exec(db, create.c_str());
        if (rc != SQLITE_OK) {
            const std::string error = ErrorText(db, rc);
            if (!sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK");
            return Failed(rc, error);
        }
        return std::nullopt;
    }
    if (*applicationId != APPLICATION_ID) return NotAStore("not a preference file of this app");
    if (*version != SCHEMA_VERSION) return NotAStore("unknown store version " + std::to_string(*version));
    return std::nullopt;
}

// The file is created here rather than by SQLite, which would use 0644 less the umask: it holds
// the player's data.
std::optional<std::string> CreateOwnerOnly(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return std::string(std::strerror(errno));
    if (::fchmod(fd, 0600) != 0) {
        Engine::Log::Warning("Could not make " + file.string() + " owner-only: " + std::strerror(errno));
    }
    ::close(fd);
    return std::nullopt;
}

// Opens the file for writing with the store's durability settings; the failure when it cannot.
std::variant<DbHandle, OpenResult> OpenForWriting(const std::filesystem::path& file, int busyTimeoutMs) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    DbHandle db(raw);
    if (rc != SQLITE_OK) return Failed(rc, ErrorText(raw, rc));
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_busy_timeout(db.get(), busyTimeoutMs);
    if (sqlite3_db_readonly(db.get(), "main") == 1) {
        return OpenResult{nullptr, OpenFailure::CannotWrite, "the file can only be read"};
    }
    // Rollback journal with synchronous=FULL: when Flush returns, the commit is on the disk and
    // survives a crash or a power cut, and at rest the store is this one file (no -wal and -shm
    // beside it). Flushes are rare (pause, quit), so WAL's cheaper commits would buy nothing.
    rc = Exec(db.get(), "PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL;");
    if (rc != SQLITE_OK) return Failed(rc, ErrorText(db.get(), rc));
    // A file system or build that keeps another mode would lose flushes unsaid.
    const auto settings = ReadDurability(db.get(), rc);
    if (!settings) return Failed(rc, ErrorText(db.get(), rc));
    if (settings->journalMode != "delete" || settings->synchronous != 2) {
        return OpenResult{nullptr, OpenFailure::CannotWrite,
                          "the file cannot be kept durably here (journal mode " + settings->journalMode +
                              ", synchronous " + std::to_string(settings->synchronous) + ")"};
    }
    return db;
}

void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// A new store is made whole under a side name and then renamed into its place, so the store's
// file is never the empty file that a first start cut off would leave: an empty store file is
// always damage from outside, and is reported as such. The side name is fixed: the data folder's
// lock keeps a second process away, and a leftover of an earlier cut-off start is made anew.
std::optional<OpenResult> CreateStore(const std::filesystem::path& file, int busyTimeoutMs) {
    const std::filesystem::path fresh = file.string() + ".new";
    std::error_code ec;
    std::filesystem::remove(fresh.string() + "-journal", ec);
    std::filesystem::remove(fresh, ec);
    if (const auto error = CreateOwnerOnly(fresh)) return OpenResult{nullptr, OpenFailure::CannotWrite, *error};
    {
        auto opened = OpenForWriting(fresh, busyTimeoutMs);
        if (auto* failure = std::get_if<OpenResult>(&opened)) {
            std::filesystem::remove(fresh, ec);
            return OpenResult{nullptr, OpenFailure::CannotWrite, std::move(failure->message)};
        }
        if (auto failure = PrepareSchema(std::get<DbHandle>(opened).get())) {
            std::get<DbHandle>(opened).reset();
            std::filesystem::remove(fresh, ec);
            return OpenResult{nullptr, OpenFailure::CannotWrite, std::move(failure->message)};
        }
    }
#ifdef __EMSCRIPTEN__
    const int moved = ::rename(fresh.c_str(), file.c_str());
#else
    // Never over a store that appeared meanwhile: that one is kept, and this empty one dropped.
    const int moved = ::renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, file.c_str(), RENAME_NOREPLACE);
#endif
    if (moved != 0) {
        const int error = errno;
        std::filesystem::remove(fresh, ec);
        if (error != EEXIST) return OpenResult{nullptr, OpenFailure::CannotWrite, std::strerror(error)};
    }
    SyncFolder(file.parent_path());
    return std::nullopt;
}

}  // namespace

OpenResult SqlitePreferenceStore::Open(const std::filesystem::path& file, Options options) {
    // (A name that cannot be looked at is left to the open below, which says why.)
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (std::filesystem::symlink_status(file, ec).type() == std::filesystem::file_type::not_found) {
        if (auto failure = CreateStore(file, options.busyTimeoutMs)) return std::move(*failure);
    } else if (std::filesystem::is_regular_file(status) && std::filesystem::file_size(file, ec) == 0 && !ec) {
        // SQLite would take it for a new store: whatever the file held would be gone unsaid.
        return NotAStore("the file is empty (0 bytes)");
    }
    if (const auto error = CreateOwnerOnly(file))
        return OpenResult{nullptr, OpenFailure::CannotWrite, *error};

    auto opened = OpenForWriting(file, options.busyTimeoutMs);
    if (auto* failure = std::get_if<OpenResult>(&opened)) return std::move(*failure);
    DbHandle db = std::move(std::get<DbHandle>(opened));
    int rc = SQLITE_OK;

    if (auto failure = PrepareSchema(db.get())) return std::move(*failure);

    std::string error;
    auto values = LoadEntries(db.get(), rc, error, &file);
    if (!values) {
        // Our marks are there but the table is gone or different: damage, not a passing fault.
        if ((rc & 0xFF) == SQLITE_ERROR) return NotAStore(error);
        return Failed(rc, error);
    }
    return OpenResult{std::unique_ptr<SqlitePreferenceStore>(
                          new SqlitePreferenceStore(db.release(), file, std::move(*values))),
                      OpenFailure::CannotWrite, ""};
}

std::optional<std::map<std::string, PreferenceValue>> SqlitePreferenceStore::ReadEntries(
    const std::filesystem::path& file) {
    const auto read = [](const std::string& name, int flags, int& rc) -> std::optional<std::map<std::string, PreferenceValue>> {
        sqlite3* raw = nullptr;
        rc = sqlite3_open_v2(name.c_str(), &raw, SQLITE_OPEN_READONLY | flags, nullptr);
        DbHandle db(raw);
        if (rc != SQLITE_OK) return std::nullopt;
        const auto applicationId = ReadInteger(db.get(), "PRAGMA application_id", rc);
        if (applicationId != APPLICATION_ID) return std::nullopt;
        std::string error;
        return LoadEntries(db.get(), rc, error, nullptr);
    };
    int rc = SQLITE_OK;
    if (auto entries = read(file.string(), 0, rc)) return entries;
    if ((rc & 0xFF) != SQLITE_BUSY && (rc & 0xFF) != SQLITE_LOCKED) return std::nullopt;
    // Another connection holds the file locked. The run that falls back to memory still starts
    // from what the file holds: read its pages as they stand, without taking a lock.
    std::string uri = "file:";
    for (const char c : std::filesystem::absolute(file).string()) {
        if (c == '%' || c == '?' || c == '#') {
            static constexpr char HEX[] = "0123456789ABCDEF";
            uri += '%';
            uri += HEX[static_cast<unsigned char>(c) >> 4];
            uri += HEX[static_cast<unsigned char>(c) & 0xF];
        } else {
            uri += c;
        }
    }
    return read(uri + "?immutable=1", SQLITE_OPEN_URI, rc);
}

SqlitePreferenceStore::SqlitePreferenceStore(sqlite3* db, std::filesystem::path file,
                                             std::map<std::string, PreferenceValue> values)
    : m_Db(db), m_File(std::move(file)), m_View(std::move(values)) {}

SqlitePreferenceStore::DurabilitySettings SqlitePreferenceStore::Durability() const {
    int rc = SQLITE_OK;
    return ReadDurability(m_Db, rc).value_or(DurabilitySettings{});
}

SqlitePreferenceStore::~SqlitePreferenceStore() {
    sqlite3_close_v2(m_Db);
}

void SqlitePreferenceStore::Set(const std::string& key, PreferenceValue value) {
    m_Pending[key] = value;
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::int32_t>) m_View.SetInt(key, v);
            if constexpr (std::is_same_v<T, float>) m_View.SetFloat(key, v);
            if constexpr (std::is_same_v<T, std::string>) m_View.SetString(key, v);
        },
        value);
}

void SqlitePreferenceStore::SetInt(const std::string& key, std::int32_t value) {
    Set(key, value);
}
void SqlitePreferenceStore::SetFloat(const std::string& key, float value) {
    Set(key, value);
}
void SqlitePreferenceStore::SetString(const std::string& key, const std::string& value) {
    Set(key, value);
}

std::int32_t SqlitePreferenceStore::GetInt(const std::string& key, std::int32_t defaultValue) const {
    return m_View.GetInt(key, defaultValue);
}
float SqlitePreferenceStore::GetFloat(const std::string& key, float defaultValue) const {
    return m_View.GetFloat(key, defaultValue);
}
std::string SqlitePreferenceStore::GetString(const std::string& key, const std::string& defaultValue) const {
    return m_View.GetString(key, defaultValue);
}
bool SqlitePreferenceStore::HasKey(const std::string& key) const {
    return m_View.HasKey(key);
}

void SqlitePreferenceStore::DeleteKey(const std::string& key) {
    m_View.DeleteKey(key);
    m_Pending[key] = std::nullopt;
}

void SqlitePreferenceStore::DeleteAll() {
    m_View.DeleteAll();
    m_Pending.clear();
    m_ClearAll = true;
}

std::map<std::string, PreferenceValue> SqlitePreferenceStore::Entries() const {
    return m_View.Entries();
}

bool SqlitePreferenceStore::Flush() {
    if (!HasPendingWrites()) return true;
    std::string error;
    if (!Commit(error)) {
        ++m_FailedFlushes;
        m_LastFlushError = error;
        Engine::Log::Error("Preference flush failed for " + m_File.string() + " (" + error +
                           "); the writes are kept for the next flush");
        return false;
    }
    m_Pending.clear();
    m_ClearAll = false;
#ifdef __EMSCRIPTEN__
    // In the browser the data folder is in memory until the page copies it to IndexedDB.
    EM_ASM({ if (Module.huestackPersist) Module.huestackPersist(); });
#endif
    return true;
}

bool SqlitePreferenceStore::Commit(std::string& error) {
    // IMMEDIATE takes the write lock up front, so a busy file fails here before any work.
    int rc = Exec(m_Db, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) {
        error = ErrorText(m_Db, rc);
        return false;
    }
    {
        Statement put(m_Db, "INSERT OR REPLACE INTO entries(key, kind, value) VALUES (?1, ?2, ?3)");
        Statement remove(m_Db, "DELETE FROM entries WHERE key = ?1");
        rc = !put.Prepared() ? put.Result() : !remove.Prepared() ? remove.Result() : SQLITE_OK;
        if (rc == SQLITE_OK && m_ClearAll) rc = Exec(m_Db, "DELETE FROM entries");
        std::string floatText;
        for (auto it = m_Pending.begin(); rc == SQLITE_OK && it != m_Pending.end(); ++it) {
            const auto& [key, value] = *it;
            if (!value) {
                remove.Bind(1, key);
                rc = remove.Step();
            } else {
                put.Bind(1, key);
                if (const auto* i = std::get_if<std::int32_t>(&*value)) {
                    put.Bind(2, KIND_INT);
                    put.Bind(3, std::int64_t{*i});
                } else if (const auto* f = std::get_if<float>(&*value)) {
                    floatText = FloatText(*f);
                    put.Bind(2, KIND_FLOAT);
                    put.Bind(3, floatText);
                } else {
                    put.Bind(2, KIND_STRING);
                    put.Bind(3, std::get<std::string>(*value));
                }
                rc = put.Step();
            }
            if (rc == SQLITE_DONE) rc = SQLITE_OK;
        }
    }
    if (rc == SQLITE_OK) rc = Exec(m_Db, "COMMIT");
    if (rc != SQLITE_OK) {
        error = ErrorText(m_Db, rc);
        if (!sqlite3_get_autocommit(m_Db)) Exec(m_Db, "ROLLBACK");
        return false;
    }
    return true;
}

}  // namespace Platform
