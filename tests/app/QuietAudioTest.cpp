// A window on a machine without a sound card: the first sound finds no device, and standard error
// holds the game's one line about it, not the audio stack's own trail of lines. Needs $DISPLAY.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace {

constexpr const char* STOCK_ALSA_CONFIG = "/usr/share/alsa/alsa.conf";

TEST(QuietAudio, AStartWithoutASoundCardPrintsOnlyTheGamesOwnLine) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "needs $DISPLAY";
    if (!std::filesystem::exists(STOCK_ALSA_CONFIG)) GTEST_SKIP() << "no ALSA configuration to start from";
    testsupport::TempFolder folder("huestack-quiet-audio");
    const std::filesystem::path dir = folder.Path();
    // ALSA's own configuration, but its default card is one no machine has: the search for the
    // default device fails as it does where there is no card at all.
    const std::string config = (dir / "asound.conf").string();
    std::ofstream(config) << "<" << STOCK_ALSA_CONFIG << ">\ndefaults.pcm.card 99\ndefaults.ctl.card 99\n";
    const std::string script = (dir / "script.jsonl").string();
    std::ofstream(script) << R"({"cmd":"frames","n":5})" "\n" R"({"cmd":"tap_tube","index":0})" "\n";
    const std::string errors = (dir / "stderr.txt").string();
    const std::string data = (dir / "data").string();

    std::vector<std::string> args = {HUESTACK_BINARY, "--data-dir", data, "--script", script, "--frames", "30"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int out = ::open("/dev/null", O_WRONLY);
        if (err < 0 || out < 0) ::_exit(126);
        ::dup2(err, STDERR_FILENO);
        ::dup2(out, STDOUT_FILENO);
        ::setenv("ALSOFT_DRIVERS", "alsa", 1);
        ::setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    std::ifstream in(errors);
    std::vector<std::string> alsa, silent;
    for (std::string line; std::getline(in, line);) {
        if (line.find("ALSA lib") != std::string::npos) alsa.push_back(line);
        if (line.find("no audio output device") != std::string::npos) silent.push_back(line);
    }
    EXPECT_EQ(silent.size(), 1u) << "the tap's sound looked for a device and said once that there is none";
    EXPECT_TRUE(alsa.empty()) << testing::PrintToString(alsa);
}

}  // namespace
