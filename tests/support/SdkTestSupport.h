#pragma once
// Shared by the SDK stand-in tests: a fresh folder per test, the JSON lines of a file and a
// stepped clock moved by hand.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/sdk/SdkClock.h"
#include "support/TestSupport.h"

namespace sdktest {

// A stepped clock the test moves by hand, as the headless driver's frames move theirs.
class StepClock final : public Platform::Sdk::SdkClock {
public:
    double Seconds() const override { return now; }
    bool Stepped() const override { return true; }
    double now = 0.0;
};

// A temporary folder of its own, removed at the end of the scope.
class TempFolder : public testsupport::TempFolder {
public:
    TempFolder() : testsupport::TempFolder("huestack-sdk") {}
};

// Every line of the file parsed as JSON (object order kept); throws on a line that is not JSON,
// so a half-written line fails the test.
inline std::vector<nlohmann::ordered_json> ReadJsonLines(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot open " + file.string());
    std::vector<nlohmann::ordered_json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::ordered_json::parse(line));
    return lines;
}

inline std::vector<std::string> Keys(const nlohmann::ordered_json& object) {
    std::vector<std::string> keys;
    for (const auto& item : object.items()) keys.push_back(item.key());
    return keys;
}

}  // namespace sdktest
