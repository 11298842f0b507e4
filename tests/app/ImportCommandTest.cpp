// huestack import on the real binary, as a designer runs it: a CSV file or a sheet from a local
// server into a configuration file, a second run that changes nothing, a dry run, refused sheets
// and arguments with their exit codes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/LocalServer.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Runs the built program through a shell and judges it from outside, by its exit code, its two
// output streams and the bytes left on disk. The fixture gives each test a folder of its own with
// a copy of the shipped difficulty file and a small CSV. Tests pass arguments to one helper, which
// returns an ImportRun, then read the asset again to see whether it changed. The sheet tests also
// start a local HTTP server and write a small assets folder whose configuration points the command
// at it.
struct ImportRun {
    // Stays -1 when the shell cannot be started or the command ends by a signal, so such a run
    // matches none of the codes 0, 1 and 2 the tests expect.
    int code = -1;
    std::string out, err;
};

// Binary mode keeps line endings as they are, so comparisons are byte for byte. A file that cannot
// be opened reads as an empty string.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Tells a file left alone from one replaced by an equal copy: a new file renamed over the old one
// has another inode though its text is the same. Gives 0 when stat fails.
ino_t Inode(const fs::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

class ImportCommand : public ::testing::Test {
protected:
    // Works on a copy, because the command rewrites the file it is given and the source assets
    // must stay as they are.
    void SetUp() override {
        m_Asset = m_Folder.Path() / "difficulty_v1.json";
        fs::copy_file(fs::path(HUESTACK_SOURCE_ASSETS) / "config" / "difficulty_v1.json", m_Asset);
        m_Csv = Write("sheet.csv", SHEET);
    }

    // Makes missing parent folders, so a name like "assets/devtools/google_sheet.json" works, and
    // replaces a file already there. The unnamed stream closes at the end of its statement, so the
    // text is on disk before a command is started to read it.
    fs::path Write(const std::string& name, const std::string& text) {
        const fs::path path = m_Folder.Path() / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // The paths and values of these tests hold no single quote, so quoting each is enough.
    ImportRun Import(const std::vector<std::string>& args) {
        // popen gives back one stream only, so stderr goes to a file and the two can be checked
        // apart.
        const fs::path err = m_Folder.Path() / "stderr.txt";
        std::string command = std::string("'") + HUESTACK_BINARY + "' import";
        for (const auto& a : args) command += " '" + a + "'";
        command += " 2>'" + err.string() + "'";
        ImportRun run;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) return run;
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, pipe)) run.out += buffer;
        // pclose waits for the command to end, so stderr.txt is complete only after this. It
        // returns a wait status, not the exit code: on Linux exit code 2 arrives as 512, which
        // WEXITSTATUS turns back into 2.
        const int status = ::pclose(pipe);
        run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.err = ReadAll(err);
        fs::remove(err);
        return run;
    }

    // Covers three things a real sheet has: a header with words after the field name, a notes
    // column that matches no field, and a quoted cell with a comma, which must not split into two.
    static constexpr const char* SHEET = "x,y (from level),z,w,notes\n3,1,0,0,start\n4,11,0,0,\n5,26,10,6,\"every tenth, six\"\n";
    testsupport::TempFolder m_Folder{"huestack-import"};
    fs::path m_Asset, m_Csv;
};

TEST_F(ImportCommand, ImportsACsvAndASecondRunLeavesTheFileAsItIs) {
    const ImportRun first = Import({"--asset", m_Asset.string(), "--csv", m_Csv.string()});
    ASSERT_EQ(first.code, 0) << first.err;
    EXPECT_EQ(first.out, "difficulty_v1 Change Count: 4\nwrote " + m_Asset.string() + "\n");
    // A terminal shows both streams: the count once.
    EXPECT_EQ(first.err.find("Change Count"), std::string::npos) << first.err;
    const std::string written = ReadAll(m_Asset);
    EXPECT_EQ(written,
              "{\n  \"config\": [\n    {\"x\": 3, \"y\": 1, \"z\": 0, \"w\": 0},\n    {\"x\": 4, \"y\": 11, \"z\": 0, \"w\": 0},\n"
              "    {\"x\": 5, \"y\": 26, \"z\": 10, \"w\": 6}\n  ]\n}\n");

    // Taken after the first run, since that run may itself put a new file in place.
    const ino_t inode = Inode(m_Asset);
    const ImportRun second = Import({"--asset", m_Asset.string(), "--csv", m_Csv.string()});
    ASSERT_EQ(second.code, 0) << second.err;
    EXPECT_EQ(second.out, "difficulty_v1 Change Count: 0\n" + m_Asset.string() + " unchanged\n");
    EXPECT_EQ(ReadAll(m_Asset), written);
    EXPECT_EQ(Inode(m_Asset), inode);

    // The same sheet saved as "CSV UTF-8" (a byte-order mark first) with a no-break space after a
    // header reads the same.
    std::string marked = std::string("\xEF\xBB\xBF") + SHEET;
    // Puts the two bytes of the no-break space right after "y (from level)". The search runs on
    // the text that already has the mark, so its three bytes are counted in the position.
    marked.insert(marked.find(",z"), "\xC2\xA0");
    const ImportRun third = Import({"--asset", m_Asset.string(), "--csv", Write("marked.csv", marked).string()});
    ASSERT_EQ(third.code, 0) << third.err;
    EXPECT_EQ(third.out, "difficulty_v1 Change Count: 0\n" + m_Asset.string() + " unchanged\n");
}

TEST_F(ImportCommand, ADryRunOnlyPrints) {
    const std::string before = ReadAll(m_Asset);
    const ImportRun run = Import({"--dry-run", "--asset", m_Asset.string(), "--csv", m_Csv.string()});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "difficulty_v1 Change Count: 4\ndry run: " + m_Asset.string() + " not written\n");
    EXPECT_EQ(ReadAll(m_Asset), before);
}

TEST_F(ImportCommand, ARefusedSheetIsAnInputErrorAndWritesNothing) {
    const std::string before = ReadAll(m_Asset);
    struct Bad {
        const char* name;
        std::string csv;
        std::string error;
    };
    const Bad cases[] = {
        {"a cell", "x,y\n3,1\n4,eleven\n", "line 3, column B (\"y\"), cell \"eleven\": not a number"},
        {"the file's checks", "x,y\n3,5\n", m_Asset.string() + ": config[0].y: is 5"},
        {"no field named", "level,colours\n1,3\n", "no column of the sheet names a field of DifficultyConfig.config"},
        {"an open quote", "x,y\n\"3,1\n", "line 2: a quote is opened and never closed"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path csv = Write("bad.csv", c.csv);
        const ImportRun run = Import({"--asset", m_Asset.string(), "--csv", csv.string()});
        EXPECT_EQ(run.code, 1);
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
        // Compared with the text read before the loop, so a change made by an earlier case would
        // show here too.
        EXPECT_EQ(ReadAll(m_Asset), before);
    }
    const ImportRun missing = Import({"--asset", (m_Folder.Path() / "difficulty_v2.json").string(), "--csv", m_Csv.string()});
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("difficulty_v2.json"), std::string::npos) << missing.err;
}

TEST_F(ImportCommand, ArgumentsItCannotUseAreAUsageError) {
    // The same content under a name that does not tell its type, so only --type can make it
    // importable.
    const fs::path own = m_Folder.Path() / "table.json";
    fs::copy_file(m_Asset, own);
    // In order: nothing at all, no source, two sources, an option without its value, an unknown
    // option, a file name that gives no type, and a type that does not go with the file.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--asset", m_Asset.string()},
        {"--asset", m_Asset.string(), "--csv", m_Csv.string(), "--sheet", "https://x/spreadsheets/d/a"},
        {"--asset", m_Asset.string(), "--csv"},
        {"--asset", m_Asset.string(), "--csv", m_Csv.string(), "--force"},
        {"--asset", own.string(), "--csv", m_Csv.string()},
        {"--asset", m_Asset.string(), "--csv", m_Csv.string(), "--type", "LevelList"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const ImportRun run = Import(args);
        EXPECT_EQ(run.code, 2);
        EXPECT_NE(run.err.find("usage: huestack import"), std::string::npos) << run.err;
    }
    // Named, the type of a file of another name is known.
    const ImportRun named = Import({"--asset", own.string(), "--csv", m_Csv.string(), "--type", "DifficultyConfig"});
    EXPECT_EQ(named.code, 0) << named.err;
    // A count of 4 also shows that the refused run on this file above wrote nothing; otherwise it
    // would be 0.
    EXPECT_EQ(named.out, "table Change Count: 4\nwrote " + own.string() + "\n");
}

TEST_F(ImportCommand, ImportsASheetFromTheSpreadsheetService) {
    httptest::LocalServer server;
    // Answers with a redirect, so the import succeeds only if the command follows it to /text. The
    // hit is rebuilt from the parameters in a fixed order, whatever order they were sent in.
    server.Routes().Get("/spreadsheets/d/doc1/export", [&](const httplib::Request& request, httplib::Response& answer) {
        server.Hit(request.path + "?format=" + request.get_param_value("format") + "&gid=" + request.get_param_value("gid"));
        answer.status = 307;
        answer.set_header("Location", "/text");
    });
    server.Routes().Get("/text", [&](const httplib::Request& request, httplib::Response& answer) {
        server.Hit(request.path);
        answer.set_content(SHEET, "text/csv");
    });
    server.Start();
    const fs::path assets = m_Folder.Path() / "assets";
    // Sends document requests to the local server instead of the address in the --sheet page.
    Write("assets/devtools/google_sheet.json",
          "{\"documentBaseUrl\": \"" + server.Url("/spreadsheets/d/") + "\", \"testUrl\": \"\"}\n");

    // The export request takes doc1 from the path and gid=3 from the fragment; usp=sharing is not
    // passed on.
    const std::string page = "https://docs.google.com/spreadsheets/d/doc1/edit?usp=sharing#gid=3";
    const ImportRun run = Import({"--asset", m_Asset.string(), "--sheet", page, "--assets", assets.string()});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "difficulty_v1 Change Count: 4\nwrote " + m_Asset.string() + "\n");
    EXPECT_EQ(server.Hits(), (std::vector<std::string>{"/spreadsheets/d/doc1/export?format=csv&gid=3", "/text"}));

    // No route is registered for this document, so the server itself answers 404.
    const ImportRun missing = Import({"--asset", m_Asset.string(), "--sheet", "https://docs.google.com/spreadsheets/d/nope/edit",
                                "--assets", assets.string()});
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("Error downloading: HTTP 404"), std::string::npos) << missing.err;
}

TEST_F(ImportCommand, AWriteThatFailsIsAnInputErrorAndLeavesNoTemporaryFile) {
    // The sheet's server puts a folder where the file was once the command has opened it: no
    // one, not even root, can rename a file over a folder.
    httptest::LocalServer server;
    // Runs while the command waits for its download, which is what places the swap between opening
    // the asset and writing it.
    server.Routes().Get("/spreadsheets/d/doc1/export", [&](const httplib::Request&, httplib::Response& answer) {
        fs::remove(m_Asset);
        fs::create_directories(m_Asset / "inside");
        answer.set_content(SHEET, "text/csv");
    });
    server.Start();
    const fs::path assets = m_Folder.Path() / "assets";
    Write("assets/devtools/google_sheet.json",
          "{\"documentBaseUrl\": \"" + server.Url("/spreadsheets/d/") + "\", \"testUrl\": \"\"}\n");

    const ImportRun run = Import({"--asset", m_Asset.string(), "--sheet", "https://docs.google.com/spreadsheets/d/doc1/edit",
                                  "--assets", assets.string()});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("huestack import: cannot write " + m_Asset.string() + ": "), std::string::npos) << run.err;
    // Searches for the word instead of expecting empty output, so a change count printed before
    // the write does not fail the test.
    EXPECT_EQ(run.out.find("wrote"), std::string::npos) << run.out;
    // Looks in the folder that holds the asset; a leftover is known by ".import-" in its name.
    for (const auto& entry : fs::directory_iterator(m_Folder.Path()))
        EXPECT_EQ(entry.path().filename().string().find(".import-"), std::string::npos) << entry.path();
}

}  // namespace
