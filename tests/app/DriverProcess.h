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

DriverRun RunDriver(const std::vector<std::string>& commands, const std::vector<std::string>& options = {});

}  // namespace testsupport
