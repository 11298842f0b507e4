#include "platform/prefs/OpenPreferenceStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <system_error>

#include "platform/prefs/DataFolder.h"
#include "platform/prefs/SqlitePreferenceStore.h"
#include "platform/scene/Log.h"

namespace Platform {

namespace {

namespace fs = std::filesystem;

// SQLite's companions of a database file: an interrupted transaction's journal must travel with
// the file it belongs to, or SQLite would roll it into the new store.
constexpr const char* SIDE_FILES[] = {"-journal", "-wal", "-shm"};

std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return std::string(text, length);
}

// The first "<file>.corrupt-<stamp>[-n]" that is free, with its side files.
fs::path FreeCorruptName(const fs::path& file) {
    const std::string base = file.string() + ".corrupt-" + UtcStamp();
    std::error_code ec;
    for (int n = 1;; ++n) {
        fs::path candidate = n == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
        bool taken = fs::exists(candidate, ec);
        for (const char* side : SIDE_FILES) taken = taken || fs::exists(candidate.string() + side, ec);
        if (!taken) return candidate;
    }
}

std::optional<fs::path> MoveAside(const fs::path& file, std::string& error) {
    const fs::path target = FreeCorruptName(file);
    std::error_code ec;
    fs::rename(file, target, ec);
    if (ec) {
        error = ec.message();
        return std::nullopt;
    }
    for (const char* side : SIDE_FILES) {
        const fs::path from = file.string() + side;
        if (fs::exists(from, ec)) fs::rename(from, target.string() + side, ec);
        if (ec) {
            // The new store must not meet the old journal: without the move, remove it.
            fs::remove(from, ec);
        }
    }
    return target;
}

std::shared_ptr<IPreferenceStore> InMemory(const fs::path& where, const std::string& why,
                                           const std::optional<fs::path>& readable) {
    Engine::Log::Error("Cannot write preferences in " + where.string() + " (" + why +
                       "); they are kept in memory for this run only");
    if (readable) {
        if (auto entries = SqlitePreferenceStore::ReadEntries(*readable)) {
            return std::make_shared<MemoryPreferenceStore>(std::move(*entries));
        }
    }
    return std::make_shared<MemoryPreferenceStore>();
}

}  // namespace

std::shared_ptr<IPreferenceStore> OpenPreferenceStore(const fs::path& folder,
                                                      SqlitePreferenceStore::Options options) {
    std::string error;
    if (!EnsureDataFolder(folder, error)) return InMemory(folder, error, std::nullopt);

    const fs::path file = folder / PREFERENCE_FILE_NAME;
    // SQLite writes its journal beside the file: without a writable folder every flush would
    // fail, so say so now. (Effective ids, as the file operations use.)
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        return InMemory(folder, std::strerror(errno), file);
    }
    auto opened = SqlitePreferenceStore::Open(file, options);
    if (opened.store) return std::move(opened.store);

    if (opened.failure == SqlitePreferenceStore::OpenFailure::NotAStore) {
        const auto movedTo = MoveAside(file, error);
        if (!movedTo)
            return InMemory(folder, "cannot move the unreadable " + file.string() + " aside: " + error,
                            std::nullopt);
        Engine::Log::Error("Preference file " + file.string() + " is not a readable store (" +
                           opened.message + "); moved it to " + movedTo->string() + " and started a new one");
        opened = SqlitePreferenceStore::Open(file, options);
        if (opened.store) return std::move(opened.store);
        return InMemory(folder, opened.message, std::nullopt);
    }
    return InMemory(folder, opened.message, file);
}

}  // namespace Platform
