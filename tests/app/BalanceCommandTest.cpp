// huestack balance in process: the rows it writes for the tutorial and the dealt levels, the
// pacing a simulated player sees, the plots, and the arguments it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/BalanceCommand.h"
#include "game/config/GameConfigLoader.h"
#include "game/records/DifficultyConfig.h"
#include "platform/scene/ProcessState.h"
#include "support/Cases.h"
#include "support/TestSupport.h"

namespace {

using testsupport::PrintTo;

// Turns each data line into a map from header name to cell, so the checks don't depend on column
// order. Cells are cut at every comma, with no handling of quotes. A file that cannot be opened
// gives no rows.
std::vector<std::map<std::string, std::string>> ReadCsv(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    std::vector<std::string> header;
    std::stringstream h(line);
    for (std::string cell; std::getline(h, cell, ',');) header.push_back(cell);
    std::vector<std::map<std::string, std::string>> rows;
    while (std::getline(in, line)) {
        std::map<std::string, std::string> row;
        std::stringstream cells(line);
        std::string cell;
        for (std::size_t i = 0; i < header.size(); ++i) {
            // A line with fewer cells than the header gets empty strings for the rest. The clear
            // matters: with header a,b,c and the line "1,2", reading "2" already reaches the end
            // of the stream, so the third getline leaves cell untouched and "2" would land in
            // column c as well.
            if (!std::getline(cells, cell, ',')) cell.clear();
            row[header[i]] = cell;
        }
        rows.push_back(row);
    }
    return rows;
}

class BalanceCommandTest : public ::testing::Test {
protected:
    // Reset on both sides of a test: before, against state left by an earlier test in the same
    // process, and after, so that this one leaves none.
    void SetUp() override { Engine::ResetProcessState(); }
    void TearDown() override { Engine::ResetProcessState(); }
    testsupport::TempFolder m_Folder{"huestack-balance"};
};

// Expected values come from the same shipped configuration that is loaded here, not from
// constants, so a change to the tutorial or a difficulty table doesn't need a change in this test.
TEST_F(BalanceCommandTest, WritesADealPerLevelSeedAndTableAndThePacingOfEachTable) {
    std::ostringstream out, err;
    const auto dir = m_Folder.Path() / "out";
    ASSERT_EQ(app::RunBalanceCommand({"--levels", "1..8", "--deals", "3", "--tables", "v0,v2", "--out", dir.string(),
                                      "--jobs", "2"},
                                     out, err),
              0)
        << err.str();
    const auto rows = ReadCsv(dir / "balance.csv");
    // 8 levels, 3 deals and 2 tables make 48 rows. Tutorial levels count in full too, with a row
    // for each deal and table.
    ASSERT_EQ(rows.size(), 8u * 3u * 2u);
    const GameConfigLoad load = GameConfigLoader::Load(GameConfigLoader::DefaultAssetsFolder());
    ASSERT_TRUE(load.config);
    const auto& tutorial = load.config->baseGameConfig->listLevelTutorial.data;
    std::map<std::string, std::string> fewestOfDeal;  // colours,seed -> fewest
    for (const auto& r : rows) {
        SCOPED_TRACE(r.at("level") + " " + r.at("table") + " " + r.at("seed"));
        const int level = std::stoi(r.at("level"));
        EXPECT_EQ(r.at("solvable"), "true");
        // An empty cell would make the stoi below throw, so the test stops here first, with the
        // level, table and seed in the trace.
        ASSERT_FALSE(r.at("fewest").empty());
        EXPECT_GE(std::stoi(r.at("fewest")), 1);
        const double deadEnds = std::stod(r.at("dead_end_share"));
        EXPECT_GE(deadEnds, 0.0);
        EXPECT_LE(deadEnds, 1.0);
        EXPECT_GT(std::stod(r.at("branching")), 0.0);
        if (level <= static_cast<int>(tutorial.size())) {
            // Levels count from 1 and the list from 0, so level 1 is tutorial[0]. The continue
            // below keeps these rows away from the difficulty tables, which are checked for the
            // later levels only.
            EXPECT_EQ(std::stoi(r.at("tubes")), tutorial[static_cast<std::size_t>(level - 1)].numberTube);
            continue;
        }
        // The table name without its "v" is the index into difficultyConfigs: "v2" gives 2.
        const int table = std::stoi(r.at("table").substr(1));
        EXPECT_EQ(std::stoi(r.at("colours")), *GetNumberTypeBall(*load.config->difficultyConfigs[table], level));
        // A deal depends on its seed and colour count only: the same pair, the same answer.
        const std::string key = r.at("colours") + "," + r.at("seed");
        // emplace leaves an existing entry alone, so the first row of a colours and seed pair sets
        // the answer and later rows with that pair, from another level or table, are compared with
        // it.
        const auto [it, added] = fewestOfDeal.emplace(key, r.at("fewest"));
        if (!added) {
            EXPECT_EQ(it->second, r.at("fewest"));
        }
    }

    const auto pacing = ReadCsv(dir / "pacing.csv");
    std::map<std::string, int> shown;
    // Adds up the interstitials of all rows that share a pacing and a table, under keys such as
    // "fixed60 v0". A pair missing from the file reads as 0 below and so fails the check for at
    // least 1.
    for (const auto& r : pacing) shown[r.at("pacing") + " " + r.at("table")] += std::stoi(r.at("interstitials"));
    for (const char* table : {"v0", "v2"})
        for (const char* p : {"fixed60", "v1", "v2", "v3"}) EXPECT_GE(shown[std::string(p) + " " + table], 1) << p << " " << table;

    for (const char* plot : {"fewest_moves", "unsolvable", "dead_ends", "interstitials"})
        for (const char* ext : {".png", ".svg"}) {
            const auto file = dir / (std::string(plot) + ext);
            // exists comes first because file_size throws for a missing file. The size check also
            // catches a plot that was created but never written.
            EXPECT_TRUE(std::filesystem::exists(file) && std::filesystem::file_size(file) > 0) << file;
        }

}

// A python3 whose matplotlib cannot be imported: a package of that name first on its path.
class ScopedNoMatplotlib {
public:
    // Works through the environment, which child processes inherit: folders on PYTHONPATH are
    // searched before the installed packages, so the package written here is found first and its
    // import raises. The old value is copied before setenv, which may invalidate the pointer
    // getenv returned.
    explicit ScopedNoMatplotlib(const std::filesystem::path& folder) {
        std::filesystem::create_directories(folder / "matplotlib");
        std::ofstream(folder / "matplotlib" / "__init__.py") << "raise ImportError('no matplotlib here')\n";
        const char* old = std::getenv("PYTHONPATH");
        if (old) m_Old = old;
        m_Had = old != nullptr;
        setenv("PYTHONPATH", folder.c_str(), 1);
    }
    // m_Had tells an unset variable from one set to an empty string, so each is put back as it
    // was.
    ~ScopedNoMatplotlib() {
        if (m_Had) setenv("PYTHONPATH", m_Old.c_str(), 1);
        else unsetenv("PYTHONPATH");
    }
    // A copy would restore the variable a second time, and possibly too early.
    ScopedNoMatplotlib(const ScopedNoMatplotlib&) = delete;
    ScopedNoMatplotlib& operator=(const ScopedNoMatplotlib&) = delete;

private:
    std::string m_Old;
    bool m_Had = false;
};

TEST_F(BalanceCommandTest, WithoutMatplotlibTheCsvFilesAreWrittenAndOneLineSaysHowToPlot) {
    // Needs a name: an unnamed temporary would end at the semicolon and restore PYTHONPATH before
    // the command runs.
    const ScopedNoMatplotlib noMatplotlib(m_Folder.Path() / "python");
    std::ostringstream out, err;
    const auto dir = m_Folder.Path() / "out";
    ASSERT_EQ(app::RunBalanceCommand({"--levels", "1..1", "--deals", "1", "--tables", "v0", "--out", dir.string()}, out, err),
              0)
        << err.str();
    for (const char* csv : {"balance.csv", "pacing.csv", "interstitials.csv"}) EXPECT_TRUE(std::filesystem::exists(dir / csv)) << csv;
    EXPECT_FALSE(std::filesystem::exists(dir / "fewest_moves.png"));
    const std::string said = err.str();
    // Exactly one line break in the whole error output means that no Python traceback comes
    // through beside the hint.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("apt-get install python3-matplotlib, then python3 "), std::string::npos) << said;
    EXPECT_NE(said.find("balance_plots.py " + dir.string()), std::string::npos) << said;
}

// Linux lets nobody make a folder directly under /proc, not even root, so this fails whichever
// user runs the tests. Exit code 1 stands for the file error, while refused arguments give 2.
TEST_F(BalanceCommandTest, AFolderItCannotMakeIsAFileErrorNotAUsageError) {
    std::ostringstream out, err;
    EXPECT_EQ(app::RunBalanceCommand({"--levels", "1..1", "--deals", "1", "--out", "/proc/nope"}, out, err), 1);
    EXPECT_NE(err.str().find("cannot make the folder /proc/nope: "), std::string::npos) << err.str();
    EXPECT_EQ(err.str().find("usage:"), std::string::npos) << err.str();
}

TEST_F(BalanceCommandTest, HelpPrintsTheUsageOnStandardOutput) {
    std::ostringstream out, err;
    EXPECT_EQ(app::RunBalanceCommand({"--help"}, out, err), 0);
    // rfind with position 0 can match only at the start, so this asks whether the output begins
    // with the usage text.
    EXPECT_EQ(out.str().rfind("usage: huestack balance", 0), 0u) << out.str();
    EXPECT_TRUE(err.str().empty()) << err.str();
}

// Reads in binary mode, so comparing two files with it covers every byte, line ends included.
std::string FileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A run split over machines: each shard deals a part of the levels, the join puts the rows in a
// single run's order and simulates the player over all of them, so its files are the single run's.
TEST_F(BalanceCommandTest, ThreeShardsJoinToTheFilesOfASingleRun) {
    // Few states a search: some deals stay undecided, and those rows must join alike too.
    const std::vector<std::string> run = {"--levels", "1..14", "--deals", "2", "--tables", "v3,v0",
                                          "--nodes-per-deal", "100", "--jobs", "2"};
    // Appends to a copy, so the single run and the shards share exactly the same base arguments.
    auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> args = run;
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    std::ostringstream out, err;
    const auto single = m_Folder.Path() / "single";
    ASSERT_EQ(app::RunBalanceCommand(with({"--no-plots", "--out", single.string()}), out, err), 0) << err.str();
    std::vector<std::string> shards;
    for (int k = 0; k < 3; ++k) {
        shards.push_back((m_Folder.Path() / ("shard" + std::to_string(k))).string());
        // Shards count from 0: 0/3, 1/3 and 2/3 make up the run.
        ASSERT_EQ(app::RunBalanceCommand(with({"--shard", std::to_string(k) + "/3", "--out", shards.back()}), out, err), 0)
            << err.str();
        // Pacing follows a player through all the levels, so a shard, holding only some of them,
        // writes no such file.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(shards.back()) / "pacing.csv"));
    }
    const auto joined = m_Folder.Path() / "joined";
    // Given in any order.
    ASSERT_EQ(app::RunBalanceCommand({"--merge", shards[2], shards[0], shards[1], "--no-plots", "--out", joined.string()},
                                     out, err),
              0)
        << err.str();
    const std::string rows = FileText(single / "balance.csv");
    // These two checks guard the sample itself: it must hold rows with an empty cell and rows
    // ending in true, or the comparison below would not cover both kinds.
    EXPECT_NE(rows.find(",,"), std::string::npos) << "the state cap stopped no search";
    EXPECT_NE(rows.find(",true\n"), std::string::npos);
    for (const char* file : {"balance.csv", "pacing.csv", "interstitials.csv"}) {
        EXPECT_EQ(FileText(joined / file), FileText(single / file)) << file;
    }

    const struct {
        const char* name;
        std::vector<std::string> shards;
        const char* says;
    } refused[] = {
        {"Missing", {shards[0], shards[2]}, "shard 1/3 is missing"},
        {"Twice", {shards[0], shards[1], shards[1], shards[2]}, "shard 1/3 is given twice"},
        {"NotAShard", {shards[0], shards[1], single.string()}, "shard.json: cannot be read"},
    };
    // Each case writes to a folder of its own name, and the folders after --merge end at the next
    // option.
    for (const auto& c : refused) {
        std::ostringstream o, e;
        std::vector<std::string> args = {"--merge"};
        args.insert(args.end(), c.shards.begin(), c.shards.end());
        args.insert(args.end(), {"--no-plots", "--out", (m_Folder.Path() / c.name).string()});
        EXPECT_EQ(app::RunBalanceCommand(args, o, e), 2) << c.name;
        EXPECT_NE(e.str().find(c.says), std::string::npos) << c.name << ": " << e.str();
    }
    // A shard of another run is not joined.
    const auto other = m_Folder.Path() / "other";
    std::vector<std::string> otherRun = run;
    // Index 3 is the value after --deals, so this run differs from the first in that setting
    // alone, 3 deals for 2.
    otherRun[3] = "3";  // --deals
    otherRun.insert(otherRun.end(), {"--shard", "1/3", "--out", other.string()});
    ASSERT_EQ(app::RunBalanceCommand(otherRun, out, err), 0) << err.str();
    std::ostringstream o, e;
    // The foreign folder is shard 1/3 and takes the place of the real one. The numbering is thus
    // complete, and only the differing run can be the reason for the refusal.
    EXPECT_EQ(app::RunBalanceCommand({"--merge", shards[0], other.string(), shards[2], "--out", joined.string()}, o, e), 2);
    EXPECT_NE(e.str().find("is a shard of another run"), std::string::npos) << e.str();
}

struct Refused {
    std::string name;
    std::vector<std::string> args;
    std::string says;
};

class BalanceRefuses : public ::testing::TestWithParam<Refused> {};

TEST_P(BalanceRefuses, ArgumentsItCannotUse) {
    std::ostringstream out, err;
    EXPECT_EQ(app::RunBalanceCommand(GetParam().args, out, err), 2);
    EXPECT_NE(err.str().find(GetParam().says), std::string::npos) << err.str();
}

// Each row breaks one rule, and its text is the part of the message that identifies that rule.
// "3/3" is refused because shards count from 0, which makes 2/3 the last of three.
INSTANTIATE_TEST_SUITE_P(
    Table, BalanceRefuses,
    ::testing::Values(Refused{"NoOut", {"--levels", "1..3"}, "--out DIR is needed"},
                      Refused{"BackwardsLevels", {"--levels", "5..3", "--out", "x"}, "--levels is A..B"},
                      Refused{"ZeroDeals", {"--deals", "0", "--out", "x"}, "--deals is a whole number"},
                      Refused{"UnknownTable", {"--tables", "v0,v9", "--out", "x"}, "\"v9\" is not one"},
                      Refused{"UnknownArgument", {"--colour", "3", "--out", "x"}, "unknown argument --colour"},
                      Refused{"MissingValue", {"--out"}, "--out needs a value"},
                      Refused{"ShardPastTheCount", {"--shard", "3/3", "--out", "x"}, "--shard is K/N"},
                      Refused{"ShardWithATimeCap", {"--shard", "0/2", "--seconds-per-deal", "5", "--out", "x"},
                              "--shard caps each search by --nodes-per-deal"},
                      Refused{"TwoCaps", {"--seconds-per-deal", "5", "--nodes-per-deal", "5000", "--out", "x"}, "give one"},
                      Refused{"MergeNothing", {"--merge", "--out", "x"}, "--merge needs the output folders"},
                      Refused{"MergeWithItsOwnDeals", {"--merge", "a", "--deals", "3", "--out", "x"},
                              "--merge takes --deals from the shards' shard.json"}),
    testsupport::CaseName{});

}  // namespace
