// Stop signals on the real binary: SIGINT, SIGTERM and SIGHUP end a run through its quit path,
// so what only a quit saves is kept, headless and in the window; a second SIGINT while that quit
// waits ends the run at once.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "DriverProcess.h"

namespace {

using testsupport::GameProcess;
using testsupport::RunDriver;
using testsupport::ScratchFolder;

// A change nothing saves but a pause or a quit: a developer tool's edit of the progress record.
const std::string MARK = R"({"cmd":"set","type":"PlayerSecret","fields":{"highScore":7}})";
// Long enough (an hour of game time, a minute or more of a core) to be under way when the signal comes.
const std::string LONG_WAIT = R"({"cmd":"wait","seconds":3600})";

// The program has its handlers set, so a signal now reaches them rather than the default action.
bool Ready(const GameProcess& game) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        if (game.Catches(SIGTERM)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

int StoredMark(const std::string& data) {
    const auto run = RunDriver({R"({"cmd":"record","type":"PlayerSecret"})"}, {}, data);
    if (run.answers.empty() || !run.answers[0].value("ok", false)) return -1;
    return run.answers[0]["record"]["highScore"];
}

std::string Ending(int status) {
    if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
    return "?";
}

}  // namespace

TEST(StopSignals, HeadlessEachStopSignalQuitsAndSavesWhileAKillLosesTheRun) {
    struct Case {
        int signal;
        bool duringCommand;  // else while the driver waits for its next line
    };
    std::vector<Case> cases;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGKILL})
        for (const bool during : {false, true}) cases.push_back({signal, during});
    for (const Case c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.duringCommand ? ", during a long wait" : ", between commands"));
        ScratchFolder data;
        GameProcess game({"--headless", "--data-dir", data.Path()});
        ASSERT_TRUE(game.Send(MARK));
        const auto marked = game.Answer(20000);
        ASSERT_TRUE(marked && marked->value("ok", false));
        ASSERT_TRUE(Ready(game));
        if (c.duringCommand) {
            ASSERT_TRUE(game.Send(LONG_WAIT));
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        const auto sent = std::chrono::steady_clock::now();
        game.Signal(c.signal);
        if (c.duringCommand && c.signal != SIGKILL) {
            // The wait ends early, is answered, and the driver quits.
            const auto answer = game.Answer(20000);
            ASSERT_TRUE(answer.has_value());
            EXPECT_TRUE(answer->value("ok", false)) << answer->dump();
            EXPECT_LT(answer->value("frames", 0), 3600 * 60) << "the wait was cut short";
        }
        const int status = game.Wait();
        EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(15));
        if (c.signal == SIGKILL) {
            EXPECT_EQ(StoredMark(data.Path()), 0) << "a kill skips the quit, so the mark shows what saves it";
        } else {
            EXPECT_EQ(Ending(status), "exit " + std::to_string(128 + c.signal));
            EXPECT_EQ(StoredMark(data.Path()), 7);
        }
    }
}

TEST(StopSignals, AnInterruptWhileTheQuitWaitsEndsTheRunAtOnce) {
    for (const bool interrupt : {true, false}) {
        SCOPED_TRACE(interrupt ? "interrupted while the quit waits" : "the quit left to finish");
        ScratchFolder data;
        GameProcess game({"--headless", "--data-dir", data.Path()});
        ASSERT_TRUE(game.Send(MARK));
        ASSERT_TRUE(game.Answer(20000).has_value());
        ASSERT_TRUE(Ready(game));
        // Answers no one reads fill the pipe: the driver is held inside a command, so the quit the
        // termination asks for waits.
        for (int i = 0; i < 64; ++i) ASSERT_TRUE(game.Send(R"({"cmd":"tree"})"));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!game.BlockedWriting() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(game.BlockedWriting());
        game.Signal(SIGTERM);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        if (interrupt) {
            game.Signal(SIGINT);
        } else {
            while (game.Answer(20000)) {
            }
        }
        const int status = game.Wait();
        if (interrupt) {
            EXPECT_EQ(Ending(status), "signal " + std::to_string(SIGINT));
            EXPECT_EQ(StoredMark(data.Path()), 0) << "ended before the quit could save";
        } else {
            EXPECT_EQ(Ending(status), "exit " + std::to_string(128 + SIGTERM));
            EXPECT_EQ(StoredMark(data.Path()), 7);
        }
    }
}

TEST(StopSignals, InTheWindowEachStopSignalClosesItThroughTheQuitPath) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display: set DISPLAY to run the window tests (./scripts/test starts Xvfb)";
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        ScratchFolder data;
        const testsupport::TempFolder scripts("huestack-signal-script");
        const std::string script = (scripts.Path() / "mark.jsonl").string();
        {
            std::ofstream out(script);
            out << MARK << "\n";
        }
        GameProcess game({"--data-dir", data.Path(), "--script", script});
        ASSERT_TRUE(Ready(game));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the window is up and drawing
        game.Signal(signal);
        const int status = game.Wait();
        EXPECT_EQ(Ending(status), "exit " + std::to_string(128 + signal));
        EXPECT_EQ(StoredMark(data.Path()), 7);
    }
}
