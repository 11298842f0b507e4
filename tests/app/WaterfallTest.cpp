// End-to-end: the eCPM waterfall build (--ads waterfall) through the real binary. Units of eCPM
// 9 (never fills), 7 (fills within the walk's pause) and 5; the walks run at time scale 0, since
// their pauses count real time; the best loaded unit's ads are the ones shown.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DriverProcess.h"

namespace {

using nlohmann::json;
using testsupport::DriverRun;
using testsupport::RunDriver;
using testsupport::ScratchFolder;

const std::string REPLAY = "GamePlayUI/TopButtons/buttonReplay";
const std::string SKIP = "GamePlayUI/TopButtons/buttonShowAdSkipLevel";

// A file that is absent or broken makes the parser throw, which fails the test that asked for it.
json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    return json::parse(in);
}

// The stream closes when the function returns, so the driver started afterwards reads the whole
// file.
void WriteJson(const std::filesystem::path& file, const json& value) {
    std::ofstream out(file);
    out << value.dump(2) << "\n";
}

// The shipped assets with the waterfall's networks set for the scenario.
class WaterfallAssets {
public:
    // Works on a copy of the whole asset folder, so the shipped files stay as they are and each
    // test has its own network. The file is read, changed and written back to keep its other
    // settings.
    WaterfallAssets() {
        std::filesystem::copy(HUESTACK_SOURCE_ASSETS, Path(), std::filesystem::copy_options::recursive);
        const auto file = std::filesystem::path(Path()) / "sdk" / "ad_network.json";
        json network = ReadJson(file);
        json units = json::object();
        // Gives each kind three units with names such as huestack-android-reward-ecpm7. All take
        // one second to load; only the one ending in 9 has a fill rate of 0.
        for (const char* kind : {"interstitial", "reward"}) {
            const std::string unit = std::string("huestack-android-") + kind + "-ecpm";
            units[unit + "9"] = {{"fillRate", 0.0}, {"loadLatencySeconds", 1.0}};
            units[unit + "7"] = {{"fillRate", 1.0}, {"loadLatencySeconds", 1.0}};
            units[unit + "5"] = {{"fillRate", 1.0}, {"loadLatencySeconds", 1.0}};
        }
        // Replaces the whole table, so no shipped unit is left to fill in place of these.
        network["units"] = units;
        WriteJson(file, network);
    }
    const std::string& Path() const { return m_Folder.Path(); }

private:
    ScratchFolder m_Folder;
};

// Keeps the order of the log, which lets a test compare the steps of a walk as a sequence.
std::vector<std::string> Texts(const json& logAnswer, const std::string& part) {
    std::vector<std::string> texts;
    for (const auto& line : logAnswer.at("lines")) {
        const std::string text = line.at("text");
        if (text.find(part) != std::string::npos) texts.push_back(text);
    }
    return texts;
}

// The count comes first, since a loop over too few answers would find nothing wrong. An answer
// without "ok" counts as failed and is printed whole.
testing::AssertionResult AllOk(const DriverRun& run, std::size_t commands) {
    if (run.answers.size() != commands)
        return testing::AssertionFailure() << run.answers.size() << " answers to " << commands << " commands";
    for (const auto& answer : run.answers)
        if (!answer.value("ok", false)) return testing::AssertionFailure() << answer.dump();
    return testing::AssertionSuccess();
}

// The fields come in by value, so the command's name is added to a copy. A field called "cmd"
// would be overwritten.
json Cmd(const std::string& name, json fields = json::object()) {
    fields["cmd"] = name;
    return fields;
}

std::vector<std::string> Lines(const std::vector<json>& commands) {
    std::vector<std::string> lines;
    for (const auto& c : commands) lines.push_back(c.dump());
    return lines;
}

TEST(Waterfall, TheWalksFallThroughToTheUnitThatFillsAndItsAdsAreShown) {
    WaterfallAssets assets;
    // Shared by the two runs below: the log switch stored by the first is read by the second.
    ScratchFolder data;
    // Messages reach the driver's log once the developer switch is on, from the next run.
    const auto first = RunDriver(Lines({Cmd("store", {{"key", "ZEQ_LOG_ENABLED"}, {"value", 1}}), Cmd("quit")}),
                                 {"--seed", "1"}, data.Path());
    ASSERT_TRUE(AllOk(first, 2));

    // The checks below use positions in this list, a[0] for the first time scale up to a[14] for
    // the last log, so a new command in the middle shifts them.
    const std::vector<json> commands = {
        Cmd("time_scale", {{"scale", 0}}),
        Cmd("wait", {{"seconds", 6.0}}),
        Cmd("log"),
        Cmd("time_scale", {{"scale", 1}}),
        Cmd("ad"),
        // The skip button shows when no booster switch is on, from the level's next start.
        Cmd("set", {{"type", "Game"},
                    {"fields", {{"isHaveRewardAdPlusOneTube", false}, {"isHaveRewardAdRemoveOneTypeBall", false}}}}),
        Cmd("tap", {{"path", REPLAY}}),
        Cmd("ad"),
        Cmd("log"),
        Cmd("wait", {{"seconds", 0.6}}),
        Cmd("ad", {{"action", "watch"}}),
        Cmd("wait", {{"seconds", 0.5}}),
        Cmd("tap", {{"path", SKIP}}),
        Cmd("ad"),
        Cmd("log"),
    };
    const auto run = RunDriver(Lines(commands),
                               {"--seed", "1", "--ads", "waterfall", "--assets", assets.Path()}, data.Path());
    ASSERT_TRUE(AllOk(run, commands.size()));
    const auto& a = run.answers;

    EXPECT_EQ(a[0]["timeScale"], 0.0);
    for (const std::string kind : {"INTERSTITIAL", "REWARD"}) {
        SCOPED_TRACE(kind);
        // The list is compared whole, so it also shows that unit 5 is never asked to load: at that
        // step the walk finds 7 loaded and ends.
        EXPECT_EQ(Texts(a[2], kind + " "), (std::vector<std::string>{kind + " Load ads ecpm:9", kind + " Load ads ecpm:7",
                                                                   kind + " Already Loaded ads ecpm: 7"}))
            << "9 first, then 7, which has loaded when the walk comes to 5";
    }
    // Loading alone must not put an ad on the screen.
    EXPECT_EQ(a[4]["onScreen"], "none");

    EXPECT_TRUE(a[6]["taken"].get<bool>());
    EXPECT_EQ(a[7]["onScreen"], "interstitial");
    // Unit 7 is the highest that filled; 9 was tried first but had nothing to show.
    EXPECT_EQ(a[7]["adUnitId"], "huestack-android-interstitial-ecpm7");
    EXPECT_EQ(Texts(a[8], "Show Best Ecpm"), (std::vector<std::string>{"INTERSTITIAL Show Best Ecpm: 7"}));

    // The interstitial is watched to its end before the skip button is tapped, which then brings
    // the rewarded ad.
    EXPECT_TRUE(a[10]["taken"].get<bool>());
    EXPECT_TRUE(a[12]["taken"].get<bool>());
    EXPECT_EQ(a[13]["onScreen"], "rewarded");
    EXPECT_EQ(a[13]["adUnitId"], "huestack-android-reward-ecpm7");
    const auto shown = Texts(a[14], "Show Best Ecpm");
    // Searched for among the lines instead of compared as a whole list, so the earlier line of the
    // interstitial does not matter.
    EXPECT_NE(std::find(shown.begin(), shown.end(), "REWARD Show Best Ecpm: 7"), shown.end());
}

// The same option and assets as above, but in editor mode: the replay tap shows no ad, and the log
// has neither a walk nor a module line.
TEST(Waterfall, TheEditorKeepsTheAdsMockAndTheOptionIsChecked) {
    WaterfallAssets assets;
    const std::vector<json> commands = {Cmd("wait", {{"seconds", 3.0}}), Cmd("tap", {{"path", REPLAY}}), Cmd("ad"),
                                        Cmd("log")};
    const auto run = RunDriver(Lines(commands), {"--ads", "waterfall", "--mode", "editor", "--assets", assets.Path()});
    ASSERT_TRUE(AllOk(run, commands.size()));
    EXPECT_EQ(run.answers[2]["onScreen"], "none") << "the mock answers at once, with nothing on screen";
    EXPECT_TRUE(Texts(run.answers[3], "ecpm").empty());
    EXPECT_TRUE(Texts(run.answers[3], "Ads:").empty()) << "no module is bound over the SDK in the editor";

    // A value that --ads does not know must end the run with a failing exit code; no command is
    // needed for that.
    const auto refused = RunDriver({}, {"--ads", "cascade"});
    EXPECT_NE(refused.exitCode, 0);
}

}  // namespace
