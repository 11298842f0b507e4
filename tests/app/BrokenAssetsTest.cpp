// End-to-end: the real binary started on a copy of the assets with one file broken. A broken
// configuration file stops the program with exit code 1 and its file/field/rule message, whatever
// the file holds; what the game can run with, it runs with.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "DriverProcess.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

// Starts the game binary through the shell for a single headless frame, each time on a fresh copy
// of the assets with one file damaged, and checks how it ended and what it printed. Each entry of
// the case table holds the damage, the extra options, the expected exit code and the texts that
// must or must not appear. The one test walks the table: copy, break, run, compare. Cases
// expecting exit code 0 pin down what the program tolerates, such as blank ids for the platform it
// isn't running on.
struct Outcome {
    bool exited = false;
    int exitCode = -1;
    std::string output;  // standard output and standard error together
};

Outcome RunOn(const fs::path& assets, const std::vector<std::string>& options) {
    // The data folder lies inside the copied assets, so no case sees data saved by another. The
    // paths are quoted for the shell.
    std::string command = std::string("'") + HUESTACK_BINARY + "' --headless --frames 1 --assets '" + assets.string() +
                          "' --data-dir '" + (assets / "data").string() + "'";
    // Options go in unquoted, so a single entry such as "--mode editor" reaches the program as two
    // arguments.
    for (const auto& option : options) command += " " + option;
    // popen reads standard output only, so errors are merged into it. The empty input keeps the
    // program from waiting on a terminal.
    command += " 2>&1 </dev/null";
    Outcome outcome;
    FILE* pipe = ::popen(command.c_str(), "r");
    // exited is still false here, so a shell that couldn't be started fails the test.
    if (!pipe) return outcome;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe)) outcome.output += buffer;
    // The status is in the form wait() gives; the exit code can be taken from it only when the
    // process exited normally.
    const int status = ::pclose(pipe);
    outcome.exited = WIFEXITED(status);
    outcome.exitCode = outcome.exited ? WEXITSTATUS(status) : -1;
    return outcome;
}

// Changes a file that stays valid JSON. The ordered type keeps the members in their order in the
// file, so only the edited value differs.
void Edit(const fs::path& file, const std::function<void(ordered_json&)>& edit) {
    std::ifstream in(file);
    ordered_json json = ordered_json::parse(in);
    in.close();
    edit(json);
    // The unnamed stream is closed at the end of this statement, so the whole text is on disk
    // before the program starts.
    std::ofstream(file, std::ios::trunc) << json.dump(2);
}

// Writes the text as it stands, for content that a JSON library would refuse to hold or write,
// such as 1e400.
void Replace(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary | std::ios::trunc) << text; }

const char* AD_NETWORK = "sdk/ad_network.json";
const char* SERVICES = "config/services_config.json";

struct Case {
    const char* name;
    const char* file;  // inside the assets folder
    std::function<void(const fs::path&)> breakIt;
    std::vector<std::string> options;
    int exitCode;
    std::string said;     // in the output; empty: nothing to find
    std::string notSaid;  // never in the output; empty: nothing to miss
};

// Valid JSON apart from its depth. With "fillRate" the text before the brackets takes 13 columns
// and the object is level 1, so the first bracket, in column 14, is level 2. The 64th, in column
// 77, is level 65, the first past the limit of 64, which is the place the message must name.
std::string Deep(const std::string& member) {
    return "{\"" + member + "\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
}

const Case CASES[] = {
    {"a number no double holds", AD_NETWORK,
     [](const fs::path& f) { Replace(f, R"({"ecpm": 1e400})"); },
     {}, 1, "ad_network.json: is not valid JSON: it holds a number too large for a double", ""},
    {"a value nested 100,000 deep", AD_NETWORK, [](const fs::path& f) { Replace(f, Deep("fillRate")); }, {}, 1,
     "ad_network.json: nests deeper than 64 levels at line 1, column 77", ""},
    {"a megabyte of text where a number belongs", AD_NETWORK,
     [](const fs::path& f) { Edit(f, [](ordered_json& j) { j["fillRate"] = std::string(1 << 20, 'x'); }); }, {}, 1,
     "ad_network.json: fillRate: must be a number from 0 to 1, got a text", "xxxxxxxx"},
    {"scene values nested too deep", "scene/board.json", [](const fs::path& f) { Replace(f, Deep("liftY")); }, {}, 1,
     "board.json: nests deeper than 64 levels", ""},
    {"a game file with a number no double holds", "config/difficulty_v2.json",
     [](const fs::path& f) { Replace(f, R"({"config":[{"x":3,"y":1e400,"z":0,"w":0}]})"); }, {}, 1,
     "difficulty_v2.json: is not valid JSON: it holds a number too large for a double", ""},
    {"services nested too deep", SERVICES, [](const fs::path& f) { Replace(f, Deep("abTestConfigs")); }, {}, 1,
     "services_config.json: nests deeper than 64 levels", ""},
    {"an AB test with one group name twice", SERVICES,
     [](const fs::path& f) {
         Edit(f, [](ordered_json& j) { j["abTestConfigs"][3]["ListEventsAB"][5] = j["abTestConfigs"][3]["ListEventsAB"][2]; });
     },
     {}, 1, "services_config.json: abTestConfigs[3].ListEventsAB[5]: is the name of group 2 too", ""},
    {"an AB test with a negative weight", SERVICES,
     [](const fs::path& f) { Edit(f, [](ordered_json& j) { j["abTestConfigs"][0]["ListRandomRatio"] = {-5, 3}; }); }, {},
     1, "services_config.json: abTestConfigs[0].ListRandomRatio[0]: is -5", ""},
    {"the same in the editor", SERVICES,
     [](const fs::path& f) {
         Edit(f, [](ordered_json& j) { j["abTestConfigs"][3]["ListEventsAB"][5] = j["abTestConfigs"][3]["ListEventsAB"][2]; });
     },
     {"--mode editor"}, 0, "services_config.json: abTestConfigs[3].ListEventsAB[5]: is the name of group 2 too", ""},
    {"a negative eCPM without the waterfall", SERVICES,
     [](const fs::path& f) { Edit(f, [](ordered_json& j) { j["EcpmAds"][0]["Ecpm"] = -1; }); }, {}, 0,
     "services_config.json: EcpmAds[0].Ecpm: is -1; it must be a number of 0 or more; EcpmAds is ignored", ""},
    {"the same with it", SERVICES, [](const fs::path& f) { Edit(f, [](ordered_json& j) { j["EcpmAds"][0]["Ecpm"] = -1; }); },
     {"--ads waterfall"}, 1, "services_config.json: EcpmAds[0].Ecpm: is -1; it must be a number of 0 or more", "ignored"},
    {"the other platform's ids blank", SERVICES,
     [](const fs::path& f) { Edit(f, [](ordered_json& j) { j["ApplovinConfig"]["ios"] = {{"appID", ""}, {"interstitialID", ""}, {"bannerID", ""}, {"rewardID", ""}}; }); },
     {"--platform android"}, 0, "", "ApplovinConfig"},
    {"the other platform's key blank", SERVICES,
     [](const fs::path& f) { Edit(f, [](ordered_json& j) { j["ApplovinConfig"]["android"]["appID"] = " "; }); },
     {"--platform ios"}, 0, "", "ApplovinConfig"},
    {"the running platform's key blank", SERVICES,
     [](const fs::path& f) { Edit(f, [](ordered_json& j) { j["ApplovinConfig"]["android"]["appID"] = " "; }); },
     // With no key to ask the ad SDK with, the consent gate asks the player first (the game then
     // runs without advertisements: tests/app/ConsentFlowTest.cpp).
     {"--platform android"}, 0, "Applovin ID null, cannot init SDK for Consent", ""},
};

TEST(BrokenAssets, EachBrokenFileStopsTheProgramWithItsMessageAndWhatCanRunRuns) {
    for (const auto& c : CASES) {
        SCOPED_TRACE(c.name);
        // Made anew for every case, so the damage never reaches the source assets or the next
        // case.
        testsupport::TempFolder assets("huestack-assets");
        fs::copy(fs::path(HUESTACK_SOURCE_ASSETS), assets.Path(), fs::copy_options::recursive);
        c.breakIt(assets.Path() / c.file);
        const Outcome run = RunOn(assets.Path(), c.options);
        ASSERT_TRUE(run.exited) << "the program ended on a signal:\n" << run.output.substr(0, 2000);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output.substr(0, 2000);
        if (!c.said.empty()) {
            EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output.substr(0, 2000);
        }
        // An empty text is found at position 0 of any output, so without this guard each case with
        // nothing to miss would fail.
        if (!c.notSaid.empty()) {
            EXPECT_EQ(run.output.find(c.notSaid), std::string::npos) << run.output.substr(0, 2000);
        }
        if (c.exitCode != 0) {
            // The megabyte value alone would break this limit. Runs that go on to exit code 0 are
            // exempt, as their output is not just the refusal.
            EXPECT_LT(run.output.size(), 2000u) << "the messages quote no value";
        }
    }
}

}  // namespace
