#pragma once
// The headless driver: one JSON command per line in, one JSON answer per line out. Frames are
// fixed steps of 1/60 s and the real-time clock advances by the same step, so a script is
// deterministic. The protocol is documented in docs/driver.md.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/GameScene.h"
#include "app/KeyboardPlay.h"
#include "platform/scene/Log.h"

namespace app {

class HeadlessDriver {
public:
    static constexpr double FRAME_STEP = 1.0 / 60.0;
    // What one command may ask for: an hour of the game's time, so a slip of the finger (or a
    // fuzzer) cannot keep the driver busy for ever.
    static constexpr std::int64_t MAX_FRAMES = 216000;
    static constexpr double MAX_WAIT_SECONDS = 3600.0;
    // Arrays and objects inside one another on a line; the deepest record is far shallower, and
    // a line nested deeper is refused before anything is built from it.
    static constexpr int MAX_NESTING = 16;
    // The longest command line, in bytes: far above any command's need, and what a reader of
    // the driver's input holds at most, however long the line it is given.
    static constexpr std::size_t MAX_LINE_BYTES = std::size_t{1} << 20;
    // What an error answer quotes of a text it was given, at most.
    static constexpr std::size_t QUOTE_BYTES = 64;

    // Log lines kept for the `log` command between two calls (the newest; older ones are counted).
    static constexpr std::size_t LOG_LINES_KEPT = 1000;

    // The instant the driver's clock starts at, every run: 2024-01-01T00:00:00Z.
    static constexpr std::int64_t CLOCK_START_UNIX_SECONDS = 1704067200;

    // Puts the SDK stand-ins' delays and latencies, and the date every part of the game reads,
    // on the driver's clock: the frames' fixed steps from CLOCK_START_UNIX_SECONDS. Called before
    // the scene is built; a process reset goes back to the system clock.
    static void UseDriverClock();

    // `startLog`: a sink added before the scene was built, so `log` also answers what the start
    // wrote (the consent gate may decide inside the scene load), made to keep LOG_LINES_KEPT;
    // without one the driver adds its own.
    explicit HeadlessDriver(const SceneHandles& scene, std::shared_ptr<Engine::CaptureSink> startLog = nullptr);
    ~HeadlessDriver();

    // One line of the input, without its end, into `line`: false at the end of the input. Of a
    // line longer than MAX_LINE_BYTES only the first MAX_LINE_BYTES + 1 bytes are kept (so
    // HandleLine refuses it) and the rest is read and let go, so memory stays bounded.
    static bool ReadLine(std::istream& in, std::string& line);

    // Handles one command line and gives its answer; a line longer than MAX_LINE_BYTES is refused.
    nlohmann::ordered_json Handle(const std::string& line);
    // The same, as the one line of text written back (without its line end); never throws.
    std::string HandleLine(const std::string& line);
    bool QuitRequested() const { return m_Quit; }
    std::int64_t FramesRun() const { return m_Frames; }

    void RunFrames(std::int64_t n);
    void Quit();
    nlohmann::ordered_json Board() const;  // the answer of the board command
    nlohmann::ordered_json Solve(const nlohmann::json& command) const;  // the answer of the solve command
    nlohmann::ordered_json Hint();  // the answer of the hint command

    // Where key presses go (KeyRoute: the developer keys and the player keys).
    std::function<KeyResult(const std::string&)> onKey;
    // Asked before every frame: true (a stop signal came) ends the frames being run, so a long
    // `frames` or `wait` does not hold up the quit.
    std::function<bool()> stopRequested;

private:
    nlohmann::ordered_json Dispatch(const std::string& cmd, const nlohmann::json& command);
    nlohmann::ordered_json LoadLevel(const nlohmann::json& command);
    nlohmann::ordered_json TapTube(const nlohmann::json& command);
    nlohmann::ordered_json Tree(const nlohmann::json& command) const;
    nlohmann::ordered_json Tap(const nlohmann::json& command);
    nlohmann::ordered_json Prefs() const;
    nlohmann::ordered_json Ad(const nlohmann::json& command);
    nlohmann::ordered_json Ab(const nlohmann::json& command);
    nlohmann::ordered_json Store(const nlohmann::json& command);
    nlohmann::ordered_json Cheat(const nlohmann::json& command);
    nlohmann::ordered_json CheatPassword(const nlohmann::json& command);
    nlohmann::ordered_json Gesture(const nlohmann::json& command);
    nlohmann::ordered_json CheatClose();
    nlohmann::ordered_json CheatState();
    // A press the panel takes while it is up, as its window takes every click.
    std::optional<nlohmann::ordered_json> CoveredByPanel() const;

    SceneHandles m_Scene;
    std::shared_ptr<Engine::CaptureSink> m_Log;
    std::int64_t m_Frames = 0;
    bool m_Quit = false;
};

nlohmann::ordered_json Error(const std::string& message);
// A text from a command, for an error answer: in quotes, cut to its first QUOTE_BYTES bytes
// (at a character boundary) with "..." when longer.
std::string Quoted(const std::string& text);

}  // namespace app
