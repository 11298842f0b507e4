#pragma once
// Runs the real huestack binary headless on a script of driver commands and collects its
// answers, as a QA script would.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/TestSupport.h"

namespace testsupport {

struct DriverRun {
    int exitCode = -1;
    std::vector<nlohmann::json> answers;  // one per output line
};

// Each run gets a fresh data folder, unless `dataDir` names one to keep between runs.
DriverRun RunDriver(const std::vector<std::string>& commands, const std::vector<std::string>& options = {},
                    const std::string& dataDir = "");

// As RunDriver, with the consent panel accepted first (the editor, which asks no ad SDK, shows it
// on a fresh data folder); the accept's own answer is left out, so `answers` match `commands`.
DriverRun RunDriverPastConsent(const std::vector<std::string>& commands, const std::vector<std::string>& options = {},
                               const std::string& dataDir = "");

// As RunDriver, but once every command is answered the process is killed, as the system kills an
// app in the background: no quit, so only what the game saved by itself is left in `dataDir`.
DriverRun RunDriverThenKill(const std::vector<std::string>& commands, const std::vector<std::string>& options,
                            const std::string& dataDir);

// A fresh data folder for one run or a chain of runs, removed at the end of its scope.
class ScratchFolder {
public:
    ScratchFolder() : m_Folder("huestack-e2e"), m_Path(m_Folder.Path().string()) {}
    const std::string& Path() const { return m_Path; }

private:
    TempFolder m_Folder;
    std::string m_Path;
};

}  // namespace testsupport
