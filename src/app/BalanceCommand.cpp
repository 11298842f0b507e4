/*
 * Deals levels under the chosen difficulty tables, measures each distinct deal once with the
 * solver and random playouts, and writes a CSV row per dealt board. Parse turns the arguments into
 * Options; RunBalanceCommand then loads the configuration, makes the output folder and either
 * deals or hands over to Merge. Rows point at shared deals by index, so worker threads can measure
 * in any order while the rows keep theirs. A shard run ends with balance.csv and shard.json. Merge
 * checks those descriptions, joins the rows and, like an unsharded run, goes on to the pacing
 * simulation and the plots.
 */
#include "app/BalanceCommand.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cctype>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <ostream>
#include <random>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "board/generator/LevelGenerator.h"
#include "board/generator/RandomSeeds.h"
#include "board/rules/BoardRules.h"
#include "board/solver/BoardSolver.h"
#include "game/config/ConfigChecks.h"
#include "game/config/GameConfigLoader.h"
#include "platform/json/ConfigJson.h"
#include "game/records/DifficultyConfig.h"
#include "game/records/InterDelayConfig.h"
#include "platform/scene/Log.h"
#include "platform/text/NumberText.h"

// POSIX leaves this declaration to the program. Python passes it on so that the child runs with
// this process's environment.
extern char** environ;

namespace app {

namespace {

// Exit status for wrong arguments or bad input; 1 is kept for files that cannot be written and for
// a plotting script that fails.
constexpr int USAGE_ERROR = 2;
// Also the resolution of the dead-end share: with 100 playouts it moves in steps of 0.01.
constexpr int PLAYOUTS = 100;
constexpr int PLAYOUT_MOVES = 1000;  // a playout that neither wins nor sticks by then counts as no dead end
constexpr double PLAYER_MOVES_PER_FEWEST = 1.5;
constexpr const char* USAGE =
    "usage: huestack balance [--levels A..B] [--deals K] [--tables all|v0,v2,...] [--seconds-per-move S]\n"
    "                        [--seconds-per-deal S | --nodes-per-deal N] [--shard K/N] [--jobs N]\n"
    "                        [--assets DIR] [--pacing NAME=FILE]... [--no-plots] --out DIR\n"
    "       huestack balance --merge DIR... [--seconds-per-move S] [--assets DIR] [--pacing NAME=FILE]...\n"
    "                        [--no-plots] --out DIR\n";
// A shard's searches stop at a count of states when no count is given: a time cap would make the
// shards' answers depend on the machines they ran on.
constexpr long DEFAULT_SHARD_NODES = 2000000;

// A file the run could not make or write: named with the reason, exit 1 (the arguments were fine).
int FileError(std::ostream& err, const std::string& what) {
    err << "huestack balance: " << what << "\n";
    return 1;
}

int Help(std::ostream& out) {
    out << USAGE
        << "  deals every level K times (20) for each difficulty table, solves each deal, simulates a player's\n"
           "  interstitials under each pacing table and writes CSV files and their plots to DIR (docs/balancing.md)\n";
    return 0;
}

// For arguments the user can correct: the reason comes first, then the usage, both on the error
// stream.
int Refuse(std::ostream& err, const std::string& why) {
    err << "huestack balance: " << why << "\n" << USAGE;
    return USAGE_ERROR;
}

// Input that is not what it should be, where the usage would not help.
int Fail(std::ostream& err, const std::string& why) {
    err << "huestack balance: " << why << "\n";
    return USAGE_ERROR;
}

// The whole text has to be the number: from_chars skips no blanks and takes no plus sign, and the
// ptr check turns away trailing characters, so "12x" and "" give nullopt. A minus sign does parse,
// which is why callers check the lower bound themselves.
std::optional<long> ParseWhole(const std::string& text) {
    long value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

// Infinities and NaN are turned away here, so callers need to check nothing but their own range.
std::optional<double> ParseNumber(const std::string& text) {
    const std::optional<double> value = Platform::Text::ParseDouble(text);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

// The member initialisers are the command's defaults. Two zeros mean "not given": jobs is filled
// in at the end of Parse, and nodesPerDeal gets a default there when the run is a shard.
struct Options {
    int firstLevel = 1, lastLevel = 300;
    int deals = 20;
    std::vector<int> tables;  // difficulty versions
    double secondsPerMove = 2.0;
    double secondsPerDeal = 10.0;
    int jobs = 0;
    std::filesystem::path assets;
    std::filesystem::path out;
    bool plots = true;
    std::vector<std::pair<std::string, std::filesystem::path>> pacings;  // candidate tables to simulate too
    std::size_t nodesPerDeal = 0;              // 0: each search is capped by time instead
    std::optional<std::pair<int, int>> shard;  // K of N, K from 0
    std::vector<std::filesystem::path> merge;  // shards' output folders to join
};

// Returns nullopt with the reason in why at the first problem. Single options are checked as they
// are read; rules between options wait until all have been seen, so their order on the command
// line does not matter.
std::optional<Options> Parse(const std::vector<std::string>& args, std::string& why) {
    Options o;
    std::string tables = "all";
    // The option names as typed. Options alone cannot tell a default from the same value given by
    // hand, and the conflict checks below need that difference.
    std::vector<std::string> given;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        given.push_back(a);
        if (a == "--no-plots") {
            o.plots = false;
            continue;
        }
        // Takes every following argument up to the next one that starts with "--", so it has to be
        // handled before the general rule of one value per option.
        if (a == "--merge") {
            while (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) o.merge.emplace_back(args[++i]);
            if (o.merge.empty()) {
                why = "--merge needs the output folders of the shards";
                return std::nullopt;
            }
            continue;
        }
        // Everything from here on takes a value, so a last argument without one is either an
        // option cut short or a stray word.
        if (i + 1 >= args.size()) {
            why = a.rfind("--", 0) == 0 ? a + " needs a value" : "unknown argument " + a;
            return std::nullopt;
        }
        const std::string& v = args[++i];
        if (a == "--levels") {
            // Without ".." both halves become nullopt and fail the check below. "5..20" splits
            // into "5" and "20", as the second part starts two characters after the dots.
            const auto dots = v.find("..");
            const auto first = dots == std::string::npos ? std::nullopt : ParseWhole(v.substr(0, dots));
            const auto last = dots == std::string::npos ? std::nullopt : ParseWhole(v.substr(dots + 2));
            if (!first || !last || *first < 1 || *last < *first || *last > 100000) {
                why = "--levels is A..B, whole numbers with 1 <= A <= B <= 100000";
                return std::nullopt;
            }
            o.firstLevel = static_cast<int>(*first);
            o.lastLevel = static_cast<int>(*last);
        } else if (a == "--deals") {
            const auto k = ParseWhole(v);
            if (!k || *k < 1 || *k > 10000) {
                why = "--deals is a whole number from 1 to 10000";
                return std::nullopt;
            }
            o.deals = static_cast<int>(*k);
        } else if (a == "--tables") {
            tables = v;
        } else if (a == "--seconds-per-move" || a == "--seconds-per-deal") {
            const auto s = ParseNumber(v);
            if (!s || !(*s > 0) || *s > 3600) {
                why = a + " is a number above 0, at most 3600";
                return std::nullopt;
            }
            (a == "--seconds-per-move" ? o.secondsPerMove : o.secondsPerDeal) = *s;
        } else if (a == "--nodes-per-deal") {
            const auto n = ParseWhole(v);
            if (!n || *n < 1 || *n > 1000000000) {
                why = "--nodes-per-deal is a whole number from 1 to 1000000000";
                return std::nullopt;
            }
            o.nodesPerDeal = static_cast<std::size_t>(*n);
        } else if (a == "--shard") {
            // K counts from 0 and stays below N, so a run in three shards is 0/3, 1/3 and 2/3; 3/3
            // is refused.
            const auto slash = v.find('/');
            const auto k = slash == std::string::npos ? std::nullopt : ParseWhole(v.substr(0, slash));
            const auto n = slash == std::string::npos ? std::nullopt : ParseWhole(v.substr(slash + 1));
            if (!k || !n || *k < 0 || *n < 1 || *k >= *n || *n > 100000) {
                why = "--shard is K/N, whole numbers with 0 <= K < N <= 100000 (K counts from 0)";
                return std::nullopt;
            }
            o.shard = std::pair<int, int>{static_cast<int>(*k), static_cast<int>(*n)};
        } else if (a == "--jobs") {
            const auto n = ParseWhole(v);
            if (!n || *n < 1 || *n > 256) {
                why = "--jobs is a whole number from 1 to 256";
                return std::nullopt;
            }
            o.jobs = static_cast<int>(*n);
        } else if (a == "--pacing") {
            // Splits at the first '=', so the file's path may contain more of them. Without any,
            // name stays empty and plain is false, which ends the test below before eq is used in
            // arithmetic. The narrow set of characters lets the name go into the CSV files without
            // quoting.
            const auto eq = v.find('=');
            const std::string name = eq == std::string::npos ? "" : v.substr(0, eq);
            const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char ch) {
                return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-';
            });
            if (!plain || eq + 1 >= v.size()) {
                why = "--pacing is NAME=FILE: a name of letters, digits, _ or -, and a pacing table's JSON file";
                return std::nullopt;
            }
            o.pacings.emplace_back(name, v.substr(eq + 1));
        } else if (a == "--assets") {
            o.assets = v;
        } else if (a == "--out") {
            o.out = v;
        } else {
            why = "unknown argument " + a;
            return std::nullopt;
        }
    }
    if (o.out.empty()) {
        why = "--out DIR is needed";
        return std::nullopt;
    }
    auto gave = [&](const char* option) { return std::find(given.begin(), given.end(), option) != given.end(); };
    if (!o.merge.empty()) {
        // These settings describe the run that made the shards. Merge reads them from shard.json,
        // so a second value from the command line could contradict the rows being joined.
        for (const char* own : {"--levels", "--deals", "--tables", "--seconds-per-deal", "--nodes-per-deal", "--shard",
                                "--jobs"})
            if (gave(own)) {
                why = std::string("--merge takes ") + own + " from the shards' shard.json, not from the command line";
                return std::nullopt;
            }
    }
    if (gave("--seconds-per-deal") && gave("--nodes-per-deal")) {
        why = "--seconds-per-deal and --nodes-per-deal are two caps of one search: give one";
        return std::nullopt;
    }
    if (o.shard && gave("--seconds-per-deal")) {
        why = "--shard caps each search by --nodes-per-deal, not by time";
        return std::nullopt;
    }
    // Zero would mean a cap by time, so a shard without a count gets the default one here.
    if (o.shard && o.nodesPerDeal == 0) o.nodesPerDeal = DEFAULT_SHARD_NODES;
    if (tables == "all") {
        for (int t = 0; t < GameConfig::DIFFICULTY_VERSIONS; ++t) o.tables.push_back(t);
    } else {
        // "v0,V2,0" gives tables 0 and 2: the prefix is optional and a repeated table is kept
        // once, at its first place. An empty item between two commas fails to parse and is refused
        // by name.
        std::stringstream list(tables);
        std::string item;
        while (std::getline(list, item, ',')) {
            const std::string digits = !item.empty() && (item[0] == 'v' || item[0] == 'V') ? item.substr(1) : item;
            const auto t = ParseWhole(digits);
            if (!t || *t < 0 || *t >= GameConfig::DIFFICULTY_VERSIONS) {
                why = "--tables is all, or a comma-separated list of v0 .. v" +
                      std::to_string(GameConfig::DIFFICULTY_VERSIONS - 1) + " (\"" + item + "\" is not one)";
                return std::nullopt;
            }
            if (std::find(o.tables.begin(), o.tables.end(), *t) == o.tables.end()) o.tables.push_back(static_cast<int>(*t));
        }
        if (o.tables.empty()) {
            why = "--tables names no table";
            return std::nullopt;
        }
    }
    // Half the hardware threads, but at least one: 16 gives 8, while 1, or the 0 that
    // hardware_concurrency may return when it does not know, gives 1.
    if (o.jobs == 0) o.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency() / 2));
    return o;
}

// ---- one deal ----------------------------------------------------------------------------------

struct Measure {
    SolveStatus status = SolveStatus::Undecided;
    std::optional<int> fewest;
    double branching = 0.0;
    double deadEndShare = 0.0;
};

// Text that is equal for two boards when their tubes hold the same balls in the same order with
// the same shown flags. A shown tube with 1 and 2 followed by an empty one that is not shown gives
// "1,2,|h|". The comma keeps 1,2 apart from 12, and swapping two tubes gives another key.
std::string KeyOf(const BoardState& state) {
    std::string key;
    for (const TubeState& tube : state.tubes) {
        for (int ball : tube.balls) key += std::to_string(ball) + ",";
        key += tube.shown ? "|" : "h|";
    }
    return key;
}

// The playouts' seed comes from the deal itself, so a deal measures the same whichever rows,
// levels or shard it was first met in.
std::uint32_t PlayoutSeed(const std::string& key) {
    std::uint32_t hash = 2166136261u;  // FNV-1a
    // The cast to unsigned char keeps a negative char from being widened with its sign, and the
    // unsigned product wraps modulo 2^32, as the hash expects.
    for (const char ch : key) hash = (hash ^ static_cast<unsigned char>(ch)) * 16777619u;
    return hash;
}

// Works on its arguments and local state, which lets the worker threads call it side by side. It
// searches first, then runs the playouts, whatever the search's outcome.
Measure Measured(const BoardState& start, const SolveLimits& limits, std::uint32_t playoutSeed) {
    Measure m;
    SolveResult fewest = BoardSolver::SolveFewest(start, ColourRule::Match, limits);
    m.status = fewest.status;
    if (fewest.status == SolveStatus::Solved) {
        m.fewest = static_cast<int>(fewest.moves.size());
        BoardState s = start;
        double legal = 0.0;
        // Replays the shortest solution and counts the legal moves before each step. Counts of 4,
        // 3 and 2 over three moves give a branching of 9 / 3 = 3. The dereference relies on each
        // move being legal on the board reached so far, so s has to advance with every step.
        for (const MoveBallData& move : fewest.moves) {
            legal += static_cast<double>(BoardRules::LegalMoves(s, ColourRule::Match).size());
            s = *BoardRules::Apply(s, move);
        }
        // A board that is won from the start has a solution of no moves; its branching is set to 0
        // instead of dividing by zero.
        m.branching = fewest.moves.empty() ? 0.0 : legal / static_cast<double>(fewest.moves.size());
    } else if (fewest.status == SolveStatus::Undecided) {
        // The fewest moves ran out of its cap; whether it can be won at all is quicker to tell.
        m.status = BoardSolver::Solve(start, ColourRule::Match, limits).status;
    }
    // One generator serves all the playouts of a deal, so they differ from each other while the
    // whole series repeats for the same seed.
    std::mt19937 random(playoutSeed);
    int deadEnds = 0;
    for (int p = 0; p < PLAYOUTS; ++p) {
        BoardState s = start;
        // The win is tested before the moves are listed, so a won board without further moves does
        // not count as a dead end.
        for (int step = 0; step < PLAYOUT_MOVES && !BoardRules::IsWon(s); ++step) {
            const std::vector<MoveBallData> moves = BoardRules::LegalMoves(s, ColourRule::Match);
            if (moves.empty()) {
                ++deadEnds;
                break;
            }
            // The bounds are inclusive. The empty case has left the loop by now; otherwise size()
            // - 1 would wrap round to a huge index.
            std::uniform_int_distribution<std::size_t> pick(0, moves.size() - 1);
            s = *BoardRules::Apply(s, moves[pick(random)]);
        }
    }
    // 37 stuck playouts out of 100 give 0.37.
    m.deadEndShare = static_cast<double>(deadEnds) / PLAYOUTS;
    return m;
}

// One line of balance.csv before its measurements. Several rows can share a deal: a tutorial level
// is the same board for every seed and table, so 20 seeds under 3 tables make 60 rows with one
// index.
struct Row {
    int level, table, seed, colours, tubes;
    std::size_t deal;  // index into the distinct deals
};

// Takes a copy because it sorts. {10, 12, 20} gives 12, {10, 12, 14, 20} gives 13, and no values
// give 0.
double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// The plotting script: installed beside the assets (share/huestack/tools), else the source tree's.
std::filesystem::path ToolsFolder() {
    std::error_code ec;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Two steps up from the program's own path: /usr/bin/huestack leads to
        // /usr/share/huestack/tools. The script itself is looked for, so a folder without it falls
        // through to the source tree's.
        auto installed = program.parent_path().parent_path() / "share" / "huestack" / "tools";
        if (std::filesystem::exists(installed / "balance_plots.py", ec)) return installed;
    }
    return HUESTACK_TOOLS_DIR;
}

// Runs python3 (the system's, where Debian's matplotlib is, when there is one, else the first on
// the path) without a shell; with quiet, its standard error goes to /dev/null. Its exit status, or
// -1 when it could not be started.
int Python(std::vector<std::string> args, bool quiet) {
    std::string python = std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    // argv holds pointers into python and args, so neither may change before the spawn. args comes
    // in by value because the call wants pointers to non-const characters, and the list has to end
    // in a null.
    std::vector<char*> argv = {python.data()};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // Returns an error number instead of setting errno. A name without a slash is looked up on
    // PATH, and the one with the full path is used as it stands.
    const int started = posix_spawnp(&pid, python.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal has no exit status, so it reports -1 like one that did not start.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The plots of the output folder. Without matplotlib the CSV files stand alone: one line says how
// to draw them later, and that is no failure.
int Plot(const std::filesystem::path& script, const std::filesystem::path& out, std::ostream& err) {
    // Text for the messages alone; the script is started below from separate arguments, with no
    // shell in between.
    const std::string later = "python3 " + script.string() + " " + out.string();
    // Tries the import first, with its traceback silenced, so that a missing library can be told
    // from a script that fails. A python3 that is not there at all ends in this branch too.
    if (Python({"-c", "import matplotlib"}, true) != 0) {
        err << "huestack balance: no plots, as python3 has no matplotlib; the CSV files are in " << out.string()
            << "; for the plots: apt-get install python3-matplotlib, then " << later << "\n";
        return 0;
    }
    if (Python({script.string(), out.string()}, false) != 0) {
        err << "huestack balance: the plotting script failed (" << later << ")\n";
        return 1;
    }
    return 0;
}

// ---- the simulated player -----------------------------------------------------------------------

using FewestOf = std::map<int, std::map<int, std::vector<double>>>;  // table -> level -> fewest of its solved deals

// Holds references, so the configuration and the candidates have to outlive it; both callers build
// it in the call to WritePacing.
struct PacingRun {
    const GameConfig& config;
    const std::vector<std::pair<std::string, InterDelayConfig>>& candidates;
    double secondsPerMove;
    int firstLevel, lastLevel;
};

// A player going through the levels in one sitting, at 1.5 times the median fewest moves.
void WritePacing(const std::filesystem::path& out, const std::vector<int>& tables, const FewestOf& fewest,
                 const PacingRun& run) {
    // pacing.csv gets a count for each hour of play and interstitials.csv a line for each one
    // shown. Both cover every pair of difficulty table and pacing.
    std::ofstream pacing(out / "pacing.csv");
    pacing << "pacing,table,hour,interstitials\n";
    std::ofstream each(out / "interstitials.csv");
    each << "pacing,table,level,seconds\n";
    for (int table : tables) {
        const auto found = fewest.find(table);
        // Stands in when no deal of the table was solved, so the reference below has something to
        // bind to without copying the map.
        const std::map<int, std::vector<double>> none;
        const std::map<int, std::vector<double>>& fewestOf = found == fewest.end() ? none : found->second;
        struct Pacing {
            std::string name;
            const InterDelayConfig* table;  // null: the fixed 60 s gap
        };
        // The fixed gap comes first, then the game's own tables, then the candidates. The game's
        // are numbered from 1 here, so index 0 is written as v1, while difficulty tables are
        // written from v0. The pointers stay valid because the candidates do not change during the
        // call.
        std::vector<Pacing> pacings = {{"fixed60", nullptr}};
        for (int v = 0; v < GameConfig::INTER_DELAY_VERSIONS; ++v)
            pacings.push_back({"v" + std::to_string(v + 1), run.config.interDelayConfigs[static_cast<std::size_t>(v)].get()});
        for (const auto& [name, candidate] : run.candidates) pacings.push_back({name, &candidate});
        for (const Pacing& p : pacings) {
            // A negative last means that none has been shown yet, so the first chance is taken
            // whatever the gap.
            double now = 0.0, last = -1.0;
            int shown = 0;
            std::map<int, int> perHour;
            for (int level = run.firstLevel; level <= run.lastLevel; ++level) {
                const auto solved = fewestOf.find(level);
                // A median of 20 moves at 2 seconds each adds 1.5 * 20 * 2 = 60 seconds. A level
                // without a solved deal adds no time but still gives its chance for an
                // interstitial.
                now += PLAYER_MOVES_PER_FEWEST * (solved == fewestOf.end() ? 0.0 : Median(solved->second)) *
                       run.secondsPerMove;
                // The next-level button after a win of level 2 or later asks for one.
                if (level + 1 < 3) continue;
                // The gap depends on how many were shown before this one, so it has to be read
                // before the count goes up.
                const double gap = p.table ? InterstitialGapForCount(*p.table, shown) : 60.0;
                if (last < 0.0 || now - last >= gap) {
                    ++shown;
                    last = now;
                    // Hours count from 1: second 3599 falls in hour 1 and second 3600 in hour 2.
                    ++perHour[static_cast<int>(now / 3600.0) + 1];
                    each << p.name << ",v" << table << "," << level << "," << now << "\n";
                }
            }
            // Writes every hour up to the end of the sitting; perHour[h] creates a 0 for an hour
            // that had none, so the series has no holes.
            const int hours = static_cast<int>(now / 3600.0) + 1;
            for (int h = 1; h <= hours; ++h) pacing << p.name << ",v" << table << "," << h << "," << perHour[h] << "\n";
        }
    }
}

// ---- shards ------------------------------------------------------------------------------------

constexpr const char* CSV_HEADER = "level,table,seed,colours,tubes,fewest,branching,dead_end_share,solvable";

// What a shard was run with; the join refuses shards of different runs.
struct ShardInfo {
    int shard = 0, shards = 1;
    int firstLevel = 1, lastLevel = 1;  // the whole run's levels
    int deals = 1;
    std::vector<int> tables;
    std::size_t nodesPerDeal = 0;
    std::filesystem::path folder;

    // Leaves out shard and folder, which differ between the shards of one run. The tables' order
    // counts as well, since it sets the order of the rows.
    bool SameRun(const ShardInfo& o) const {
        return shards == o.shards && firstLevel == o.firstLevel && lastLevel == o.lastLevel && deals == o.deals &&
               tables == o.tables && nodesPerDeal == o.nodesPerDeal;
    }
};

// Cuts the levels into n runs without gap or overlap, as each one ends just before the next one's
// start. Levels 1 to 300 in 7 parts give 1..42, 43..85 and so on up to 300. With more shards than
// levels some come out empty, with the last level below the first: 1..2 in 3 parts starts with
// 1..0. The product can reach 10^10, hence long.
std::pair<int, int> ShardLevels(int first, int last, int k, int n) {
    const long count = static_cast<long>(last) - first + 1;
    return {first + static_cast<int>(count * k / n), first + static_cast<int>(count * (k + 1) / n) - 1};
}

// levels is the whole run's range, which the join compares and simulates over. shardLevels and
// rows are there for the reader; ReadShardInfo does not use them.
void WriteShardInfo(const std::filesystem::path& file, const ShardInfo& info, std::size_t rows) {
    nlohmann::ordered_json j;
    j["shard"] = info.shard;
    j["shards"] = info.shards;
    j["levels"] = {info.firstLevel, info.lastLevel};
    j["shardLevels"] = {ShardLevels(info.firstLevel, info.lastLevel, info.shard, info.shards).first,
                        ShardLevels(info.firstLevel, info.lastLevel, info.shard, info.shards).second};
    j["deals"] = info.deals;
    j["tables"] = info.tables;
    j["nodesPerDeal"] = info.nodesPerDeal;
    j["rows"] = rows;
    std::ofstream(file) << j.dump(2) << "\n";
}

std::optional<ShardInfo> ReadShardInfo(const std::filesystem::path& folder, std::string& why) {
    const std::filesystem::path file = folder / "shard.json";
    std::ifstream in(file);
    if (!in) {
        why = file.string() + ": cannot be read (the output folder of a --shard run has one)";
        return std::nullopt;
    }
    // With exceptions turned off, broken JSON gives a discarded value, which fails the is_object
    // test below.
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    ShardInfo info;
    info.folder = folder;
    // Accepts an integer within the bounds and stores it; anything else leaves into as it was.
    auto whole = [&](const nlohmann::json& v, long low, long high, int& into) {
        if (!v.is_number_integer() || v.get<long>() < low || v.get<long>() > high) return false;
        into = static_cast<int>(v.get<long>());
        return true;
    };
    // The order matters. contains has to come before [], as a const object may not be asked for a
    // key it lacks, and shards and the first level have to be read before they serve as bounds for
    // shard and the last level.
    const bool good = j.is_object() && j.contains("shard") && j.contains("shards") && j.contains("levels") &&
                      j.contains("deals") && j.contains("tables") && j.contains("nodesPerDeal") &&
                      whole(j["shards"], 1, 100000, info.shards) && whole(j["shard"], 0, info.shards - 1, info.shard) &&
                      j["levels"].is_array() && j["levels"].size() == 2 && whole(j["levels"][0], 1, 100000, info.firstLevel) &&
                      whole(j["levels"][1], info.firstLevel, 100000, info.lastLevel) && whole(j["deals"], 1, 10000, info.deals) &&
                      j["tables"].is_array() && !j["tables"].empty() && j["nodesPerDeal"].is_number_unsigned();
    if (good) {
        info.nodesPerDeal = j["nodesPerDeal"].get<std::size_t>();
        for (const auto& t : j["tables"]) {
            int table = 0;
            if (!whole(t, 0, GameConfig::DIFFICULTY_VERSIONS - 1, table)) {
                why = file.string() + ": tables: each is a difficulty version from 0 to " +
                      std::to_string(GameConfig::DIFFICULTY_VERSIONS - 1);
                return std::nullopt;
            }
            info.tables.push_back(table);
        }
        return info;
    }
    why = file.string() + ": not the shard.json a --shard run writes (shard, shards, levels, deals, tables, nodesPerDeal)";
    return std::nullopt;
}

// getline yields no cell after a final comma, so that empty one is added by hand: "a,b," gives
// three cells. Quotes have no special meaning, and the rows contain none.
std::vector<std::string> CsvCells(const std::string& line) {
    std::vector<std::string> cells;
    std::stringstream in(line);
    for (std::string cell; std::getline(in, cell, ',');) cells.push_back(cell);
    if (!line.empty() && line.back() == ',') cells.emplace_back();
    return cells;
}

// Joins the shards' balance.csv in a single run's order (table by table, levels in order) and
// simulates the player over the joined rows.
int Merge(const Options& o, const GameConfig& config, const std::vector<std::pair<std::string, InterDelayConfig>>& candidates,
          std::ostream& out, std::ostream& err, std::chrono::steady_clock::time_point began) {
    std::vector<ShardInfo> shards;
    for (const auto& folder : o.merge) {
        std::string why;
        std::optional<ShardInfo> info = ReadShardInfo(folder, why);
        // One bad or foreign shard ends the join before balance.csv is opened. Each shard is
        // compared with the first one given, which is enough for all of them to agree.
        if (!info) return Fail(err, why);
        if (!shards.empty() && !info->SameRun(shards.front()))
            return Fail(err, folder.string() + " is a shard of another run than " + shards.front().folder.string() +
                                   " (levels, deals, tables, shard count or nodes per deal differ)");
        shards.push_back(std::move(*info));
    }
    std::sort(shards.begin(), shards.end(), [](const ShardInfo& a, const ShardInfo& b) { return a.shard < b.shard; });
    const int count = shards.front().shards;
    // k and i advance together over the sorted shards, so shards[i] has to be number k each time.
    // Of three shards, 0 and 2 alone stop at k = 1 with "1/3 is missing"; 0, 0 and 1 stop at once
    // as given twice. As no number reaches count, passing the loop means each shard is there
    // exactly once.
    for (int k = 0, i = 0; k < count; ++k, ++i) {
        const std::string name = std::to_string(k) + "/" + std::to_string(count);
        if (i >= static_cast<int>(shards.size()) || shards[static_cast<std::size_t>(i)].shard > k)
            return Fail(err, "shard " + name + " is missing");
        if (i + 1 < static_cast<int>(shards.size()) && shards[static_cast<std::size_t>(i) + 1].shard == k)
            return Fail(err, "shard " + name + " is given twice (" + shards[static_cast<std::size_t>(i)].folder.string() +
                                   " and " + shards[static_cast<std::size_t>(i) + 1].folder.string() + ")");
    }
    const ShardInfo& run = shards.front();

    std::ofstream csv(o.out / "balance.csv");
    csv << CSV_HEADER << "\n";
    FewestOf fewest;
    std::size_t rows = 0;
    // Each shard's file holds its rows table by table, so it is read once per table and filtered.
    // Taking the shards in ascending order then puts the levels in order within each table.
    for (int table : run.tables) {
        const std::string tableName = "v" + std::to_string(table);
        for (const ShardInfo& shard : shards) {
            const std::filesystem::path file = shard.folder / "balance.csv";
            std::ifstream in(file);
            std::string line;
            if (!in || !std::getline(in, line) || line != CSV_HEADER)
                return Fail(err, file.string() + ": cannot be read, or its first line is not " + CSV_HEADER);
            for (int number = 2; std::getline(in, line); ++number) {
                const std::vector<std::string> cells = CsvCells(line);
                const auto level = cells.size() == 9 ? ParseWhole(cells[0]) : std::nullopt;
                const auto solved = cells.size() == 9 && !cells[5].empty() ? ParseWhole(cells[5]) : std::nullopt;
                // The test of level comes first because it fails for a row without nine cells,
                // which keeps cells[5] from being read out of range. An empty cell there is valid:
                // the fewest moves of that deal are not known.
                if (!level || (!cells[5].empty() && !solved))
                    return Fail(err, file.string() + ":" + std::to_string(number) + ": not a row of balance.csv");
                if (cells[1] != tableName) continue;
                // Copies the text as it was read, so the numbers are not rounded a second time.
                csv << line << "\n";
                ++rows;
                if (solved) fewest[table][static_cast<int>(*level)].push_back(static_cast<double>(*solved));
            }
        }
    }
    // Closing flushes what is still buffered, so a full disk shows up in the stream's state here
    // and not after the check.
    csv.close();
    if (!csv) return Fail(err, "cannot write " + (o.out / "balance.csv").string());
    WritePacing(o.out, run.tables, fewest, {config, candidates, o.secondsPerMove, run.firstLevel, run.lastLevel});

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    out << "{\"rows\":" << rows << ",\"shards\":" << count << ",\"seconds\":" << seconds << ",\"out\":"
        << nlohmann::json(o.out.string()).dump() << "}\n";
    if (!o.plots) return 0;
    return Plot(ToolsFolder() / "balance_plots.py", o.out, err) == 0 ? 0 : 1;
}

}  // namespace

int RunBalanceCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const auto began = std::chrono::steady_clock::now();
    // Looked for before parsing, so help works beside arguments that would be refused.
    if (std::find_if(args.begin(), args.end(), [](const std::string& a) { return a == "--help" || a == "-h"; }) !=
        args.end())
        return Help(out);
    std::string why;
    const std::optional<Options> parsed = Parse(args, why);
    if (!parsed) return Refuse(err, why);
    const Options& o = *parsed;

    const std::filesystem::path assets = o.assets.empty() ? GameConfigLoader::DefaultAssetsFolder() : o.assets;
    GameConfigLoad load = GameConfigLoader::Load(assets);
    if (!load.config) {
        for (const ConfigError& e : load.errors) err << "huestack balance: " << e.Text() << "\n";
        return USAGE_ERROR;
    }
    const GameConfig& config = *load.config;
    // Candidate pacing tables, read and checked as the game's own are.
    std::vector<std::pair<std::string, InterDelayConfig>> candidates;
    for (const auto& [name, file] : o.pacings) {
        ConfigErrors errors(file.string());
        InterDelayConfig table;
        // Each step runs if the one before it succeeded, and all of them report into errors, which
        // decides below. A bad table stops the command before the output folder is made.
        if (auto json = ConfigJson::ReadFile(file, errors))
            if (ConfigJson::ReadRecord(*json, table, errors)) ConfigChecks::CheckInterDelayConfig(table, errors);
        if (!errors.Empty()) {
            for (const ConfigError& e : errors.Take()) err << "huestack balance: " << e.Text() << "\n";
            return USAGE_ERROR;
        }
        candidates.emplace_back(name, table);
    }
    std::error_code ec;
    // A folder that exists already is no error, so a run can write into it again.
    std::filesystem::create_directories(o.out, ec);
    // A folder it cannot make is a file error, not a wrong argument: no usage.
    if (ec) return FileError(err, "cannot make the folder " + o.out.string() + ": " + ec.message());
    if (!o.merge.empty()) return Merge(o, config, candidates, out, err, began);

    // The generator logs every deal; a run of thousands keeps to warnings.
    Engine::Log::SetFilter(Engine::LogSeverity::Warning);

    // A shard deals only its part of the levels.
    const std::pair<int, int> levels =
        o.shard ? ShardLevels(o.firstLevel, o.lastLevel, o.shard->first, o.shard->second)
                : std::pair<int, int>{o.firstLevel, o.lastLevel};

    // Every row, and each distinct deal once.
    const auto& tutorial = config.baseGameConfig->listLevelTutorial.data;
    // deals holds each distinct board once, index finds a board's place in it by key, and rows
    // keeps the order of the output. Dealing runs on this one thread; the workers start when the
    // lists are complete.
    std::vector<BoardState> deals;
    std::map<std::string, std::size_t> index;
    std::vector<Row> rows;
    for (int table : o.tables) {
        const DifficultyConfig& difficulty = *config.difficultyConfigs[static_cast<std::size_t>(table)];
        for (int level = levels.first; level <= levels.second; ++level) {
            for (int seed = 1; seed <= o.deals; ++seed) {
                LevelData deal;
                // Levels count from 1 and the tutorial list from 0. Levels beyond the list are
                // generated, and the generator too is given level - 1.
                if (level - 1 < static_cast<int>(tutorial.size())) {
                    deal = tutorial[static_cast<std::size_t>(level - 1)];
                } else {
                    const std::optional<int> colours = GetNumberTypeBall(difficulty, level);
                    if (!colours) return Refuse(err, "difficulty_v" + std::to_string(table) + " has no row for level " +
                                                         std::to_string(level));
                    // Seeded anew for each deal, so that a deal does not hang on those dealt
                    // before it. A shard that begins at a later level needs this to get the boards
                    // of a single run.
                    SeedAllRandomSources(seed);
                    deal = LevelGenerator::SimpleGenerateLevel(level - 1, *colours);
                }
                const BoardState state = BoardRules::BoardOfLevel(deal, false);
                // The size is taken before the board is added, so for a new key it is the index
                // the board is about to get. For a known key emplace changes nothing, and it
                // points to the earlier deal.
                const auto [it, added] = index.emplace(KeyOf(state), deals.size());
                if (added) deals.push_back(state);
                // Counts the different ball numbers on the board: tubes with 1, 2, 1 and with 2
                // give two colours.
                std::vector<int> colours;
                for (const TubeData& tube : deal.tubeData)
                    for (int ball : tube.balls)
                        if (std::find(colours.begin(), colours.end(), ball) == colours.end()) colours.push_back(ball);
                rows.push_back({level, table, seed, static_cast<int>(colours.size()), deal.numberTube, it->second});
            }
        }
    }

    SolveLimits limits{o.secondsPerDeal, std::size_t{512} << 20};
    if (o.nodesPerDeal != 0) {
        // Capped by states alone; the time cap stays out of reach so that it never decides.
        limits.seconds = 1e7;
        limits.maxStates = o.nodesPerDeal;
    }
    // Sized up front so that each worker writes to its own element and the vector does not move
    // under them. That, and deals staying unchanged, is why no lock is needed.
    std::vector<Measure> measures(deals.size());
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> workers;
    workers.reserve(static_cast<std::size_t>(o.jobs));
    for (int j = 0; j < o.jobs; ++j) {
        workers.emplace_back([&] {
            // The atomic counter hands each index to one worker. Taking them one at a time keeps
            // the others busy while one is held up by a slow deal.
            for (std::size_t i = next++; i < deals.size(); i = next++)
                measures[i] = Measured(deals[i], limits, PlayoutSeed(KeyOf(deals[i])));
        });
    }
    // All measures have to be in place before the rows below read them.
    for (auto& w : workers) w.join();

    std::ofstream csv(o.out / "balance.csv");
    csv << CSV_HEADER << "\n";
    // Rows are written in the order they were dealt, whichever worker finished first. An empty
    // fewest beside "true" is a deal known to be winnable whose shortest solution was not found
    // within the cap.
    for (const Row& r : rows) {
        const Measure& m = measures[r.deal];
        csv << r.level << ",v" << r.table << "," << r.seed << "," << r.colours << "," << r.tubes << ","
            << (m.fewest ? std::to_string(*m.fewest) : "") << "," << m.branching << "," << m.deadEndShare << ","
            << (m.status == SolveStatus::Solved ? "true" : m.status == SolveStatus::Unsolvable ? "false" : "undecided")
            << "\n";
    }

    csv.close();
    if (!csv) return FileError(err, "cannot write " + (o.out / "balance.csv").string());
    // A shard has just part of the levels, so the pacing simulation, which plays through the whole
    // range, and the plots are left to the join.
    if (o.shard) {
        ShardInfo info;
        info.shard = o.shard->first;
        info.shards = o.shard->second;
        // The run's full range and not this shard's part; otherwise no two shards would pass
        // SameRun.
        info.firstLevel = o.firstLevel;
        info.lastLevel = o.lastLevel;
        info.deals = o.deals;
        info.tables = o.tables;
        info.nodesPerDeal = o.nodesPerDeal;
        WriteShardInfo(o.out / "shard.json", info, rows.size());
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        // One line of JSON for scripts to read. The folder goes through the JSON library, which
        // quotes and escapes it.
        out << "{\"rows\":" << rows.size() << ",\"distinctDeals\":" << deals.size() << ",\"shard\":\""
            << o.shard->first << "/" << o.shard->second << "\",\"levels\":\"" << levels.first << ".." << levels.second
            << "\",\"seconds\":" << seconds << ",\"out\":" << nlohmann::json(o.out.string()).dump() << "}\n";
        return 0;
    }
    FewestOf fewest;
    // Deals without a known fewest are left out of the medians. A deal shared by several rows
    // counts once for each of them, as it does when Merge reads the rows back.
    for (const Row& r : rows)
        if (measures[r.deal].fewest) fewest[r.table][r.level].push_back(*measures[r.deal].fewest);
    WritePacing(o.out, o.tables, fewest, {config, candidates, o.secondsPerMove, o.firstLevel, o.lastLevel});

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    out << "{\"rows\":" << rows.size() << ",\"distinctDeals\":" << deals.size() << ",\"seconds\":" << seconds
        << ",\"out\":" << nlohmann::json(o.out.string()).dump() << "}\n";
    if (!o.plots) return 0;
    return Plot(ToolsFolder() / "balance_plots.py", o.out, err) == 0 ? 0 : 1;
}

}  // namespace app
