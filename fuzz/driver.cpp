// The headless driver's command lines as any text: each line of the input is one command. One
// game per process: the assets are read and checked once, and every input gets a game started
// afresh from them after a process reset (the reset the tests rely on between tests, checked by
// DriverRestart in tests/app) in an emptied data folder, with seed 0, so a crash replays from its
// input alone. Every line gets one answer; the driver never throws.
//
// The entropic schedule is off unless asked for (-entropic=1): it weighs inputs by their rarest
// features, and every input here shares the thousands of edges of the game's start, so its
// bookkeeping over them took half of every run (46 against 86 inputs a second, with as much
// coverage).
//
// Frame and wait commands within the driver's caps but beyond a second of game time, or beyond
// four seconds of it in one input, are left out: they are valid, and would only spend the run on
// frames (the frames were most of an input's time). Those beyond the caps are kept, as the driver
// must refuse them at once.
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <vector>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "app/HeadlessDriver.h"
#include "app/Startup.h"
#include "platform/scene/ProcessState.h"
#include "platform/scene/Ref.h"

namespace {

constexpr std::int64_t FRAME_BUDGET = 60;         // a command's
constexpr std::int64_t INPUT_FRAME_BUDGET = 240;  // an input's: long enough for the ads to load

// The command line with -entropic=0 first after the program's name, so a flag given wins.
void EntropicOffUnlessAsked(int* argc, char*** argv) {
    static std::vector<char*> args;
    static char off[] = "-entropic=0";
    for (int i = 1; i < *argc; ++i)
        if (std::string_view((*argv)[i]).rfind("-entropic=", 0) == 0) return;
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + 1, off);
    args.push_back(nullptr);
    *argc += 1;
    *argv = args.data();
}

std::filesystem::path g_DataFolder;
std::optional<app::GameAssets> g_Assets;

// Removes the data folder when the run ends normally (a crash leaves it, with the game's files).
struct RemoveAtExit {
    ~RemoveAtExit() {
        std::error_code ignored;
        if (!g_DataFolder.empty()) std::filesystem::remove_all(g_DataFolder, ignored);
    }
} g_RemoveAtExit;

// The frames a valid frames or wait command runs; 0 for any other line (those beyond the caps
// are refused at once).
std::int64_t FramesOf(const std::string& line) {
    const nlohmann::json command = nlohmann::json::parse(line, nullptr, false);
    if (!command.is_object()) return 0;
    const auto cmd = command.find("cmd");
    if (cmd == command.end() || !cmd->is_string()) return 0;
    if (*cmd == "frames") {
        const auto n = command.find("n");
        if (n == command.end() || !n->is_number()) return 0;
        const double frames = n->get<double>();
        return frames > 0 && frames <= static_cast<double>(app::HeadlessDriver::MAX_FRAMES) ? static_cast<std::int64_t>(frames) : 0;
    }
    if (*cmd == "wait") {
        const auto s = command.find("seconds");
        if (s == command.end() || !s->is_number()) return 0;
        const double seconds = s->get<double>();
        if (!(seconds > 0 && seconds <= app::HeadlessDriver::MAX_WAIT_SECONDS)) return 0;
        return static_cast<std::int64_t>(std::ceil(seconds / app::HeadlessDriver::FRAME_STEP));
    }
    return 0;
}

app::Options GameOptions() {
    app::Options options;
    options.headless = true;
    options.dataDir = g_DataFolder.string();
    options.seed = 0;
    return options;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    EntropicOffUnlessAsked(argc, argv);
    // In memory where the system has such a folder: the store syncs its file on every save.
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
    std::string folder = (base / "huestack-fuzz-driver-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    g_DataFolder = folder;
    Engine::ResetProcessState();
    std::ostringstream errors;
    g_Assets = app::LoadGameAssets(GameOptions(), errors);
    if (!g_Assets) {
        std::cerr << errors.str();
        fuzz::Check(false, "the shipped assets load");
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Engine::ResetProcessState();
    fuzz::QuietLog();
    for (const auto& entry : std::filesystem::directory_iterator(g_DataFolder)) std::filesystem::remove_all(entry);

    std::ostringstream errors;
    auto start = app::StartGame(GameOptions(), *g_Assets, errors);
    if (!start) {
        std::cerr << errors.str();
        fuzz::Check(false, "the shipped game starts");
    }
    {
        app::HeadlessDriver driver(start->scene);
        driver.onKey = app::KeyRoute(*start);
        std::istringstream lines(fuzz::Text(data, size));
        std::int64_t framesLeft = INPUT_FRAME_BUDGET;
        for (std::string line; std::getline(lines, line);) {
            const std::int64_t frames = FramesOf(line);
            if (frames > FRAME_BUDGET || frames > framesLeft) continue;
            framesLeft -= frames;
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
