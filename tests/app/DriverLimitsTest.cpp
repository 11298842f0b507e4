// The headless driver over a long session and against input out of proportion: what it keeps for
// inspection stays bounded (and says what it let go), a line over the cap is refused without
// being held, and error answers quote little of what they were given.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "DriverProcess.h"
#include "app/HeadlessDriver.h"

namespace {

using nlohmann::json;
using testsupport::RunDriver;
using testsupport::RunDriverPastConsent;

constexpr std::size_t CAP = app::HeadlessDriver::MAX_LINE_BYTES;

struct RawRun {
    int exitCode = -1;
    std::vector<json> answers;
    long peakKiB = 0;  // the program's own peak resident set
};

// The real binary on the input `write` puts out (any bytes, any line length), with its peak
// memory. The input goes to a file first and this process holds none of it when the child is
// made (a forked child starts with its parent's pages, which its peak would count).
RawRun RunOnInput(const std::function<void(std::ostream&)>& write) {
    testsupport::TempFolder folder("huestack-driver-limits");
    const auto in = folder.Path() / "in", out = folder.Path() / "out";
    {
        std::ofstream file(in, std::ios::binary);
        write(file);
    }
    std::vector<std::string> args = {HUESTACK_BINARY, "--headless", "--data-dir", (folder.Path() / "data").string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int inFd = ::open(in.c_str(), O_RDONLY);
        const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int nullFd = ::open("/dev/null", O_WRONLY);
        if (inFd < 0 || outFd < 0 || nullFd < 0) ::_exit(126);
        ::dup2(inFd, STDIN_FILENO);
        ::dup2(outFd, STDOUT_FILENO);
        ::dup2(nullFd, STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    RawRun run;
    int status = 0;
    rusage usage{};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid) return run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peakKiB = usage.ru_maxrss;
    std::ifstream answers(out);
    for (std::string line; std::getline(answers, line);) run.answers.push_back(json::parse(line));
    return run;
}

TEST(DriverLimits, HistoriesKeepTheNewestEntriesAndSayHowManyWentBefore) {
    // In the editor every new deal pushes its analytics events and logs each of them.
    std::vector<std::string> script = {R"({"cmd":"set","type":"PlayerSecret","fields":{"level":5}})"};
    script.insert(script.end(), 600, R"({"cmd":"key","key":"N"})");
    for (const char* line : {R"({"cmd":"events"})", R"({"cmd":"log"})", R"({"cmd":"log"})"}) script.push_back(line);
    // A lift and a put-back are a sound each.
    script.insert(script.end(), 1010, R"({"cmd":"tap_tube","index":0})");
    script.push_back(R"({"cmd":"sounds"})");
    const auto run = RunDriverPastConsent(script, {"--mode", "editor", "--seed", "3"});
    ASSERT_EQ(run.answers.size(), script.size());
    const json& events = run.answers[601];
    const json& log = run.answers[602];
    const json& sounds = run.answers.back();

    ASSERT_EQ(events["events"].size(), 1000u);
    EXPECT_GT(events["dropped"].get<int>(), 0);
    // The newest are kept: the last deal's events close the list, counted by the hub.
    const json& last = events["events"].back();
    EXPECT_EQ(last["name"], "play_level_6");
    EXPECT_EQ(last["params"]["count"], 600) << "counted over every deal of level 6";

    EXPECT_EQ(log["lines"].size(), app::HeadlessDriver::LOG_LINES_KEPT);
    EXPECT_GT(log["dropped"].get<int>(), 0);
    EXPECT_EQ(run.answers[603], json({{"ok", true}, {"lines", json::array()}, {"dropped", 0}})) << "taken: counted afresh";

    ASSERT_EQ(sounds["sounds"].size(), 1000u);
    EXPECT_EQ(sounds["dropped"], 10);
    EXPECT_EQ(sounds["sounds"].back(), "drop");
}

TEST(DriverLimits, ALineOverTheCapIsRefusedUnheldAndTheDriverGoesOn) {
    const std::string board = R"({"cmd":"board"})";
    const std::string tap = R"({"cmd":"tap","path":")";
    const std::string letters(1 << 20, 'a');
    // {"cmd":"tap","path":"aaa...a"} with `mib` MiB of letters, at the cap plus the line's start.
    auto tapLine = [&](std::ostream& out, int mib) {
        out << tap;
        for (int i = 0; i < mib; ++i) out << letters;
        out << "\"}\n";
    };
    const auto base = RunOnInput([&](std::ostream& out) { out << board << "\n" << board << "\n"; });
    ASSERT_EQ(base.answers.size(), 2u);
    const auto run = RunOnInput([&](std::ostream& out) {
        out << board << std::string(CAP - board.size(), ' ') << "\n";
        tapLine(out, 1);
        out << board << "\n";
        tapLine(out, 48);
        out << board << "\n";
        tapLine(out, 48);  // the last line, without its end
    });
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.answers.size(), 6u);
    EXPECT_TRUE(run.answers[0]["ok"].get<bool>()) << "a line of exactly the cap is read";
    for (int i : {1, 3, 5}) {
        const std::string error = run.answers[i].value("error", "");
        EXPECT_EQ(error.rfind("the line is longer than 1048576 bytes", 0), 0u) << error.substr(0, 200);
        EXPECT_LT(error.size(), 200u) << "the refusal quotes only the line's start";
        EXPECT_NE(error.find(R"({"cmd":"tap","path":"aaa)"), std::string::npos) << error;
    }
    for (int i : {2, 4}) EXPECT_EQ(run.answers[i]["numberTube"], base.answers[0]["numberTube"]) << "the next line is read whole";
    // The 48 MiB lines never stood in memory: the peak is the short run's, give or take.
    EXPECT_LT(run.peakKiB - base.peakKiB, 16 * 1024) << base.peakKiB << " KiB, then " << run.peakKiB << " KiB";
}

TEST(DriverLimits, ErrorAnswersQuoteOnlyTheStartOfWhatTheyWereGiven) {
    const std::string longText(100000, 'x');
    const std::vector<std::string> script = {
        R"({"cmd":")" + longText + "\"}",
        R"({"cmd":"tap","path":")" + longText + "\"}",
        R"({"cmd":"key","key":")" + longText + "\"}",
        R"({"cmd":"set","type":"Game","fields":{")" + longText + "\":1}}",
        R"({"cmd":"record","type":")" + longText + "\"}",
    };
    const auto run = RunDriver(script);
    ASSERT_EQ(run.answers.size(), script.size());
    for (const auto& answer : run.answers) {
        const std::string error = answer.value("error", "");
        EXPECT_FALSE(error.empty()) << answer.dump().substr(0, 200);
        EXPECT_LT(error.size(), 600u) << error.substr(0, 200);
        EXPECT_NE(error.find("xxxx"), std::string::npos) << "the start of the text is quoted: " << error.substr(0, 200);
    }
}

TEST(DriverLimits, TheSummaryRunTakesTheFramesCommandsCap) {
    testsupport::TempFolder folder("huestack-driver-limits");
    const std::string command = std::string("'") + HUESTACK_BINARY + "' --headless --frames 216001 --data-dir '" +
                                (folder.Path() / "data").string() + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    const int status = ::pclose(pipe);
    EXPECT_EQ(WEXITSTATUS(status), 2) << output;
    EXPECT_NE(output.find("--frames with --headless takes a whole number from 0 to 216000"), std::string::npos) << output;
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "data")) << "refused before the game started";
}

}  // namespace
