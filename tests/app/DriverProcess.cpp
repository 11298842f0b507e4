#include "DriverProcess.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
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
        std::ofstream out(script);
        for (auto& c : commands) out << c << "\n";
    }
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
