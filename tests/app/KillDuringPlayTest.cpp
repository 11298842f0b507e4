// Kills at random moments of play: whatever change of the progress record the driver had
// answered (a win, a skip, a spent undo, a reward) is still there at the next start.
//
// Each round starts two copies of the game on identical copies of one data folder: a twin, which
// is asked first and tells the test what every command leads to, and the game, which gets the
// same commands, one at a time, and is killed (SIGKILL) at a random moment. At the next round's
// start the game's stored record must be the one after its last answered command, or the one
// after the command it was running when it was killed; nothing older.
//
// HUESTACK_KILL_ROUNDS sets the number of kills (ctest -C long -L long runs a long series).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "DriverProcess.h"

namespace {

using nlohmann::json;
using testsupport::GameProcess;
using testsupport::ScratchFolder;

const std::string NEXT = "GameOverUI/buttonNext";
const std::string REPLAY = "GamePlayUI/TopButtons/buttonReplay";
const std::string SKIP = "GamePlayUI/TopButtons/buttonShowAdSkipLevel";
const std::string UNDO = "GamePlayUI/BottomButtons/buttonUndo";
const std::string ADD_TUBE = "GamePlayUI/BottomButtons/buttonShowAdAddTube";
const std::string REMOVE_COLOUR = "GamePlayUI/BottomButtons/buttonShowAdRemoveBall";

constexpr int DEFAULT_KILLS = 100;
constexpr int CHAINS = 3;                 // independent data folders played side by side
// A kill lands after a random number of the round's commands past its opening, a random moment
// after the last one was sent: inside it, or just after its answer. Counted in commands, not in
// time from the round's start, so a loaded machine plays as far as an idle one.
constexpr int MOST_COMMANDS_BEFORE_THE_KILL = 80;
constexpr int LONGEST_KILL_DELAY_MS = 40;
constexpr int ANSWER_TIMEOUT_MS = 60000;  // a twin's answer: anything longer is a hang

// What a kill must not take back: the fields only the game's own saves write.
json Progress(const json& record) {
    return {{"level", record.at("level")},
            {"undoCount", record.at("undoCount")},
            {"currentLevelAddOneTube", record.at("currentLevelAddOneTube")},
            {"currentLevelRemoveOneTypeBall", record.at("currentLevelRemoveOneTypeBall")}};
}

// Which save a change between two answered records was (for the tally that shows each was met);
// `skipping`: the last button pressed was the skip.
std::string KindOf(const json& before, const json& after, bool skipping) {
    if (after["level"] != before["level"]) return skipping ? "level skipped" : "level won";
    if (after["undoCount"].get<int>() < before["undoCount"].get<int>()) return "undo spent";
    if (after["undoCount"].get<int>() > before["undoCount"].get<int>()) return "undo refilled";
    if (after["currentLevelAddOneTube"] != before["currentLevelAddOneTube"]) return "extra tube";
    if (after["currentLevelRemoveOneTypeBall"] != before["currentLevelRemoveOneTypeBall"]) return "colour removed";
    return "";
}

int Kills() {
    const char* text = std::getenv("HUESTACK_KILL_ROUNDS");
    const int kills = text ? std::atoi(text) : 0;
    return kills > 0 ? kills : DEFAULT_KILLS;
}

struct Tally {
    std::mutex lock;
    int kills = 0;
    int killedMidCommand = 0;  // the kill landed before the command in flight was answered
    int keptUnanswered = 0;    // ... and its change was stored all the same
    std::map<std::string, int> saves;
    std::vector<std::string> faults;

    void Fault(const std::string& text) {
        std::lock_guard<std::mutex> hold(lock);
        faults.push_back(text);
    }
};

json Command(const std::string& cmd, json fields = json::object()) {
    fields["cmd"] = cmd;
    return fields;
}

// One chain of rounds on one data folder.
class Chain {
public:
    Chain(int index, int rounds, Tally& tally) : m_Index(index), m_Rounds(rounds), m_Tally(tally), m_Random(1234u + index) {}

    void Run() {
        for (int round = 0; round <= m_Rounds; ++round)
            if (!Round(round, round < m_Rounds)) return;
    }

private:
    std::string Where(int round) const { return "chain " + std::to_string(m_Index) + ", round " + std::to_string(round); }

    // Checks what the last kill left, then (unless `play` is false) plays until the next kill.
    bool Round(int round, bool play) {
        const ScratchFolder twinData;
        std::filesystem::copy(m_Data.Path(), twinData.Path(),
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        const std::string seed = std::to_string(round + 1);
        GameProcess twin({"--headless", "--data-dir", twinData.Path(), "--seed", seed});
        GameProcess game({"--headless", "--data-dir", m_Data.Path(), "--seed", seed});

        const json look = Command("record", {{"type", "PlayerSecret"}});
        const auto twinStart = Ask(twin, look, round);
        const auto gameStart = Ask(game, look, round);
        if (!twinStart || !gameStart) return false;
        const json restored = Progress(gameStart->at("record"));
        if (round > 0) {
            if (std::find(m_Allowed.begin(), m_Allowed.end(), restored) == m_Allowed.end()) {
                std::string allowed;
                for (const auto& a : m_Allowed) allowed += " " + a.dump();
                m_Tally.Fault(Where(round) + ": after the kill the record is " + restored.dump() +
                              "; answered before the kill:" + allowed);
                return false;
            }
            if (m_Allowed.size() == 2 && restored == m_Allowed[1] && restored != m_Allowed[0]) {
                std::lock_guard<std::mutex> hold(m_Tally.lock);
                ++m_Tally.keptUnanswered;
            }
        }
        if (!play) return true;

        m_Last = twinStart->at("record");
        m_Allowed = {Progress(m_Last)};
        m_Plan.clear();
        std::vector<json> queue = Opening();
        std::uniform_int_distribution<int> commandsBefore(0, MOST_COMMANDS_BEFORE_THE_KILL);
        std::uniform_int_distribution<int> killDelay(0, LONGEST_KILL_DELAY_MS);
        const int lastStep = static_cast<int>(queue.size()) + commandsBefore(m_Random);
        for (int step = 0; step < 2000; ++step) {
            if (queue.empty() && !Choose(twin, round, queue)) return false;
            const json command = queue.front();
            queue.erase(queue.begin());

            const auto expected = Ask(twin, command, round);
            const auto after = Ask(twin, look, round);
            if (!expected || !after) return false;
            const json& record = after->at("record");
            const json progress = Progress(record);
            if (command["cmd"] == "tap") m_Skipping = command["path"] == SKIP;
            const std::string kind = KindOf(m_Last, record, m_Skipping);
            m_Last = record;
            m_Allowed.push_back(progress);  // the command is in flight: its outcome may be stored

            if (!game.Send(command.dump())) break;
            const bool last = step >= lastStep;
            const auto answer = game.Answer(last ? killDelay(m_Random) : ANSWER_TIMEOUT_MS);
            if (!answer && !last) {
                m_Tally.Fault(Where(round) + ": the game did not answer " + command.dump());
                return false;
            }
            if (!answer) {
                std::lock_guard<std::mutex> hold(m_Tally.lock);
                ++m_Tally.killedMidCommand;
                break;
            }
            if (*answer != *expected) {
                m_Tally.Fault(Where(round) + ": the game and its twin answer " + command.dump() + " differently: " +
                              answer->dump() + " / " + expected->dump());
                return false;
            }
            m_Allowed = {progress};
            if (!kind.empty()) {
                std::lock_guard<std::mutex> hold(m_Tally.lock);
                ++m_Tally.saves[kind];
            }
            if (last) break;
        }
        game.Signal(SIGKILL);
        game.Wait();
        std::lock_guard<std::mutex> hold(m_Tally.lock);
        ++m_Tally.kills;
        return true;
    }

    std::optional<json> Ask(GameProcess& process, const json& command, int round) {
        if (!process.Send(command.dump())) {
            m_Tally.Fault(Where(round) + ": the game stopped reading at " + command.dump());
            return std::nullopt;
        }
        auto answer = process.Answer(ANSWER_TIMEOUT_MS);
        if (!answer) m_Tally.Fault(Where(round) + ": no answer to " + command.dump());
        return answer;
    }

    // The round's start: the ads have loaded, a random choice of booster buttons is in force.
    std::vector<json> Opening() {
        static const json SWITCHES[] = {
            {{"isHaveRewardAdPlusOneTube", true}, {"isHaveRewardAdRemoveOneTypeBall", false}},
            {{"isHaveRewardAdPlusOneTube", true}, {"isHaveRewardAdRemoveOneTypeBall", true}},
            {{"isHaveRewardAdPlusOneTube", false}, {"isHaveRewardAdRemoveOneTypeBall", false}},  // the skip
        };
        std::uniform_int_distribution<int> pick(0, 2);
        return {Command("wait", {{"seconds", 3.0}}),
                Command("set", {{"type", "Game"}, {"fields", SWITCHES[pick(m_Random)]}}),
                Command("tap", {{"path", REPLAY}}),  // the level starts again with those buttons
                Command("wait", {{"seconds", 2.5}}), Command("ad", {{"action", "close"}})};
    }

    // The next few commands, chosen from the twin's board: mostly the way to win, now and then a
    // wrong tap, an undo, a booster or a skip (each with its rewarded ad watched).
    bool Choose(GameProcess& twin, int round, std::vector<json>& queue) {
        const auto board = Ask(twin, Command("board"), round);
        if (!board) return false;
        if (board->value("won", false)) {
            queue = {Command("tap", {{"path", NEXT}}), Command("wait", {{"seconds", 2.5}}),
                     Command("ad", {{"action", "close"}})};
            m_Plan.clear();
            return true;
        }
        if (!board->at("lifted").is_null()) {
            queue = {Command("tap_tube", {{"index", board->at("lifted")}})};  // puts the ball back
            m_Plan.clear();
            return true;
        }
        const auto rewarded = [](const std::string& button) {
            return std::vector<json>{Command("tap", {{"path", button}}), Command("ad", {{"action", "watch"}}),
                                     Command("frames", {{"n", 1}})};
        };
        std::uniform_int_distribution<int> pick(0, 15);
        const int choice = pick(m_Random);
        if (choice < 9) {
            if (m_Plan.empty()) {
                const auto solved = Ask(twin, Command("solve", {{"fewest", false}, {"seconds", 2}}), round);
                if (!solved) return false;
                if (solved->value("solvable", json()) == true)
                    for (const auto& move : solved->at("moves")) m_Plan.emplace_back(move[0], move[1]);
            }
            if (!m_Plan.empty()) {
                const auto [from, to] = m_Plan.front();
                m_Plan.erase(m_Plan.begin());
                queue = {Command("tap_tube", {{"index", from}}), Command("tap_tube", {{"index", to}})};
                return true;
            }
            queue = rewarded(SKIP);  // no way to win from here
            return true;
        }
        m_Plan.clear();
        const int tubes = board->at("numberTube");
        std::uniform_int_distribution<int> tube(0, std::max(0, tubes - 1));
        switch (choice) {
            case 9:
                queue = {Command("tap_tube", {{"index", tube(m_Random)}}), Command("tap_tube", {{"index", tube(m_Random)}})};
                break;
            case 10:
            case 11: queue = rewarded(UNDO); break;  // spends an undo, or refills them when none is left
            case 12: queue = rewarded(ADD_TUBE); break;
            case 13: queue = rewarded(REMOVE_COLOUR); break;
            case 14: queue = rewarded(SKIP); break;
            default: queue = {Command("frames", {{"n", 30}})}; break;
        }
        return true;
    }

    int m_Index;
    int m_Rounds;
    Tally& m_Tally;
    std::mt19937 m_Random;
    ScratchFolder m_Data;
    json m_Last;                         // the twin's record after the last command
    bool m_Skipping = false;             // the last button pressed was the skip
    std::vector<json> m_Allowed;         // what the game may have stored when it is killed
    std::vector<std::pair<int, int>> m_Plan;  // the solver's moves still to play
};

}  // namespace

TEST(KillDuringPlay, NoKillTakesBackAChangeTheDriverHadAnswered) {
    const int kills = Kills();
    Tally tally;
    std::vector<std::thread> threads;
    std::vector<std::unique_ptr<Chain>> chains;
    for (int i = 0; i < CHAINS; ++i) {
        const int rounds = kills / CHAINS + (i < kills % CHAINS ? 1 : 0);
        chains.push_back(std::make_unique<Chain>(i, rounds, tally));
    }
    for (auto& chain : chains) threads.emplace_back([&chain] { chain->Run(); });
    for (auto& thread : threads) thread.join();

    for (const auto& fault : tally.faults) ADD_FAILURE() << fault;
    EXPECT_EQ(tally.kills, kills);
    // The kills met every kind of save, and some landed inside a command.
    for (const char* kind : {"level won", "level skipped", "undo spent", "undo refilled", "extra tube", "colour removed"})
        EXPECT_GT(tally.saves[kind], 0) << kind;
    EXPECT_GT(tally.killedMidCommand, 0);
    std::string saves;
    for (const auto& [kind, count] : tally.saves) saves += " " + kind + " " + std::to_string(count) + ";";
    RecordProperty("saves", saves);
    std::cout << tally.kills << " kills, " << tally.killedMidCommand << " inside a command (" << tally.keptUnanswered
              << " of them with the change stored before its answer); answered saves:" << saves << "\n";
}
