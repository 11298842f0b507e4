#pragma once
// The whole game as the program starts it (StartGame on the shipped assets), for benchmarks:
// a scratch data folder, a clean process, and the states worth timing: a generated level in
// play and a won level with the win screen up and the confetti streaming.

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>

#include "app/Startup.h"
#include "board/GamePlaySprite.h"
#include "board/LevelSprite.h"
#include "board/TubeSprite.h"
#include "game/flow/GameController.h"
#include "game/screens/Confetti.h"
#include "platform/scene/Log.h"
#include "platform/scene/ProcessState.h"
#include "platform/scene/World.h"

namespace benchgame {

constexpr double FRAME = 1.0 / 60.0;
constexpr int GENERATED_LEVEL = 199;  // "LEVEL 200": past the last difficulty row, ten colours

// A data folder of its own per program run, removed at the end: each run starts as a new player.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& tag)
        : m_Path(std::filesystem::temp_directory_path() /
                 ("huestack-bench-" + tag + "-" + std::to_string(::getpid()))) {
        std::error_code ec;
        std::filesystem::remove_all(m_Path, ec);
        std::filesystem::create_directories(m_Path, ec);
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_Path, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    std::string Path() const { return m_Path.string(); }

private:
    std::filesystem::path m_Path;
};

inline app::Options GameOptions(const std::string& dataDir, bool windowed) {
    app::Options options;
    options.headless = !windowed;
    options.windowed = windowed;
    options.dataDir = dataDir;
    options.seed = 7;  // the same deals every run, in the window too
    return options;
}

// Counts the errors the game logs while a benchmark runs: a scene that fails is not measured.
class ErrorCount {
public:
    ErrorCount() : m_Sink(std::make_shared<Engine::CaptureSink>()) {}
    ~ErrorCount() { Engine::Log::RemoveSink(m_Sink); }
    // Again after every process reset: the reset takes the logger's sinks away. Starts afresh.
    void Attach() {
        m_Sink->Clear();
        Engine::Log::RemoveSink(m_Sink);
        Engine::Log::SetStderrEnabled(false);
        Engine::Log::AddSink(m_Sink);
    }
    ErrorCount(const ErrorCount&) = delete;
    ErrorCount& operator=(const ErrorCount&) = delete;

    // The first error or worse logged so far, if any.
    std::optional<std::string> FirstError() const {
        for (const auto& line : m_Sink->Lines())
            if (line.severity >= Engine::LogSeverity::Error) return line.text;
        return std::nullopt;
    }
private:
    std::shared_ptr<Engine::CaptureSink> m_Sink;
};

inline void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::World::Instance().Step(FRAME);
}

// A clean process, as a new launch has; a window opens after this (the reset clears the screen).
inline void CleanProcess(ErrorCount& log) {
    Engine::ResetProcessState();
    log.Attach();
}

// Starts the game; nothing (with the reason) when it does not start.
inline std::optional<app::GameStart> Start(const app::Options& options, std::string& error) {
    std::ostringstream errors;
    auto start = app::StartGame(options, errors);
    if (!start) error = "the game did not start: " + errors.str();
    else if (!start->scene.game || !start->scene.board || !start->scene.gamePlay) error = "the scene has no game flow";
    return start;
}

// The game deals a generated level as a returning player reaches it.
inline bool PlayGeneratedLevel(const app::GameStart& start) {
    return start.scene.game->StartLevel(GENERATED_LEVEL) && start.scene.board->NumberTube() > 0;
}

// The fullest board one move from the win: twelve colours, eleven tubes done, the last colour
// split three and one; moving the single ball onto the three wins.
inline LevelData OneMoveFromWinFullBoard() {
    LevelData level;
    level.numberTube = 14;
    for (int colour = 0; colour < 11; ++colour) level.tubeData.push_back(TubeData{{colour, colour, colour, colour}});
    level.tubeData.push_back(TubeData{{11, 11, 11}});
    level.tubeData.push_back(TubeData{{11}});
    return level;
}

// Wins the fullest board through the board's own touches and lets the confetti stream fill
// up (every burst lives three seconds). False when the win did not come.
inline bool WinWithConfetti(const app::GameStart& start, std::string& error) {
    if (!start.scene.gamePlay->SetLevelData(OneMoveFromWinFullBoard())) {
        error = "the board refused the one-move level";
        return false;
    }
    Frames(2);
    LevelSprite& board = *start.scene.board;
    if (!board.Tube(12)->Touch() || !board.Tube(11)->Touch()) {
        error = "the winning move was not taken";
        return false;
    }
    Frames(static_cast<int>(4.0 / FRAME));
    GameController& game = *start.scene.game;
    if (!game.IsWinScreenUp() || !game.confetti || !game.confetti->isShowingConfetti) {
        error = "the win did not bring up the win screen and the confetti";
        return false;
    }
    return true;
}

}  // namespace benchgame
