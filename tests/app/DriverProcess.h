#pragma once
// Runs the real huestack binary headless on a script of driver commands and collects its
// answers, as a QA script would.

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/TestSupport.h"

namespace testsupport {

struct DriverRun {
    int exitCode = -1;
    std::vector<nlohmann::json> answers;  // one per output line
};

// Every line of `script` (a test's own script builder, with Lines()) was answered, and every
// answer is ok; else the first that was not.
template <typename Script>
testing::AssertionResult AllAnswered(const DriverRun& run, const Script& script) {
    const std::vector<std::string>& lines = script.Lines();
    if (run.answers.size() != lines.size())
        return testing::AssertionFailure() << run.answers.size() << " answers to " << lines.size()
                                           << " commands (exit code " << run.exitCode << ")";
    for (std::size_t i = 0; i < run.answers.size(); ++i)
        if (!run.answers[i].value("ok", false))
            return testing::AssertionFailure() << lines[i] << " -> " << run.answers[i].dump();
    return testing::AssertionSuccess();
}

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

// The real huestack binary as a live child: commands in and answers out by pipes (its error
// output dropped), for tests that signal or kill it at moments of their own choosing.
class GameProcess {
public:
    explicit GameProcess(const std::vector<std::string>& args);  // the arguments after the binary
    ~GameProcess();  // a child still running is killed and reaped
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    pid_t Pid() const { return m_Pid; }
    bool Send(const std::string& line);  // one command; false when the child no longer reads
    void CloseInput();
    // The next answer line; none once the output ended or `timeoutMs` passed (-1: no limit).
    std::optional<nlohmann::json> Answer(int timeoutMs = -1);
    // The program has its own handler set for the signal (from /proc), so it is ready for it.
    bool Catches(int signal) const;
    void Signal(int signal);
    // Its main thread waits to write output no one reads (the pipe is full).
    bool BlockedWriting() const;
    int Wait();  // its wait status, once it ended

private:
    pid_t m_Pid = -1;
    int m_In = -1;
    int m_Out = -1;
    std::string m_Pending;  // output read past the last whole line
    std::optional<int> m_Status;
};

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
