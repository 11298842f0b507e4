#pragma once
// Runs the real huestack binary headless on a script of driver commands and collects its
// answers, as a QA script would.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace testsupport {

struct DriverRun {
    int exitCode = -1;
    std::vector<nlohmann::json> answers;  // one per output line
};

// Each run gets a fresh data folder, unless `dataDir` names one to keep between runs.
DriverRun RunDriver(const std::vector<std::string>& commands, const std::vector<std::string>& options = {},
                    const std::string& dataDir = "");

// As RunDriver, but once every command is answered the process is killed, as the system kills an
// app in the background: no quit, so only what the game saved by itself is left in `dataDir`.
DriverRun RunDriverThenKill(const std::vector<std::string>& commands, const std::vector<std::string>& options,
                            const std::string& dataDir);

// A fresh, empty folder of its own, removed with everything in it at the end of the scope.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& Path() const { return m_Path; }

private:
    std::string m_Path;
};

}  // namespace testsupport
