// End-to-end: the huestack binary driven headless through its JSON-lines protocol.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "DriverProcess.h"

using testsupport::RunDriver;
using testsupport::RunDriverPastConsent;
using nlohmann::json;

namespace {

json Tubes(const json& board) { return board.at("tubes"); }

}  // namespace

TEST(Driver, FramesSummaryShowsEveryControllerServed) {
    // With no commands and a frame count, the run prints a single summary as its one answer.
    auto run = RunDriver({}, {"--frames", "30"});
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.answers.size(), 1u);
    const json& summary = run.answers[0];
    EXPECT_EQ(summary["frames"], 30);
    // The number of controllers found has to equal the number listed, so one that was declared but
    // not located fails here.
    EXPECT_EQ(summary["controllersLocated"], summary["controllers"].size());
    for (const auto& c : summary["controllers"]) {
        const std::string iface = c["interface"];
        // Steps count the calls a controller received. Update runs once per frame, hence 30, while
        // awake, start and quit run once per process; other interfaces are left unchecked.
        if (iface == "IEventUpdate") {
            EXPECT_EQ(c["steps"], 30) << "one step per frame, from the dispatcher only";
        } else if (iface == "IEventAwake" || iface == "IEventStart" || iface == "IEventQuitApp") {
            EXPECT_EQ(c["steps"], 1) << iface;
        }
    }
    EXPECT_EQ(summary["board"]["level"], 1);
    EXPECT_EQ(summary["board"]["numberTube"], 2) << "a new player starts on the first tutorial level";
}

// Two taps make a move: the first lifts the top ball, the second drops it. Tube 0 gives its 1 to
// tube 2, leaving 0,0,0; tube 1 gives its 0 to tube 0, which is then 0,0,0,0; tube 2 gives the 1
// to tube 1, which is then 1,1,1,1. Tube 2 ends empty and the board is won.
TEST(Driver, PlaysAKnownLevelToTheWin) {
    // Tube 0 holds 1,0,0,0 (top first), tube 1 holds 0,1,1,1, tube 2 is empty: three moves win.
    auto run = RunDriver({
        R"({"cmd":"load_level","level":{"numberTube":3,"ballToRemove":0,"tubeData":[{"balls":[1,0,0,0]},{"balls":[0,1,1,1]}]}})",
        R"({"cmd":"tap_tube","index":0})", R"({"cmd":"board"})", R"({"cmd":"tap_tube","index":2})",
        R"({"cmd":"tap_tube","index":1})", R"({"cmd":"tap_tube","index":0})",
        R"({"cmd":"tap_tube","index":2})", R"({"cmd":"tap_tube","index":1})",
        R"({"cmd":"board"})", R"({"cmd":"quit"})",
    });
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.answers.size(), 10u);
    for (const auto& a : run.answers) EXPECT_TRUE(a["ok"].get<bool>()) << a.dump();
    // Answer 2 is the board read between the first lift and its drop, so the lifted tube is 0 and
    // nothing is won yet.
    const json& lifted = run.answers[2];
    EXPECT_EQ(lifted["lifted"], 0);
    EXPECT_FALSE(lifted["won"].get<bool>());
    const json& end = run.answers[8];
    // Six taps count as three moves, so lifting a ball is not a move by itself.
    EXPECT_EQ(end["moveCount"], 3);
    EXPECT_TRUE(end["lifted"].is_null());
    EXPECT_TRUE(end["won"].get<bool>());
    EXPECT_EQ(Tubes(end)[0], json::array({0, 0, 0, 0}));
    EXPECT_EQ(Tubes(end)[1], json::array({1, 1, 1, 1}));
    EXPECT_EQ(Tubes(end)[2], json::array());
}

TEST(Driver, BadLinesAndRefusedLevelsLeaveTheGameRunning) {
    auto run = RunDriver({
        R"({"cmd":"board"})", "not json", R"([1,2])", R"({"cmd":"fly"})", R"({"cmd":"frames","n":-1})",
        R"({"cmd":"tap_tube","index":99})",
        R"({"cmd":"load_level","level":{"numberTube":15}})",
        R"({"cmd":"load_level","level":{"numberTube":2,"tubeData":[{"balls":[0,0,0,0,0]}]}})",
        R"({"cmd":"load_level","level":{"numberTube":"two"}})",
        R"({"cmd":"board"})",
    });
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.answers.size(), 10u);
    // Answers 1 to 8 belong to the bad lines; answers 0 and 9 are the same board query before and
    // after them.
    for (std::size_t i = 1; i < 9; ++i) {
        EXPECT_FALSE(run.answers[i]["ok"].get<bool>()) << i;
        EXPECT_FALSE(run.answers[i]["error"].get<std::string>().empty()) << i;
    }
    // Answer 6 belongs to the level with 15 tubes, and its error has to name the limit it broke.
    EXPECT_NE(run.answers[6]["error"].get<std::string>().find("14 regular tubes"), std::string::npos);
    // The level the game started with is still in place.
    EXPECT_TRUE(run.answers[9]["ok"].get<bool>());
    EXPECT_EQ(run.answers[9]["numberTube"], run.answers[0]["numberTube"]);
    EXPECT_EQ(Tubes(run.answers[9]), Tubes(run.answers[0]));
}

TEST(Driver, TheSameSeedDealsTheSameLevels) {
    // Level 6 is generated; N deals it again.
    const std::vector<std::string> script = {R"({"cmd":"set","type":"PlayerSecret","fields":{"level":5}})",
                                             R"({"cmd":"key","key":"N"})", R"({"cmd":"board"})",
                                             R"({"cmd":"key","key":"N"})", R"({"cmd":"board"})"};
    // The new deal is a developer key's.
    auto a = RunDriverPastConsent(script, {"--seed", "42", "--mode", "editor"});
    // Given the same script and options as the first run, so equal boards can come only from the
    // seed. Each run has a fresh data folder and carries nothing over.
    auto b = RunDriverPastConsent(script, {"--seed", "42", "--mode", "editor"});
    auto c = RunDriverPastConsent(script, {"--seed", "43", "--mode", "editor"});
    ASSERT_EQ(a.answers.size(), 5u);
    ASSERT_EQ(c.answers.size(), 5u);
    // The stored level is 5 and the board shows 6: the record holds one less than the level being
    // played.
    EXPECT_EQ(a.answers[2]["level"], 6);
    EXPECT_EQ(Tubes(a.answers[2]), Tubes(b.answers[2]));
    // The second deal has to match as well, which shows that the sequence after the first deal
    // also follows from the seed.
    EXPECT_EQ(Tubes(a.answers[4]), Tubes(b.answers[4]));
    // Pressing N must not start again from the seed, or both deals of one run would be equal.
    EXPECT_NE(Tubes(a.answers[2]), Tubes(a.answers[4])) << "N deals the level anew";
    EXPECT_NE(Tubes(a.answers[2]), Tubes(c.answers[2])) << "another seed, another deal";
}

TEST(Driver, DeveloperKeysAndRecordsChangeTheSwitches) {
    auto run = RunDriverPastConsent(
        {
        R"({"cmd":"key","key":"H"})",
        R"({"cmd":"record","type":"Game"})",
        R"({"cmd":"set","type":"Game","fields":{"isHaveBounceBall":true,"constNumberTypeBall":3}})",
        R"({"cmd":"set","type":"Game","fields":{"isHaveBounceBall":"yes"}})",
        R"({"cmd":"record","type":"Game"})",
        R"({"cmd":"record","type":"Nothing"})",
        R"({"cmd":"key","key":"Q"})",
        R"({"cmd":"tap","path":"GamePlay/Board/Tube0"})",
        R"({"cmd":"board"})",
        },
        {"--mode", "editor"});
    ASSERT_EQ(run.answers.size(), 9u);
    EXPECT_TRUE(run.answers[0]["taken"].get<bool>());
    // One press of H toggles the switch, and it is on afterwards, so a new player starts with the
    // highlight off.
    EXPECT_TRUE(run.answers[1]["record"]["isHaveHighlightValidMove"].get<bool>());
    EXPECT_TRUE(run.answers[2]["ok"].get<bool>());
    EXPECT_FALSE(run.answers[3]["ok"].get<bool>());
    EXPECT_NE(run.answers[3]["error"].get<std::string>().find("isHaveBounceBall"), std::string::npos);
    // The first set made this true and the second, with a text where a truth value belongs, was
    // refused. The earlier value has to survive.
    EXPECT_TRUE(run.answers[4]["record"]["isHaveBounceBall"].get<bool>()) << "a refused set changes nothing";
    EXPECT_EQ(run.answers[4]["record"]["constNumberTypeBall"], 3);
    EXPECT_FALSE(run.answers[5]["ok"].get<bool>());
    // An unknown key is an error, unlike a known key that nothing acts on, which answers ok with
    // "taken" false.
    EXPECT_FALSE(run.answers[6]["ok"].get<bool>()) << "Q is no key of ours";
    EXPECT_TRUE(run.answers[7]["taken"].get<bool>()) << "a tap by path reaches the tube's tap target";
    EXPECT_EQ(run.answers[8]["lifted"], 0);
}

TEST(Driver, RefusesWhatItCannotDoNamingWhatWasWrongAndGoesOn) {
    // A parser that calls itself for each bracket could run out of stack on input this deep. The
    // driver has to answer with an error and go on to the next line.
    const std::string deep(100000, '[');
    const std::string deepEnd(100000, ']');
    struct Case {
        std::string line;
        std::string error;  // a part of the error answer
    };
    // Each bad line is paired with a part of the error it must cause. The numbers sit just past a
    // limit, as 3600.5 and 216001 do, or far beyond what a counter can hold: 18446744073709551615
    // would turn into -1 if it were forced into a signed 64-bit integer. One set mixes a good
    // field with an unknown nested one, to show that a refused set applies neither.
    const std::vector<Case> cases = {
        {R"({"cmd":"set","type":"Game","fields":{"isHaveBounceBall":)" + deep + deepEnd + "}}", "deeper than 16 levels"},
        {R"({"cmd":"board","note":)" + deep + deepEnd + "}", "deeper than 16 levels"},
        {R"({"cmd":"wait","seconds":1e300})", "from 0 to 3600"},
        {R"({"cmd":"wait","seconds":1e17})", "from 0 to 3600"},
        {R"({"cmd":"wait","seconds":3600.5})", "from 0 to 3600"},
        {R"({"cmd":"wait","seconds":-1})", "from 0 to 3600"},
        {R"({"cmd":"wait","seconds":"1"})", "from 0 to 3600"},
        {R"({"cmd":"frames","n":9223372036854775807})", "from 0 to 216000"},
        {R"({"cmd":"frames","n":18446744073709551615})", "from 0 to 216000"},
        {R"({"cmd":"frames","n":216001})", "from 0 to 216000"},
        {R"({"cmd":"frames","n":-1})", "from 0 to 216000"},
        {R"({"cmd":"frames","n":1.5})", "from 0 to 216000"},
        {R"({"cmd":"load_level","level":{}})", "numberTube is 0"},
        {R"({"cmd":"load_level","level":{"numberTube":3,"tubeData":[{"balls":[]},{"balls":[]}]}})", "nothing to play"},
        {R"({"cmd":"set","type":"Game","fields":{"isHaveBounceBal":true}})", R"(Game has no field "isHaveBounceBal")"},
        {R"({"cmd":"set","type":"Game","fields":{"constNumberTypeBall":7,"interDelayConfig":{"nope":1}}})",
         R"(no field "interDelayConfig.nope")"},
        {R"({"cmd":"set","type":"PlayerSecret","fields":{"LevelName":9}})", R"("LevelName" is read only)"},
        {R"({"cmd":"key","key":""})", "key needs"},
        {R"({"cmd":"key","key":"Q"})", R"(unknown key "Q")"},
        {R"({"cmd":"key","key":"UU"})", R"(unknown key "UU")"},
    };
    // At the limits: 16 levels deep, a key in lower case, a field written in another case.
    const std::string atLimit = R"({"cmd":"frames","n":1,"note":)" + std::string(15, '[') + std::string(15, ']') + "}";
    // These two answers record the board and the switches before the bad lines. They also shift
    // the answer of case i to index i + 2.
    std::vector<std::string> script = {R"({"cmd":"board"})", R"({"cmd":"record","type":"Game"})"};
    for (const auto& c : cases) script.push_back(c.line);
    for (const char* line : {R"({"cmd":"board"})", R"({"cmd":"record","type":"Game"})", R"({"cmd":"wait","seconds":0.05})",
                             R"({"cmd":"key","key":"b"})", R"({"cmd":"set","type":"Game","fields":{"CONSTNUMBERTYPEBALL":5}})"})
        script.push_back(line);
    // The object itself is one level and the 15 brackets add the rest, which makes exactly 16; one
    // more bracket would be refused.
    script.push_back(atLimit);

    auto run = RunDriver(script);
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.answers.size(), script.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const json& answer = run.answers[i + 2];
        // A missing "ok" reads as true here and so fails the check, just as an accepted line
        // would.
        EXPECT_FALSE(answer.value("ok", true)) << cases[i].line.substr(0, 80) << " -> " << answer.dump();
        EXPECT_NE(answer.value("error", "").find(cases[i].error), std::string::npos)
            << cases[i].line.substr(0, 80) << " -> " << answer.dump();
    }
    // Index of the first answer after the cases: with 20 cases it is 22, the repeated board query.
    // The wait is then at 24 and the line at the depth limit at 27.
    const std::size_t after = cases.size() + 2;
    const json& game = run.answers[1]["record"];
    EXPECT_EQ(Tubes(run.answers[after]), Tubes(run.answers[0])) << "the refused levels left the board as it was";
    // The whole record is compared, so the 7 for constNumberTypeBall that came along with the
    // unknown nested field must not have been stored.
    EXPECT_EQ(run.answers[after + 1]["record"], game) << "refused sets changed nothing";
    // 0.05 seconds make 3 frames, which is 60 per second. At that rate the limit of 216000 frames
    // is the same hour as the limit of 3600 seconds.
    EXPECT_EQ(run.answers[after + 2]["frames"], 3);
    // Only the name of the key is tested here, through "ok". Whether a developer key does
    // something depends on the mode.
    EXPECT_TRUE(run.answers[after + 3]["ok"].get<bool>()) << "a developer key in lower case is a key";
    // The field was sent in capitals and is read back under its own spelling, so names are matched
    // without regard to case.
    EXPECT_EQ(run.answers[after + 4]["record"]["constNumberTypeBall"], 5) << run.answers[after + 4].dump();
    // The count runs over the whole process: 3 frames from the wait and 1 from this command. A
    // refused wait or frames command that had run even one frame would make it larger.
    EXPECT_EQ(run.answers[after + 5]["frames"], 4) << run.answers[after + 5].dump();
}

namespace {

// Looks through the tubes for one ball of the colour. An empty tube adds nothing, and a board
// without tubes holds no colour.
bool Holds(const json& board, int colour) {
    for (const auto& tube : board.at("tubes"))
        for (const auto& ball : tube)
            if (ball == colour) return true;
    return false;
}

// A developer key and what it does, in editor mode, to the board and the switches it finds.
struct KeyCase {
    const char* key;
    const char* effect;
    // Gets the board before and after the key, then the switches before and after it. The lambdas
    // in the table capture nothing, so they convert to this plain function pointer.
    bool (*done)(const json& boardBefore, const json& boardAfter, const json& gameBefore, const json& gameAfter);
};

// The order matters, because the keys are pressed one after another in a single run and each finds
// what the last one left. U needs the one move made at the start, R needs a board that still holds
// colour 1, and N comes last because it replaces the board of three tubes.
const KeyCase KEYS[] = {
    {"U", "takes the move back",
     [](const json& b, const json& a, const json&, const json&) { return b["moveCount"] == 1 && a["moveCount"] == 0; }},
    {"T", "shows the bonus tube",
     [](const json& b, const json& a, const json&, const json&) { return !b["bonusShown"] && a["bonusShown"]; }},
    {"R", "removes colour 1",
     [](const json& b, const json& a, const json&, const json&) { return Holds(b, 1) && !Holds(a, 1); }},
    {"H", "toggles the highlight",
     [](const json&, const json&, const json& g, const json& h) {
         // Compares for a difference and not for a fixed value, so the case holds whichever way
         // the switch stood before.
         return g["isHaveHighlightValidMove"] != h["isHaveHighlightValidMove"];
     }},
    {"B", "toggles the bounce",
     [](const json&, const json&, const json& g, const json& h) { return g["isHaveBounceBall"] != h["isHaveBounceBall"]; }},
    {"G", "toggles the colour rule",
     [](const json&, const json&, const json& g, const json& h) { return g["isGameHaveNoRule"] != h["isGameHaveNoRule"]; }},
    {"N", "deals the level index again",
     [](const json& b, const json& a, const json&, const json&) { return b["numberTube"] == 3 && a["numberTube"] != 3; }},
};

}  // namespace

TEST(Driver, DeveloperKeysWorkInEditorModeOnly) {
    // A board of three tubes with one move made: tube 0's top ball on the empty tube 2.
    std::vector<std::string> script = {
        R"({"cmd":"load_level","level":{"numberTube":3,"ballToRemove":1,"tubeData":[{"balls":[0,1,1,1]},{"balls":[1,0,0,0]}]}})",
        R"({"cmd":"tap_tube","index":0})", R"({"cmd":"tap_tube","index":2})",
        R"({"cmd":"board"})", R"({"cmd":"record","type":"Game"})"};
    for (const KeyCase& k : KEYS) {
        // Each key adds three lines: the press, the board and the switches. The last two serve as
        // the "after" of this key and the "before" of the next.
        script.push_back(json{{"cmd", "key"}, {"key", k.key}}.dump());
        script.push_back(R"({"cmd":"board"})");
        script.push_back(R"({"cmd":"record","type":"Game"})");
    }
    const std::size_t first = 3;  // the board and switches before the first key
    for (const std::string mode : {"editor", "device"}) {
        SCOPED_TRACE(mode);
        const auto run = RunDriverPastConsent(script, {"--mode", mode});
        ASSERT_EQ(run.answers.size(), script.size());
        // Without the move in place, U would have nothing to take back and its case would fail for
        // the wrong reason.
        ASSERT_EQ(run.answers[first]["moveCount"], 1);
        for (std::size_t i = 0; i < std::size(KEYS); ++i) {
            // For the second key, T, this is 3 + 3 = 6: board at 6, switches at 7, the press at 8,
            // and the new board and switches at 9 and 10.
            const std::size_t before = first + 3 * i;
            const json& board = run.answers[before];
            const json& game = run.answers[before + 1]["record"];
            const json& key = run.answers[before + 2];
            const json& boardAfter = run.answers[before + 3];
            const json& gameAfter = run.answers[before + 4]["record"];
            // The key has to be known in both modes; what the mode decides is whether it is taken.
            ASSERT_TRUE(key["ok"].get<bool>()) << KEYS[i].key << ": " << key.dump();
            if (mode == "editor") {
                EXPECT_TRUE(key["taken"].get<bool>()) << KEYS[i].key;
                EXPECT_TRUE(KEYS[i].done(board, boardAfter, game, gameAfter)) << KEYS[i].key << " " << KEYS[i].effect;
            } else {
                EXPECT_FALSE(key["taken"].get<bool>()) << KEYS[i].key;
                // Whole answers are compared, so a change in a part of the board that no case
                // looks at is noticed too.
                EXPECT_EQ(boardAfter, board) << KEYS[i].key << " changed the board";
                EXPECT_EQ(gameAfter, game) << KEYS[i].key << " changed the switches";
            }
        }
    }
}

TEST(Driver, ABrokenConfigurationStopsTheProgramNamingFileFieldAndRule) {
    namespace fs = std::filesystem;
    const fs::path assets = fs::temp_directory_path() / ("huestack-assets-" + std::to_string(::getpid()));
    fs::remove_all(assets);
    // Works on a copy because the next step overwrites a file, and the source assets serve the
    // other tests.
    fs::copy(fs::path(HUESTACK_SOURCE_ASSETS) , assets, fs::copy_options::recursive);
    {
        // Replaces the whole file with one field whose value breaks its rule. The block closes the
        // stream, so the text is on disk before the program starts.
        std::ofstream(assets / "scene" / "board.json") << R"({"maxTubePosX":-1})";
    }
    // RunDriver does not fit here: it throws away the error stream and parses each output line as
    // JSON. This command joins both streams, so the message is found whichever one it is written
    // to.
    const std::string command = std::string("'") + HUESTACK_BINARY + "' --headless --frames 1 --assets '" + assets.string() +
                                "' --data-dir '" + (assets / "data").string() + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    const int status = ::pclose(pipe);
    fs::remove_all(assets);
    // A code other than 0 is enough; the texts below show that the stop came from the broken field
    // and not from something else.
    EXPECT_NE(WEXITSTATUS(status), 0);
    EXPECT_NE(output.find("board.json"), std::string::npos) << output;
    EXPECT_NE(output.find("maxTubePosX"), std::string::npos) << output;
}

TEST(Driver, ProgressWrittenOnPauseIsReadBackByTheNextRun) {
    const auto data = std::filesystem::temp_directory_path() / ("huestack-progress-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    // Pause is what writes the record. The prefs are read after it, so they show the store as the
    // pause left it.
    auto first = RunDriver({R"({"cmd":"set","type":"PlayerSecret","fields":{"level":4,"undoCount":2}})",
                            R"({"cmd":"pause"})", R"({"cmd":"prefs"})"},
                           {}, data.string());
    ASSERT_EQ(first.answers.size(), 3u);
    // Secure entries only: digested key names, no record text in the clear.
    const auto& prefs = first.answers[2]["prefs"];
    // The record must not appear under a readable name, while this other key is expected in plain
    // form.
    EXPECT_FALSE(prefs.contains("PlayerData"));
    EXPECT_TRUE(prefs.contains("ServiceFirstTime"));
    // "undoCount" is a field name of the record, so finding it in a stored text would mean that
    // the record was written as readable JSON. Numbers and truth values hold no text and are
    // skipped.
    for (auto it = prefs.begin(); it != prefs.end(); ++it) {
        if (it.value().is_string()) {
            EXPECT_EQ(it.value().get<std::string>().find("undoCount"), std::string::npos);
        }
    }

    // A new process on the same folder, so the values can come only from what the first run wrote.
    auto second = RunDriver({R"({"cmd":"record","type":"PlayerSecret"})"}, {}, data.string());
    std::filesystem::remove_all(data);
    ASSERT_EQ(second.answers.size(), 1u);
    EXPECT_EQ(second.answers[0]["record"]["level"], 4);
    EXPECT_EQ(second.answers[0]["record"]["undoCount"], 2);
}

TEST(Driver, AFirstRunReportsItsAbTestGroupsAndALaterRunDoesNot) {
    const auto data = std::filesystem::temp_directory_path() / ("huestack-abtest-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    // The pause at the end lets the first run write its state, so the second one starts as a
    // returning player.
    const std::vector<std::string> script = {R"({"cmd":"frames","n":3})", R"({"cmd":"events"})", R"({"cmd":"pause"})"};
    auto first = RunDriver(script, {}, data.string());
    auto second = RunDriver(script, {}, data.string());
    std::filesystem::remove_all(data);
    ASSERT_EQ(first.answers.size(), 3u);
    ASSERT_EQ(second.answers.size(), 3u);
    // Keeps the events whose name begins with "AB_". Asking rfind for position 0 allows a match at
    // the very start and nowhere else.
    auto abEvents = [](const json& answer) {
        json out = json::array();
        for (const auto& e : answer["events"])
            if (e["name"].get<std::string>().rfind("AB_", 0) == 0) out.push_back(e);
        return out;
    };
    const json events = abEvents(first.answers[1]);
    // Without this the loop below would pass on an empty list, having checked nothing.
    ASSERT_FALSE(events.empty());
    for (const auto& e : events) {
        EXPECT_TRUE(e["params"].contains("version")) << e.dump();
        for (const char* p : {"count", "Dx", "Dy"}) {
            EXPECT_TRUE(e["params"].contains(p)) << e.dump();
        }
    }
    // Other events may well come up in the second run, so only the filtered list has to be empty.
    EXPECT_TRUE(abEvents(second.answers[1]).empty()) << second.answers[1].dump();
}

TEST(Driver, StoreWritesThroughTheHubsStoresAndRawSeedsTheStoredText) {
    auto run = RunDriver({
        R"({"cmd":"store","key":"QA.Plain","value":7})",
        R"({"cmd":"store","secure":true,"key":"QA.Secret","value":"abc"})",
        R"({"cmd":"prefs"})",
        R"({"cmd":"store","secure":true,"raw":true,"key":"QA.Secret","value":"not-ours"})",
        R"({"cmd":"prefs"})",
        R"({"cmd":"store","key":"QA.Plain"})",
        R"({"cmd":"store","raw":true,"key":"QA.Plain","value":3})",
    });
    ASSERT_EQ(run.answers.size(), 7u);
    // Answers 0, 1 and 3 are the writes that must succeed: one plain, one secure, and one raw over
    // the secure entry.
    for (int i : {0, 1, 3}) EXPECT_TRUE(run.answers[i]["ok"].get<bool>()) << run.answers[i].dump();
    const json& prefs = run.answers[2]["prefs"];
    EXPECT_EQ(prefs["QA.Plain"], 7);
    EXPECT_FALSE(prefs.contains("QA.Secret"));
    // Goes through all entries because the secure write is stored under another name: the value
    // must not be readable under any of them.
    for (auto it = prefs.begin(); it != prefs.end(); ++it) EXPECT_NE(it.value(), "abc") << it.key();

    // The raw write reports the name it used. Finding that name in the prefs read before it shows
    // that the secure write had already created the same entry, and the next check shows that its
    // text was replaced.
    const std::string storedKey = run.answers[3]["storedKey"];
    ASSERT_TRUE(prefs.contains(storedKey)) << "the raw write lands where the secure write did";
    EXPECT_EQ(run.answers[4]["prefs"][storedKey], "not-ours");
    // A store command without a value is refused, and so is the last one, which asks for a raw
    // write without the secure store.
    EXPECT_FALSE(run.answers[5]["ok"].get<bool>());
    EXPECT_FALSE(run.answers[6]["ok"].get<bool>());
}

TEST(Driver, AdCommandReportsTheAdOnScreenAndRefusesUnknownActions) {
    auto run = RunDriver({R"({"cmd":"ad"})", R"({"cmd":"ad","action":"watch"})", R"({"cmd":"ad","action":"dance"})"});
    ASSERT_EQ(run.answers.size(), 3u);
    EXPECT_EQ(run.answers[0]["onScreen"], "none");
    // "watch" is a known action with nothing to act on, so it answers with "taken" false. "dance"
    // is no action at all and is refused as an error.
    EXPECT_FALSE(run.answers[1]["taken"].get<bool>()) << "nothing on screen to watch";
    EXPECT_FALSE(run.answers[2]["ok"].get<bool>());
}
