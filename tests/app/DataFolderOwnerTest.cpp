// The data folder through the real binary: one process owns it at a time, a save that fails says
// so in the driver's answer, and an empty folder name is refused.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/storage/SecurePlayerPrefsModule.h"
#include "game/records/PlayerSecret.h"
#include "platform/prefs/DataFolder.h"
#include "platform/prefs/OpenPreferenceStore.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/prefs/SqlitePreferenceStore.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// One run of the program. Start turns it into a process, and the defaults leave the environment
// and the file size limit as they are.
struct Launch {
    std::vector<std::string> args;  // after the program's name
    std::string input;              // its standard input, whole
    std::optional<fs::path> home;   // HOME, with XDG_DATA_HOME unset
    // The size in bytes that a file written by the child may reach; RLIM_INFINITY sets no limit.
    rlim_t fileSizeLimit = RLIM_INFINITY;
};

// A child that may still be running, with the files its output goes to. Wait must be called on it
// once, to reap it and collect the result.
struct Started {
    pid_t pid = -1;
    fs::path out, err;
};

// What a child left behind. The exit code stays -1 when the fork failed or a signal ended the
// child.
struct Finished {
    int exitCode = -1;
    std::vector<Json> answers;  // one per output line
    std::string errors;         // standard error
};

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Its output goes to files in `scratch`, so two at once never wait on each other's pipes.
Started Start(const Launch& launch, const fs::path& scratch, const std::string& name) {
    const fs::path in = scratch / (name + ".in");
    // The temporary stream is closed at the end of this statement, so the whole input is on disk
    // before the child opens it.
    std::ofstream(in, std::ios::binary) << launch.input;
    Started started{-1, scratch / (name + ".out"), scratch / (name + ".err")};
    std::vector<std::string> args = {HUESTACK_BINARY};
    args.insert(args.end(), launch.args.begin(), launch.args.end());
    std::vector<char*> argv;
    // The pointers refer to the strings in args, so args must be complete before this loop and
    // stay unchanged until execv.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    started.pid = ::fork();
    if (started.pid == 0) {
        const int input = ::open(in.c_str(), O_RDONLY);
        const int output = ::open(started.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int errors = ::open(started.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Code 126 means the child could not be set up and 127 that the binary could not be run.
        // Neither is a code these tests accept from the game.
        if (input < 0 || output < 0 || errors < 0) ::_exit(126);
        ::dup2(input, STDIN_FILENO);
        ::dup2(output, STDOUT_FILENO);
        ::dup2(errors, STDERR_FILENO);
        // Both variables are changed in the child only, so the test process keeps its own home.
        if (launch.home) {
            ::setenv("HOME", launch.home->c_str(), 1);
            ::unsetenv("XDG_DATA_HOME");
        }
        if (launch.fileSizeLimit != RLIM_INFINITY) {
            // A full disk: writes past the limit fail (EFBIG) instead of stopping the program.
            ::signal(SIGXFSZ, SIG_IGN);
            // The soft and the hard limit are both set. They survive execv, as does the ignored
            // signal, so they hold for the game itself.
            const rlimit limit{launch.fileSizeLimit, launch.fileSizeLimit};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return started;
}

// Blocks until the child ends and only then reads its files, so the answers and errors are
// complete.
Finished Wait(const Started& started) {
    Finished finished;
    int status = 0;
    if (started.pid > 0 && ::waitpid(started.pid, &status, 0) == started.pid && WIFEXITED(status))
        finished.exitCode = WEXITSTATUS(status);
    std::istringstream lines(ReadText(started.out));
    // Parsing without exceptions turns a line that is not JSON into a discarded value. It still
    // counts as an answer, so a stray line shows up in the size checks.
    for (std::string line; std::getline(lines, line);) finished.answers.push_back(Json::parse(line, nullptr, false));
    finished.errors = ReadText(started.err);
    return finished;
}

// For tests that need one process at a time. Runs that share a scratch folder and a name overwrite
// each other's files, so a second run whose files matter needs its own name.
Finished RunToEnd(const Launch& launch, const fs::path& scratch, const std::string& name = "run") {
    return Wait(Start(launch, scratch, name));
}

// Every command gets a line end, the last one too.
std::string Lines(const std::vector<std::string>& commands) {
    std::string text;
    for (const auto& c : commands) text += c + "\n";
    return text;
}

// The progress a data folder holds, read as the game reads it; nothing when there is none.
std::optional<PlayerSecret> StoredProgress(const fs::path& folder) {
    auto entries = Platform::SqlitePreferenceStore::ReadEntries(folder / Platform::PREFERENCE_FILE_NAME);
    if (!entries) return std::nullopt;
    // The entries go into a memory store that stands in as the process-wide one while the record
    // is read through the game's own module. Reset takes it away again before returning, so the
    // next call starts without it.
    Platform::Preferences::SetStore(std::make_shared<Platform::MemoryPreferenceStore>(std::move(*entries)));
    ZEQ::SecurePlayerPrefsModule secure(std::make_shared<ZEQ::JsonDotNetModule>());
    PlayerSecret record;
    const bool read = secure.ReadObject("PlayerData", record) == ZEQ::IDataService::Found::Read;
    Platform::Preferences::Reset();
    // Any outcome other than Read counts as no progress, so a record left at its defaults is not
    // mistaken for a saved one.
    return read ? std::optional(record) : std::nullopt;
}

// Looks for the mark in the name of a store that was moved aside. The folder must exist, as the
// iterator throws on a missing one.
bool HasCorruptCopy(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos) return true;
    return false;
}

class DataFolderOwner : public testsupport::EngineTest {
protected:
    testsupport::TempFolder m_Scratch{"huestack-owner"};
};

// Each of the two sets its own level and saves it. Started together on a new folder, one owns
// the folder and the other stops, saying why; or, one after the other, the second goes on from
// the first one's save. Either way no save is lost and no store is moved aside.
TEST_F(DataFolderOwner, TwoStartsAtOnceNeverLoseASaveOrMoveTheStoreAside) {
    constexpr int PAIRS = 100;
    // The batches start at 0, 8, 16 and so on. The last starts at 96 and holds only four pairs,
    // because the inner loop stops at PAIRS.
    constexpr int AT_ONCE = 8;  // pairs started together
    // The record is asked for before it is set, so the first answer shows the level this process
    // started from. The pause then saves the new level, and the script has four answers in all.
    const auto script = [](int level) {
        return Lines({R"({"cmd":"record","type":"PlayerSecret"})",
                      R"({"cmd":"set","type":"PlayerSecret","fields":{"level":)" + std::to_string(level) + "}}",
                      R"({"cmd":"pause"})", R"({"cmd":"quit"})"});
    };
    int refused = 0;
    for (int first = 0; first < PAIRS; first += AT_ONCE) {
        std::vector<std::pair<Started, Started>> pairs;
        for (int pair = first; pair < std::min(PAIRS, first + AT_ONCE); ++pair) {
            const fs::path folder = m_Scratch.Path() / ("pair-" + std::to_string(pair));
            fs::create_directory(folder);
            // Only the parent folder has been made. The data folder itself is new to both
            // processes, so they also meet while it is being created.
            const std::vector<std::string> args = {"--headless", "--data-dir", (folder / "data").string()};
            // Both get the same data folder, while the names "a" and "b" keep their input and
            // output files apart.
            pairs.emplace_back(Start({args, script(10), std::nullopt}, folder, "a"), Start({args, script(20), std::nullopt}, folder, "b"));
        }
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            const int pair = first + static_cast<int>(i);
            SCOPED_TRACE("pair " + std::to_string(pair));
            const fs::path data = m_Scratch.Path() / ("pair-" + std::to_string(pair)) / "data";
            const Finished a = Wait(pairs[i].first);
            const Finished b = Wait(pairs[i].second);
            for (const Finished* run : {&a, &b}) {
                // Any other code, such as -1 for a crash or 127 for a failed start, ends the test
                // here, before answers are read by index.
                ASSERT_TRUE(run->exitCode == 0 || run->exitCode == 1) << run->errors;
                if (run->exitCode == 1) {
                    EXPECT_NE(run->errors.find(data.string() + " is in use by another huestack"), std::string::npos)
                        << run->errors;
                    EXPECT_TRUE(run->answers.empty()) << "a refused start answers nothing";
                } else {
                    ASSERT_EQ(run->answers.size(), 4u) << run->errors;
                    for (const auto& answer : run->answers) EXPECT_EQ(answer.value("ok", false), true) << answer;
                }
            }
            // One refusal is a valid result, but two would mean that nobody saved and the checks
            // below had nothing to read.
            ASSERT_FALSE(a.exitCode == 1 && b.exitCode == 1) << "one of them owns the folder";
            EXPECT_FALSE(HasCorruptCopy(data)) << "a good store was moved aside";
            const auto stored = StoredProgress(data);
            ASSERT_TRUE(stored.has_value()) << "the saved progress is in the folder";
            const auto startLevel = [](const Finished& run) { return run.answers[0]["record"]["level"].get<int>(); };
            if (a.exitCode == 0 && b.exitCode == 0) {
                // One after the other: the later one started from the earlier one's save.
                const bool aLater = startLevel(a) == 20;
                EXPECT_TRUE(aLater || startLevel(b) == 10) << "both started from a new record: one save was lost";
                EXPECT_EQ(stored->level, aLater ? 10 : 20);
            } else {
                ++refused;
                // Only one process ran, so the stored level is the one it set.
                EXPECT_EQ(stored->level, a.exitCode == 0 ? 10 : 20);
            }
        }
    }
    // How often the starts collide depends on timing, so the count goes into the test report and
    // is not checked.
    RecordProperty("refusedStarts", refused);
}

TEST_F(DataFolderOwner, ASecondProcessSaysTheFolderIsInUseAndStops) {
    const fs::path data = m_Scratch.Path() / "data";
    fs::create_directory(data);
    // The test process itself holds the folder, so the outcome does not hang on timing as it does
    // with two children. The result is kept for the whole test, while the starts below are tried.
    const auto held = Platform::DataFolderLock::Take(data);
    ASSERT_EQ(held.outcome, Platform::DataFolderLock::Outcome::Held) << held.message;
    // One start reads commands and the other runs a number of frames; both have to meet the lock.
    const std::vector<std::vector<std::string>> starts = {
        {"--headless", "--data-dir", data.string()},
        {"--headless", "--frames", "1", "--data-dir", data.string()},
    };
    for (const auto& args : starts) {
        SCOPED_TRACE(args[1]);
        const Finished run = RunToEnd({args, Lines({R"({"cmd":"pause"})"}), std::nullopt}, m_Scratch.Path());
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.errors.find("the data folder " + data.string() + " is in use by another huestack; close"),
                  std::string::npos)
            << run.errors;
        EXPECT_TRUE(run.answers.empty());
    }
    // The folder was made by the test and the store file was not, so a file here could only come
    // from a refused start.
    EXPECT_FALSE(fs::exists(data / Platform::PREFERENCE_FILE_NAME)) << "the refused start opened no store";
}

TEST_F(DataFolderOwner, AnEmptyFolderNameIsRefusedAndTheDefaultFolderIsLeftAlone) {
    const fs::path home = m_Scratch.Path() / "home";
    fs::create_directory(home);
    // With HOME set to an empty folder and XDG_DATA_HOME unset, a fall back to the default place
    // would leave something under home. Code 2 marks a bad option, unlike the 1 of a folder in
    // use.
    const Finished run = RunToEnd({{"--headless", "--frames", "1", "--data-dir", ""}, "", home}, m_Scratch.Path());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.errors.find("--data-dir needs a folder name"), std::string::npos) << run.errors;
    EXPECT_TRUE(fs::is_empty(home)) << "nothing was written to the player's own folder";
}

// Every command that saves answers the failure when the disk takes no more.
TEST_F(DataFolderOwner, ASaveThatFailsIsAnsweredAsAFailure) {
    const fs::path data = m_Scratch.Path() / "data";
    const std::vector<std::string> args = {"--headless", "--data-dir", data.string()};
    // A first run without a limit creates the store, so that its size can be measured.
    ASSERT_EQ(RunToEnd({args, Lines({R"({"cmd":"pause"})"}), std::nullopt}, m_Scratch.Path(), "first").exitCode, 0);
    const auto size = fs::file_size(data / Platform::PREFERENCE_FILE_NAME);

    // Four times the room left below, so the value cannot fit whatever the store's size is.
    const std::string big(256 * 1024, 'x');
    const std::vector<std::string> commands = {
        R"({"cmd":"store","key":"QA.Big","value":")" + big + "\"}",
        R"({"cmd":"pause"})",
        R"({"cmd":"store","raw":true,"key":"QA.Raw","value":")" + big + "\"}",
        R"({"cmd":"quit"})",
    };
    // The limit is counted from the present size. A store of 20 KiB may grow to 84 KiB, which
    // leaves the existing file within the limit but not the 256 KiB value.
    const Finished run = RunToEnd({args, Lines(commands), std::nullopt, static_cast<rlim_t>(size + 64 * 1024)},
                             m_Scratch.Path());
    // A failed save does not end the session: each command still gets its answer, quit included.
    ASSERT_EQ(run.answers.size(), commands.size()) << run.errors;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        SCOPED_TRACE(commands[i].substr(0, 40));
        // The default is true, so an answer without "ok" fails the check too.
        EXPECT_EQ(run.answers[i].value("ok", true), false) << run.answers[i];
        EXPECT_NE(run.answers[i].value("error", "").find("could not be"), std::string::npos) << run.answers[i];
    }
    EXPECT_FALSE(HasCorruptCopy(data));
}

}  // namespace
