// The headless driver's command lines as any text: each line of the input is one command, given
// to a game started afresh for the input (a clean process state, an empty data folder, seed 0),
// so a crash replays from its input alone. Every line gets one answer; the driver never throws.
//
// Frame and wait commands within the driver's caps but beyond a second of game time are left
// out: they are valid, and would only spend the run on frames. Those beyond the caps are kept,
// as the driver must refuse them at once.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "app/HeadlessDriver.h"
#include "app/Startup.h"
#include "platform/scene/ProcessState.h"
#include "platform/scene/Ref.h"

namespace {

constexpr std::int64_t FRAME_BUDGET = 60;

std::filesystem::path g_DataFolder;

// Removes the data folder when the run ends normally (a crash leaves it, with the game's files).
struct RemoveAtExit {
    ~RemoveAtExit() {
        std::error_code ignored;
        if (!g_DataFolder.empty()) std::filesystem::remove_all(g_DataFolder, ignored);
    }
} g_RemoveAtExit;

bool SpendsTooLong(const std::string& line) {
    const nlohmann::json command = nlohmann::json::parse(line, nullptr, false);
    if (!command.is_object()) return false;
    const auto cmd = command.find("cmd");
    if (cmd == command.end() || !cmd->is_string()) return false;
    if (*cmd == "frames") {
        const auto n = command.find("n");
        if (n == command.end() || !n->is_number()) return false;
        const double frames = n->get<double>();
        return frames > FRAME_BUDGET && frames <= static_cast<double>(app::HeadlessDriver::MAX_FRAMES);
    }
    if (*cmd == "wait") {
        const auto s = command.find("seconds");
        if (s == command.end() || !s->is_number()) return false;
        const double seconds = s->get<double>();
        return seconds > FRAME_BUDGET * app::HeadlessDriver::FRAME_STEP && seconds <= app::HeadlessDriver::MAX_WAIT_SECONDS;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // In memory where the system has such a folder: the store syncs its file on every save.
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
    std::string folder = (base / "huestack-fuzz-driver-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    g_DataFolder = folder;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Engine::ResetProcessState();
    fuzz::QuietLog();
    for (const auto& entry : std::filesystem::directory_iterator(g_DataFolder)) std::filesystem::remove_all(entry);

    app::Options options;
    options.headless = true;
    options.dataDir = g_DataFolder.string();
    options.seed = 0;
    std::ostringstream errors;
    auto start = app::StartGame(options, errors);
    if (!start) {
        std::cerr << errors.str();
        fuzz::Check(false, "the shipped game starts");
    }
    {
        app::HeadlessDriver driver(start->scene);
        driver.onKey = app::KeyRoute(*start);
        std::istringstream lines(fuzz::Text(data, size));
        for (std::string line; std::getline(lines, line);) {
            if (SpendsTooLong(line)) continue;
            const std::string answer = driver.HandleLine(line);
            fuzz::Check(answer.find('\n') == std::string::npos, "one answer is one line");
            const nlohmann::json parsed = nlohmann::json::parse(answer, nullptr, false);
            fuzz::Check(parsed.is_object() && parsed.contains("ok"), "every answer is an object with \"ok\"");
        }
        driver.Quit();
    }
    Engine::ResetProcessState();
    return 0;
}
