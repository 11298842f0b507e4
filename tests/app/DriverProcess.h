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

}  // namespace testsupport
