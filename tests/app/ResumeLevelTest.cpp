// The level in progress on the real binary (GameExtras.resumeLevel, on in the shipped assets): a
// run that quits or is killed mid-level comes back to its board with its undo history; a replay's
// deal is what the next run finds; a stored board that does not fit is dropped with one log
// line and the level is dealt as without it.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DriverProcess.h"

namespace {

using nlohmann::json;
using testsupport::GameProcess;
using testsupport::RunDriver;
using testsupport::ScratchFolder;

const std::string UNDO = "GamePlayUI/BottomButtons/buttonUndo";
const std::string REPLAY = "GamePlayUI/TopButtons/buttonReplay";
const std::string NEXT = "GameOverUI/buttonNext";

// One live run of the game on a data folder, asked one command at a time.
class Game {
public:
    explicit Game(const std::string& data, std::vector<std::string> options = {}) : m_Game(Args(data, std::move(options))) {}

    json Ask(json command) {
        const std::string line = command.dump();
        EXPECT_TRUE(m_Game.Send(line)) << line;
        auto answer = m_Game.Answer(60000);
        EXPECT_TRUE(answer.has_value()) << "no answer to " << line;
        return answer.value_or(json::object());
    }
    json Board() { return Ask({{"cmd", "board"}}); }
    json Record() { return Ask({{"cmd", "record"}, {"type", "PlayerSecret"}})["record"]; }
    void Move(int from, int to) {
        Ask({{"cmd", "tap_tube"}, {"index", from}});
        Ask({{"cmd", "tap_tube"}, {"index", to}});
    }
    void Tap(const std::string& path) { Ask({{"cmd", "tap"}, {"path", path}}); }
    // The first moves of a way to win the board as it stands.
    std::vector<std::pair<int, int>> Solution() {
        std::vector<std::pair<int, int>> moves;
        const json answer = Ask({{"cmd", "solve"}, {"fewest", false}});
        for (const auto& m : answer["moves"]) moves.emplace_back(m[0], m[1]);
        return moves;
    }
    // The warnings and errors about the kept board since the run began.
    std::vector<std::string> KeptBoardLines() {
        std::vector<std::string> lines;
        const json answer = Ask({{"cmd", "log"}});
        for (const auto& line : answer["lines"])
            if (line["text"].get<std::string>().find("level in progress") != std::string::npos) lines.push_back(line["text"]);
        return lines;
    }
    void Quit() {
        Ask({{"cmd", "quit"}});
        m_Game.Wait();
    }
    void Kill() {
        m_Game.Signal(SIGKILL);
        m_Game.Wait();
    }

private:
    static std::vector<std::string> Args(const std::string& data, std::vector<std::string> options) {
        std::vector<std::string> args = {"--headless", "--data-dir", data};
        args.insert(args.end(), options.begin(), options.end());
        return args;
    }
    GameProcess m_Game;
};

// A data folder whose player is on level 5, the second dealt level, with nothing kept yet.
void OnLevel5(const std::string& data, const std::vector<std::string>& options = {}) {
    Game run(data, options);
    run.Ask({{"cmd", "set"}, {"type", "PlayerSecret"}, {"fields", {{"level", 4}}}});
    run.Quit();
}

}  // namespace

TEST(ResumeLevel, AQuitOrAKillMidLevelComesBackToTheSameBoardAndUndoWorksBackThroughItsMoves) {
    for (const bool kill : {false, true}) {
        SCOPED_TRACE(kill ? "killed (SIGKILL) after a move was answered" : "quit");
        ScratchFolder data;
        OnLevel5(data.Path());
        json dealt, played;
        int undos = 0;
        {
            Game run(data.Path());
            dealt = run.Board();
            EXPECT_EQ(dealt["level"], 5);
            const auto moves = run.Solution();
            ASSERT_GE(moves.size(), 3u);
            run.Move(moves[0].first, moves[0].second);
            run.Move(moves[1].first, moves[1].second);
            played = run.Board();
            undos = run.Record()["undoCount"];
            run.Move(moves[2].first, moves[2].second);
            run.Tap(UNDO);  // the third move taken back: what is kept is the board after two
            run.Ask({{"cmd", "frames"}, {"n", 30}});
            if (kill) {
                run.Move(moves[2].first, moves[2].second);  // again, and killed once it is answered
                played = run.Board();
                run.Kill();
            } else {
                EXPECT_EQ(run.Board()["tubes"], played["tubes"]);
                run.Quit();
            }
        }
        Game next(data.Path());
        const json back = next.Board();
        EXPECT_TRUE(back.at("restored"));
        EXPECT_EQ(back["level"], 5);
        EXPECT_EQ(back["tubes"], played["tubes"]);
        EXPECT_EQ(back["bonusShown"], played["bonusShown"]);
        EXPECT_EQ(back["moveCount"], played["moveCount"]);
        EXPECT_EQ(next.Record()["undoCount"], undos - 1) << "the undo spent before the quit stays spent";
        for (int i = 0; i < played["moveCount"].get<int>(); ++i) next.Tap(UNDO);
        next.Ask({{"cmd", "frames"}, {"n", 30}});
        const json start = next.Board();
        EXPECT_EQ(start["tubes"], dealt["tubes"]) << "undo works back to the deal";
        EXPECT_EQ(start["moveCount"], 0);
        EXPECT_TRUE(next.KeptBoardLines().empty());
        next.Quit();
    }
}

TEST(ResumeLevel, AReplayedDealIsKeptAndAWonLevelForgetsItsBoard) {
    ScratchFolder data;
    OnLevel5(data.Path());
    json replayed;
    {
        Game run(data.Path());
        const auto moves = run.Solution();
        run.Move(moves[0].first, moves[0].second);
        run.Tap(REPLAY);
        run.Ask({{"cmd", "wait"}, {"seconds", 3}});
        run.Ask({{"cmd", "ad"}, {"action", "close"}});
        replayed = run.Board();
        EXPECT_FALSE(replayed.at("restored")) << "a replay deals anew";
        EXPECT_EQ(replayed["moveCount"], 0);
        run.Quit();
    }
    {
        Game run(data.Path());
        const json back = run.Board();
        EXPECT_TRUE(back.at("restored"));
        EXPECT_EQ(back["tubes"], replayed["tubes"]);
        EXPECT_EQ(back["moveCount"], 0);
        for (const auto& [from, to] : run.Solution()) run.Move(from, to);
        EXPECT_TRUE(run.Board()["won"]);
        run.Quit();  // at the win screen
    }
    Game after(data.Path());
    const json next = after.Board();
    EXPECT_EQ(next["level"], 6);
    EXPECT_FALSE(next.at("restored"));
    EXPECT_EQ(next["moveCount"], 0);
    EXPECT_TRUE(after.KeptBoardLines().empty()) << "a forgotten board is not a dropped one";
    after.Quit();
}

TEST(ResumeLevel, AStoredBoardThatDoesNotFitIsDroppedWithOneLogLineAndTheLevelIsDealtAsWithoutIt) {
    // Three colours on five tubes; "moves" as each case gives them. Level index 4 is level 5.
    const auto board = [](int level, const std::string& tubes, const std::string& moves) {
        return R"({"level":)" + std::to_string(level) + R"(,"board":{"numberTube":5,"ballToRemove":0,"tubeData":[)" +
               tubes + R"(]},"bonusShown":false,"bonusBalls":[],"colourRemoved":false,"moves":[)" + moves + "]}";
    };
    const std::string TUBES = R"({"balls":[1,0,2]},{"balls":[0,2,0,1]},{"balls":[1,1,2]},{"balls":[0,2]},{"balls":[]})";
    // The 0 on tube 4 came from tube 3, onto the empty tube: taken back, tube 3 is [0,2] again.
    const std::string LEGAL = "3,4";
    struct Case {
        const char* name;
        std::string text;
        bool raw;  // written as it stands under the store's key, not through the secure store
        const char* reason;  // in the one log line; none: the board is restored
    };
    const std::vector<Case> cases = {
        {"a board that fits", board(4, TUBES, ""), false, nullptr},
        {"a board and a move it can take back", board(4, R"({"balls":[1,0,2]},{"balls":[0,2,0,1]},{"balls":[1,1,2]},{"balls":[2]},{"balls":[0]})", LEGAL), false, nullptr},
        {"a damaged entry", "bm90IGEgc2VjdXJlIGVudHJ5", true, "fails the store's check"},
        {"a text that is not a board", "[1,2", false, "does not read as a board"},
        {"another level's board", board(6, TUBES, ""), false, "a board of level 7"},
        {"a colour of three balls", board(4, R"({"balls":[1,0,2]},{"balls":[0,2,0,1]},{"balls":[1,1]},{"balls":[0,2]},{"balls":[]})", ""), false, "colour 2 has 3 balls"},
        {"a move the colour rule refuses", board(4, TUBES, "0,3"), false, "not a legal move"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's folder and a twin with nothing kept: a dropped board deals as the twin does.
        ScratchFolder data, twin;
        for (const std::string* folder : {&data.Path(), &twin.Path()}) {
            OnLevel5(*folder);
            Game seed(*folder);
            json store = {{"cmd", "store"}, {"key", "LevelInProgress"}, {"secure", true},
                          {"value", folder == &data.Path() ? c.text : ""}};
            if (c.raw && folder == &data.Path()) store["raw"] = true;
            EXPECT_TRUE(seed.Ask(store)["ok"]);
            seed.Quit();  // a quit leaves the kept board as it is
        }
        Game run(data.Path());
        const json got = run.Board();
        const std::vector<std::string> lines = run.KeptBoardLines();
        if (!c.reason) {
            EXPECT_TRUE(got.at("restored"));
            EXPECT_EQ(got["tubes"][3], json::parse(c.text)["board"]["tubeData"][3]["balls"]);
            EXPECT_EQ(got["moveCount"], json::parse(c.text)["moves"].size() / 2);
            EXPECT_TRUE(lines.empty());
            run.Quit();
            continue;
        }
        Game without(twin.Path());
        const json dealt = without.Board();
        EXPECT_FALSE(got.at("restored"));
        EXPECT_EQ(got["tubes"], dealt["tubes"]);
        EXPECT_EQ(got["moveCount"], 0);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
        EXPECT_TRUE(without.KeptBoardLines().empty());
        without.Quit();
        run.Quit();
    }
}

TEST(ResumeLevel, WithTheSwitchOffAQuitMidLevelDealsTheLevelAgain) {
    testsupport::TempFolder assets("huestack-assets");
    std::filesystem::copy(std::filesystem::path(HUESTACK_SOURCE_ASSETS), assets.Path(), std::filesystem::copy_options::recursive);
    {
        const auto file = assets.Path() / "config" / "game_extras.json";
        json extras = json::parse(std::ifstream(file));
        extras["resumeLevel"] = false;
        std::ofstream(file) << extras.dump();
    }
    const std::vector<std::string> options = {"--assets", assets.Path().string()};
    ScratchFolder data;
    OnLevel5(data.Path(), options);
    json dealt;
    {
        Game run(data.Path(), options);
        dealt = run.Board();
        const auto moves = run.Solution();
        run.Move(moves[0].first, moves[0].second);
        run.Quit();
    }
    Game next(data.Path(), options);
    const json back = next.Board();
    EXPECT_FALSE(back.at("restored"));
    EXPECT_EQ(back["moveCount"], 0);
    EXPECT_EQ(back["tubes"], dealt["tubes"]) << "the run's first deal, as every run's";
    next.Quit();
}
