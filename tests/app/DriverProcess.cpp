/*
 * Starts the real game binary headless, feeds it JSON commands line by line and parses one JSON
 * answer from each output line. RunDriver goes through the shell with a script file as input, so
 * the input ends after the last command and the process finishes by itself; RunDriverPastConsent
 * builds on it with an accept tap in front. RunDriverThenKill forks the process itself and keeps
 * its input open, so that SIGKILL ends it instead of a quit.
 */
#include "DriverProcess.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace testsupport {

DriverRun RunDriver(const std::vector<std::string>& commands, const std::vector<std::string>& options,
                    const std::string& dataDir) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("huestack-driver-" + std::to_string(::getpid()) + "-" + std::to_string(std::rand()));
    std::filesystem::create_directories(dir);
    const auto script = dir / "script.jsonl";
    {
        // The inner block closes the stream, so the script is fully written before the shell opens
        // it.
        std::ofstream out(script);
        for (auto& c : commands) out << c << "\n";
    }
    // The default folder lies inside the run's own directory and is removed with it; a folder
    // named by the caller stays for the next run.
    const std::string data = dataDir.empty() ? (dir / "data").string() : dataDir;
    std::string command = std::string("'") + HUESTACK_BINARY + "' --headless --data-dir '" + data + "'";
    for (auto& o : options) command += " '" + o + "'";
    command += " < '" + script.string() + "' 2>/dev/null";

    DriverRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) throw std::runtime_error("cannot start huestack");
    std::string line;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        // fgets hands over at most 4095 characters, so a long answer arrives in pieces and is
        // parsed once its line break is in. An answer of 10000 characters takes three reads: 4095,
        // 4095 and 1810.
        line += buffer;
        if (!line.empty() && line.back() == '\n') {
            run.answers.push_back(nlohmann::json::parse(line));
            line.clear();
        }
    }
    const int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::filesystem::remove_all(dir);
    return run;
}

}  // namespace testsupport

namespace testsupport {

DriverRun RunDriverPastConsent(const std::vector<std::string>& commands, const std::vector<std::string>& options,
                               const std::string& dataDir) {
    std::vector<std::string> script = {R"({"cmd":"tap","path":"ConsentController/canvasConsent/panelConsent/btnAccept"})"};
    script.insert(script.end(), commands.begin(), commands.end());
    // The accept's answer is dropped only if it is ok. One that failed stays in front, and the
    // count no longer matches the commands.
    DriverRun run = RunDriver(script, options, dataDir);
    // A panel that was never up leaves the tap untaken; the gate is passed either way.
    if (!run.answers.empty() && run.answers.front().value("ok", false)) run.answers.erase(run.answers.begin());
    return run;
}

DriverRun RunDriverThenKill(const std::vector<std::string>& commands, const std::vector<std::string>& options,
                            const std::string& dataDir) {
    std::vector<std::string> args = {HUESTACK_BINARY, "--headless", "--data-dir", dataDir};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of args, so args must not change before execv. The null
    // pushed after them marks the end of the list.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int toChild[2];
    int fromChild[2];
    if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) throw std::runtime_error("cannot make pipes");
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("cannot start huestack");
    if (pid == 0) {
        ::dup2(toChild[0], STDIN_FILENO);
        ::dup2(fromChild[1], STDOUT_FILENO);
        const int devNull = ::open("/dev/null", O_WRONLY);
        if (devNull >= 0) ::dup2(devNull, STDERR_FILENO);
        ::close(toChild[0]);
        ::close(toChild[1]);
        ::close(fromChild[0]);
        ::close(fromChild[1]);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);

    // The input stays open: the driver must not see its end, which would quit (and save).
    std::string script;
    for (auto& c : commands) script += c + "\n";
    for (std::size_t sent = 0; sent < script.size();) {
        // write may take fewer bytes than it was offered, so the loop goes on from the part
        // already sent.
        const auto n = ::write(toChild[1], script.data() + sent, script.size() - sent);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
    }

    DriverRun run;
    FILE* in = ::fdopen(fromChild[0], "r");
    std::string line;
    char buffer[4096];
    // The child keeps running while its input is open, so the loop stops by count and not by end
    // of output. The count is tested first because one more fgets after the last answer would
    // block.
    while (run.answers.size() < commands.size() && std::fgets(buffer, sizeof buffer, in)) {
        line += buffer;
        if (!line.empty() && line.back() == '\n') {
            run.answers.push_back(nlohmann::json::parse(line));
            line.clear();
        }
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(toChild[1]);
    std::fclose(in);
    // A killed process did not exit normally and gives -1. Another value means that it had already
    // ended by itself before the kill.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace testsupport
