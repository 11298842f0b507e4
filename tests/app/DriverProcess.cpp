/*
 * Runs the real game binary as a child process and exchanges JSON lines with it. RunDriver feeds a
 * whole script from a file through the shell and collects the answers until the program ends, and
 * RunDriverPastConsent puts the consent tap in front of such a script. GameProcess keeps the child
 * open over two pipes, so a test can send, read, signal and wait step by step. RunDriverThenKill
 * builds on it to end the game without a quit.
 */
#include "DriverProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace testsupport {

DriverRun RunDriver(const std::vector<std::string>& commands, const std::vector<std::string>& options,
                    const std::string& dataDir) {
    // The process id and a random number keep the folders of parallel test programs apart.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("huestack-driver-" + std::to_string(::getpid()) + "-" + std::to_string(std::rand()));
    std::filesystem::create_directories(dir);
    const auto script = dir / "script.jsonl";
    {
        std::ofstream out(script);
        for (auto& c : commands) out << c << "\n";
    }
    // A caller's own data folder lies outside dir and survives the clean-up, so a later run can go
    // on from it.
    const std::string data = dataDir.empty() ? (dir / "data").string() : dataDir;
    std::string command = std::string("'") + HUESTACK_BINARY + "' --headless --data-dir '" + data + "'";
    for (auto& o : options) command += " '" + o + "'";
    command += " < '" + script.string() + "' 2>/dev/null";

    DriverRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) throw std::runtime_error("cannot start huestack");
    std::string line;
    char buffer[4096];
    // One read brings at most 4095 characters, so a longer answer arrives in pieces and is joined
    // until its line end is seen.
    while (std::fgets(buffer, sizeof buffer, pipe)) {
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
    // The extra tap adds an answer at the front. It is dropped below when it is ok, so that
    // answers[i] belongs to commands[i].
    std::vector<std::string> script = {R"({"cmd":"tap","path":"ConsentController/canvasConsent/panelConsent/btnAccept"})"};
    script.insert(script.end(), commands.begin(), commands.end());
    DriverRun run = RunDriver(script, options, dataDir);
    // A panel that was never up leaves the tap untaken; the gate is passed either way.
    if (!run.answers.empty() && run.answers.front().value("ok", false)) run.answers.erase(run.answers.begin());
    return run;
}

GameProcess::GameProcess(const std::vector<std::string>& args) {
    std::vector<std::string> all = {HUESTACK_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    int toChild[2];
    int fromChild[2];
    // Close-on-exec drops the child's spare pipe ends. If it kept the write end of its own input,
    // it would never see that input close. The copies made by dup2 do not carry the flag.
    if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make pipes");
    // A child that ended leaves its input pipe without a reader: the write fails, it must not kill us.
    std::signal(SIGPIPE, SIG_IGN);
    m_Pid = ::fork();
    if (m_Pid < 0) throw std::runtime_error("cannot start huestack");
    if (m_Pid == 0) {
        // An ignored signal stays ignored across execv, so the default is put back for the game.
        std::signal(SIGPIPE, SIG_DFL);
        ::dup2(toChild[0], STDIN_FILENO);
        ::dup2(fromChild[1], STDOUT_FILENO);
        const int devNull = ::open("/dev/null", O_WRONLY);
        if (devNull >= 0) ::dup2(devNull, STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    m_In = toChild[1];
    m_Out = fromChild[0];
}

GameProcess::~GameProcess() {
    // A child not yet waited for is killed and reaped, so no test leaves a process behind.
    if (!m_Status) {
        ::kill(m_Pid, SIGKILL);
        Wait();
    }
    CloseInput();
    if (m_Out >= 0) ::close(m_Out);
}

// A pipe may take only part of a long line, so the rest is sent in turn. False means the child no
// longer reads.
bool GameProcess::Send(const std::string& line) {
    const std::string text = line + "\n";
    for (std::size_t sent = 0; sent < text.size();) {
        const auto n = ::write(m_In, text.data() + sent, text.size() - sent);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

void GameProcess::CloseInput() {
    if (m_In >= 0) ::close(m_In);
    // Marked as closed, so a second call, as from the destructor, does nothing.
    m_In = -1;
}

// Returns the next full line, or nothing on timeout, error or end of output. A negative timeout
// waits without limit.
std::optional<nlohmann::json> GameProcess::Answer(int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto end = m_Pending.find('\n');
        if (end != std::string::npos) {
            auto answer = nlohmann::json::parse(m_Pending.substr(0, end));
            // What follows the line end belongs to later answers and stays for the next call.
            m_Pending.erase(0, end + 1);
            return answer;
        }
        int wait = -1;
        if (timeoutMs >= 0) {
            // The time left is worked out anew on each round, so output arriving in bits does not
            // extend the wait.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return std::nullopt;
            wait = static_cast<int>(left.count());
        }
        pollfd ready{m_Out, POLLIN, 0};
        const int polled = ::poll(&ready, 1, wait);
        if (polled < 0 && errno == EINTR) continue;
        if (polled <= 0) return std::nullopt;
        char buffer[4096];
        const auto n = ::read(m_Out, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::nullopt;
        m_Pending.append(buffer, static_cast<std::size_t>(n));
    }
}

bool GameProcess::Catches(int signal) const {
    std::ifstream status("/proc/" + std::to_string(m_Pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("SigCgt:", 0) != 0) continue;
        const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
        // Signal n is bit n - 1 of the hexadecimal mask: SIGTERM, 15, is caught when 0x4000 is
        // set.
        return (mask >> (signal - 1)) & 1ULL;
    }
    return false;
}

void GameProcess::Signal(int signal) { ::kill(m_Pid, signal); }

// Reads the kernel function the child sleeps in; a full output pipe shows as a pipe write.
bool GameProcess::BlockedWriting() const {
    std::ifstream wchan("/proc/" + std::to_string(m_Pid) + "/wchan");
    std::string where;
    std::getline(wchan, where);
    return where.find("pipe_write") != std::string::npos;
}

int GameProcess::Wait() {
    // A child can be reaped only once, so the raw status is kept for later calls.
    if (!m_Status) {
        int status = 0;
        while (::waitpid(m_Pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_Status = status;
    }
    return *m_Status;
}

DriverRun RunDriverThenKill(const std::vector<std::string>& commands, const std::vector<std::string>& options,
                            const std::string& dataDir) {
    std::vector<std::string> args = {"--headless", "--data-dir", dataDir};
    args.insert(args.end(), options.begin(), options.end());
    GameProcess game(args);
    // The input stays open: the driver must not see its end, which would quit (and save).
    std::string script;
    // Line ends go between the commands only, as Send adds the last one.
    for (std::size_t i = 0; i < commands.size(); ++i) script += (i ? "\n" : "") + commands[i];
    game.Send(script);

    DriverRun run;
    while (run.answers.size() < commands.size()) {
        auto answer = game.Answer();
        // The game ended or fell silent, so the caller gets fewer answers than commands.
        if (!answer) break;
        run.answers.push_back(std::move(*answer));
    }
    game.Signal(SIGKILL);
    const int status = game.Wait();
    // Normally -1, as the signal ended the game; an exit code here means it had ended by itself.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace testsupport
