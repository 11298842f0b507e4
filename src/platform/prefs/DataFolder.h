#pragma once
// Where the app keeps its files on the desktop. The app's --data-dir option replaces it.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace Platform {

// $XDG_DATA_HOME/huestack, else ~/.local/share/huestack (the home folder from $HOME, else the
// user database). A relative $XDG_DATA_HOME is ignored, as the XDG rules say. Empty when no home
// folder is known. Nothing is created here.
std::optional<std::filesystem::path> DefaultDataFolder();

// Creates the folder and any missing parents, owner-only (0700). True when it exists as a folder
// afterwards; otherwise error says why. Existing folders keep their permissions.
bool EnsureDataFolder(const std::filesystem::path& folder, std::string& error);

// One process owns a data folder at a time: an advisory lock (flock) on folder/LOCK_FILE_NAME,
// held for as long as this object lives (and dropped by the system when the process ends, however
// it ends). The file stays empty, so a run leaves the same files every time. The lock file is
// never removed: a new file would be a new lock, beside the one still held.
class DataFolderLock {
public:
    static constexpr const char* LOCK_FILE_NAME = "huestack.lock";

    enum class Outcome {
        Held,    // this process owns the folder now
        InUse,   // another process owns it
        NoLock,  // no lock can be had here (the folder cannot be written, no locks on this file system)
    };
    struct Result {
        std::unique_ptr<DataFolderLock> lock;  // set when Held
        Outcome outcome = Outcome::NoLock;
        std::string message;  // why, when not Held
    };

    // The folder must exist. In the browser there is no second process to keep out: the lock is
    // Held at once and nothing is written.
    static Result Take(const std::filesystem::path& folder);

    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    const std::filesystem::path& Folder() const { return m_Folder; }

private:
    DataFolderLock(int fd, std::filesystem::path folder) : m_Fd(fd), m_Folder(std::move(folder)) {}
    int m_Fd;
    std::filesystem::path m_Folder;
};

}  // namespace Platform
