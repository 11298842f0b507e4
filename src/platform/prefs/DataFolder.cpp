/*
 * Works out the per-user data folder, creates it and locks it against a second process. These are
 * separate steps that share no state: DefaultDataFolder only computes a path, EnsureDataFolder
 * makes the folders, and DataFolderLock::Take opens a file inside the folder, so the folder must
 * exist by then. Failures come back as an empty optional, or as a message beside false or an
 * outcome.
 */
#include "platform/prefs/DataFolder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#ifndef __EMSCRIPTEN__
#include <sys/file.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace Platform {

namespace {

constexpr const char* APP_FOLDER = "huestack";

std::optional<std::filesystem::path> AbsoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    // An empty value fails the slash test too, so it counts as unset.
    if (value == nullptr || value[0] != '/') return std::nullopt;
    return std::filesystem::path(value);
}

std::optional<std::filesystem::path> HomeFolder() {
    if (auto home = AbsoluteFromEnvironment("HOME")) return home;
    // The strings of entry point into this buffer, so pw_dir has to be copied into a path before
    // the buffer goes.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry gives 0 with found left null, hence both tests.
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) {
        return std::nullopt;
    }
    if (found->pw_dir == nullptr || found->pw_dir[0] != '/') return std::nullopt;
    return std::filesystem::path(found->pw_dir);
}

}  // namespace

std::optional<std::filesystem::path> DefaultDataFolder() {
    if (auto dataHome = AbsoluteFromEnvironment("XDG_DATA_HOME")) return *dataHome / APP_FOLDER;
    if (auto home = HomeFolder()) return *home / ".local" / "share" / APP_FOLDER;
    return std::nullopt;
}

bool EnsureDataFolder(const std::filesystem::path& folder, std::string& error) {
    if (folder.empty()) {
        error = "no data folder given";
        return false;
    }
    // One level at a time, so that every folder made here is owner-only (create_directories
    // would use 0777 less the umask).
    std::filesystem::path current;
    // For "/a/b" this tries "/a", then "/a/b"; the root itself is skipped.
    for (const auto& part : folder.lexically_normal()) {
        current /= part;
        if (part.empty() || part == "/") continue;
        if (::mkdir(current.c_str(), 0700) == 0) {
            ::chmod(current.c_str(), 0700);  // exactly 0700, whatever the umask
            continue;
        }
        // EEXIST also comes back for a plain file, which the is_directory test after the loop
        // refuses.
        if (errno != EEXIST) {
            error = current.string() + ": " + std::strerror(errno);
            return false;
        }
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        error = folder.string() + ": not a folder";
        return false;
    }
    return true;
}

DataFolderLock::Result DataFolderLock::Take(const std::filesystem::path& folder) {
    // The outcome starts as NoLock, so the failure paths below set it only for InUse.
    Result result;
#ifdef __EMSCRIPTEN__
    result.lock.reset(new DataFolderLock(-1, folder));
    result.outcome = Outcome::Held;
#else
    const std::filesystem::path file = folder / LOCK_FILE_NAME;
    // O_CLOEXEC keeps a program started by exec from inheriting the descriptor and, with it, the
    // lock.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        result.message = file.string() + ": " + std::strerror(errno);
        return result;
    }
    int rc = 0;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // Saved first, because the calls below may overwrite errno.
        const int error = errno;
        if (error == EWOULDBLOCK) {
            result.outcome = Outcome::InUse;
            result.message = folder.string() + " is in use by another huestack";
        } else {
            result.message = file.string() + ": " + std::strerror(error);
        }
        ::close(fd);
        return result;
    }
    result.lock.reset(new DataFolderLock(fd, folder));
    result.outcome = Outcome::Held;
#endif
    return result;
}

DataFolderLock::~DataFolderLock() {
    // Closing the descriptor releases the lock; the browser's -1 has nothing to close.
    if (m_Fd >= 0) ::close(m_Fd);
}

}  // namespace Platform
