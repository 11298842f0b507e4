// A table imported into a real configuration file: the file's own checks, the write only when
// something changed, the other members kept, the record types an import can and cannot fill.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "devtools/sheets/ConfigAsset.h"
#include "devtools/sheets/GoogleSheetUtility.h"
#include "platform/scene/RunSettings.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using Json = Records::Json;
using ZEQModules::ConfigAsset;
using ZEQModules::GoogleSheetToCSV;
using ZEQModules::GoogleSheetUtility;

// Used only as a source to read or copy from. The imports write to copies in a temporary folder.
const fs::path SHIPPED = fs::path(HUESTACK_SOURCE_ASSETS_DIR) / "config";

std::string ReadAll(const fs::path& path) {
    // Binary mode, so that two readings can be compared byte for byte.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A write that renames a new file over the old one gives the path another inode. The same number
// before and after an import therefore shows that the file was not replaced, which equal contents
// alone would not. The result is 0 if the path cannot be examined.
ino_t Inode(const fs::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// The names in a folder that an import's temporary file would have.
std::vector<std::string> Temporaries(const fs::path& folder) {
    std::vector<std::string> names;
    // Looks at this folder alone, not below it, so a test with a subfolder asks for each of them
    // separately.
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(".import-") != std::string::npos) names.push_back(entry.path().filename());
    return names;
}

// The id of a process that has ended.
pid_t EndedProcess() {
    const pid_t child = ::fork();
    // The child leaves through _exit, which skips the exit handlers and the flushing of buffers it
    // inherited from the test program.
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    // The child has been waited for by now. Without that it would remain as a zombie and its id
    // would still belong to an existing process.
    return child;
}

// Two ways into an import: Import calls the parse, map and save steps one by one, while
// ImportLocal goes through the editor's entry point with a file and a callback.
class SheetImport : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Imports are refused outside editor mode, as ThePlayerBuildFetchesNothing shows, so each
        // test starts in it.
        Engine::Application::SetMode(Engine::RunMode::Editor);
    }

    fs::path Copy(const std::string& name) {
        const fs::path target = m_Folder.Path() / name;
        // Copying onto an existing file throws, so a test can copy each name only once.
        fs::copy_file(SHIPPED / name, target);
        return target;
    }

    std::shared_ptr<ConfigAsset> Open(const fs::path& file, const std::string& type = "") {
        std::string error;
        bool usage = false;
        auto asset = ConfigAsset::Open(file, type, error, usage);
        // A failed open is recorded as a test failure but does not stop here. The caller then gets
        // a null pointer, which Import checks for.
        EXPECT_TRUE(asset) << error;
        return asset ? std::make_shared<ConfigAsset>(std::move(*asset)) : nullptr;
    }

    // The sheet file into the asset through the editor's own import, which saves and reports.
    std::optional<int> ImportLocal(const std::shared_ptr<ConfigAsset>& asset, const std::string& csv, std::string& error) {
        const fs::path sheet = m_Folder.Path() / "sheet.csv";
        // The stream is a temporary that closes at the end of the statement, so the whole text is
        // on disk before the import reads it. A second call overwrites the same sheet.csv.
        std::ofstream(sheet) << csv;
        std::optional<int> count;
        // Tells a callback that never ran from one that ran with an empty reason.
        error = "not called";
        GoogleSheetUtility::ParseLocalCsvToScriptableObject(sheet.string(), asset, [&](std::optional<int> n, const std::string& why) {
            count = n;
            error = why;
        });
        return count;
    }

    // The table into the file, as the editor's import does; the change count or nothing.
    std::optional<int> Import(const fs::path& file, const std::string& csv, std::string& error) {
        // The asset is opened anew on each call, so a second import compares with what is on disk
        // and not with values kept in memory.
        auto asset = Open(file);
        if (!asset) return std::nullopt;
        // The first line is not skipped, because the mapping needs the header to find the fields.
        const auto table = GoogleSheetToCSV::ParseCSV(csv, false, error);
        if (!table) return std::nullopt;
        const auto count = GoogleSheetUtility::ParseCSVToScriptableObject(*table, *asset, error);
        // The test is for the presence of a count, not for one above zero. A count of 0 also goes
        // on to SetDirty, which then leaves the file untouched.
        if (count && !GoogleSheetUtility::SetDirty(*asset, error)) return std::nullopt;
        return count;
    }

    testsupport::TempFolder m_Folder;
};

// Its three rows equal the first three shipped ones. The header also carries a remark in brackets
// and a notes column that names no field, and one note has a comma within quotes; none of this may
// reach the file.
constexpr const char* DIFFICULTY_SHEET = "x,y (from level),z,w,notes\n3,1,0,0,start\n4,11,0,0,\n5,26,10,6,\"every tenth, six\"\n";

TEST_F(SheetImport, ASecondImportOfTheSameSheetChangesNothingAndLeavesTheFileAlone) {
    const fs::path file = Copy("difficulty_v1.json");
    std::string error;
    const auto first = Import(file, DIFFICULTY_SHEET, error);
    ASSERT_TRUE(first) << error;
    EXPECT_EQ(*first, 4);  // the shipped table has seven rows: three kept, four dropped
    EXPECT_TRUE(Logged(Engine::LogSeverity::Message, "difficulty_v1 Change Count: 4"));
    // Pins the layout of a written file as well as its values: two spaces per level, one record to
    // a line and a line break at the end.
    EXPECT_EQ(ReadAll(file),
              "{\n  \"config\": [\n    {\"x\": 3, \"y\": 1, \"z\": 0, \"w\": 0},\n    {\"x\": 4, \"y\": 11, \"z\": 0, \"w\": 0},\n"
              "    {\"x\": 5, \"y\": 26, \"z\": 10, \"w\": 6}\n  ]\n}\n");

    const std::string written = ReadAll(file);
    const ino_t inode = Inode(file);
    const auto second = Import(file, DIFFICULTY_SHEET, error);
    ASSERT_TRUE(second) << error;
    EXPECT_EQ(*second, 0);
    EXPECT_EQ(ReadAll(file), written);
    EXPECT_EQ(Inode(file), inode);  // not even rewritten with the same bytes
    // One entry means the file alone, with no temporary file beside it. This holds because Import
    // takes its text from memory and leaves no sheet.csv in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_Folder.Path()), fs::directory_iterator()), 1);
}

// Here the asset stays open between the imports, so it has to take over the rows it has written.
// If it still held the seven rows it was opened with, the second import would count 4 again.
TEST_F(SheetImport, ASecondImportThroughTheSameAssetLeavesTheFileAlone) {
    const fs::path file = Copy("difficulty_v1.json");
    const auto asset = Open(file);
    std::string error;
    ASSERT_EQ(ImportLocal(asset, DIFFICULTY_SHEET, error), 4) << error;
    const std::string written = ReadAll(file);
    const ino_t inode = Inode(file);
    ASSERT_EQ(ImportLocal(asset, DIFFICULTY_SHEET, error), 0) << error;
    EXPECT_EQ(ReadAll(file), written);
    EXPECT_EQ(Inode(file), inode);
}

TEST_F(SheetImport, AWriteThatFailsIsReportedAndLeavesNoTemporaryFile) {
    const fs::path file = Copy("difficulty_v1.json");
    // Opened while the file is still there. What has to fail is the later write, not the opening.
    const auto asset = Open(file);
    // A folder where the file was: no one, not even root, can rename a file over it.
    fs::remove(file);
    fs::create_directories(file / "inside");
    std::string error;
    EXPECT_EQ(ImportLocal(asset, DIFFICULTY_SHEET, error), std::nullopt);
    EXPECT_EQ(error.rfind("cannot write " + file.string() + ": ", 0), 0u) << error;
    EXPECT_TRUE(Logged(Engine::LogSeverity::Error, "cannot write " + file.string()));
    // The name after the check is read only when the check fails, and then the list has at least
    // one entry.
    EXPECT_TRUE(Temporaries(m_Folder.Path()).empty()) << Temporaries(m_Folder.Path()).front();
    EXPECT_TRUE(fs::is_directory(file / "inside"));
}

TEST_F(SheetImport, AnImportThroughALinkWritesTheFileItPointsAtAndKeepsItsMode) {
    fs::create_directories(m_Folder.Path() / "real");
    const fs::path real = m_Folder.Path() / "real" / "difficulty_v1.json";
    fs::copy_file(SHIPPED / "difficulty_v1.json", real);
    // Mode 0640, which is unlikely to be what a newly created file gets. A replacement file
    // therefore has to take the mode over from the old one.
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const fs::path link = m_Folder.Path() / "difficulty_v1.json";
    // The target is relative and is resolved from the folder of the link, not from the working
    // directory of the test.
    fs::create_symlink(fs::path("real") / "difficulty_v1.json", link);

    std::string error;
    ASSERT_EQ(ImportLocal(Open(link), DIFFICULTY_SHEET, error), 4) << error;
    // A rename onto the link's own path would put a plain file in its place and leave the real one
    // with its old rows.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Json::parse(ReadAll(real))["config"].size(), 3u);
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_TRUE(Temporaries(m_Folder.Path()).empty());
    EXPECT_TRUE(Temporaries(m_Folder.Path() / "real").empty());
}

TEST_F(SheetImport, ATemporaryFileLeftByAKilledImportGoesWithTheNextImport) {
    const fs::path file = Copy("difficulty_v1.json");
    // The process id at the end of the name tells whose file it is. An import may clear away the
    // file of a process that has ended, but the test's parent is still running, so the second file
    // could be in use.
    const std::string ended = ".difficulty_v1.json.import-" + std::to_string(EndedProcess());
    const std::string running = ".difficulty_v1.json.import-" + std::to_string(::getppid());  // not ours to remove
    std::ofstream(m_Folder.Path() / ended) << "{";
    std::ofstream(m_Folder.Path() / running) << "{";
    std::string error;
    ASSERT_EQ(ImportLocal(Open(file), DIFFICULTY_SHEET, error), 4) << error;
    // The whole list is compared, so the file of this import must be gone too, not just the one
    // left by the ended process.
    EXPECT_EQ(Temporaries(m_Folder.Path()), std::vector<std::string>{running});
}

TEST_F(SheetImport, TheSameValuesAsTheShippedFileCountNoChange) {
    const fs::path file = Copy("difficulty_v1.json");
    const std::string before = ReadAll(file);
    std::string error;
    // All seven shipped rows with equal values. The count is 0, and the unchanged bytes show that
    // the file is not rewritten merely to settle its layout.
    const auto count = Import(file,
                              "x,y,z,w\n3,1,0,0\n4,11,0,0\n5,26,10,6\n6,46,10,7\n7,71,10,8\n8,101,10,9\n9,151,10,10\n",
                              error);
    ASSERT_TRUE(count) << error;
    EXPECT_EQ(*count, 0);
    EXPECT_EQ(ReadAll(file), before);
}

TEST_F(SheetImport, ASheetThatBreaksTheFilesOwnChecksWritesNothing) {
    const fs::path file = Copy("difficulty_v1.json");
    const std::string before = ReadAll(file);
    struct Bad {
        const char* name;
        std::string csv;
        std::string error;
    };
    const Bad cases[] = {
        {"rows out of order", "x,y,z,w\n3,1,0,0\n4,1,0,0\n", file.string() + ": config[1].y: is 1, not above the row before"},
        {"a header and no rows", "x,y,z,w\n", file.string() + ": config: the table is empty"},
        {"a cell that is no number", "x,y\n3,one\n", "line 2, column B (\"y\"), cell \"one\": not a number"},
        {"a wrong sheet", "name,score\nann,3\n", "no column of the sheet names a field of DifficultyConfig.config"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(Import(file, c.csv, error));
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        // Since nothing was written, the next case starts from the same file.
        EXPECT_EQ(ReadAll(file), before);
    }
}

TEST_F(SheetImport, TheOtherMembersOfTheFileAreKept) {
    const fs::path file = Copy("base_game_config.json");
    std::string error;
    // The capital headers find the fields r, g, b and a. The values are sums of powers of two, so
    // they pass through a float and back into text without rounding and can be compared exactly.
    const auto count = Import(file, "R,G,B,A\n0.5,0.25,0.125,1\n", error);
    ASSERT_TRUE(count) << error;
    const Json written = Json::parse(ReadAll(file));
    const Json shipped = Json::parse(ReadAll(SHIPPED / "base_game_config.json"));
    EXPECT_EQ(written["numberUndoStart"], shipped["numberUndoStart"]);
    EXPECT_EQ(written["listWaterColor"], Json::parse(R"([{"r":0.5,"g":0.25,"b":0.125,"a":1}])"));
    EXPECT_FALSE(written.contains("listLevelData"));  // read from its own file, never written here
    // One row replaces the whole list. With n shipped colours, n - 1 are dropped and the remaining
    // one differs, which makes n changes.
    EXPECT_EQ(*count, static_cast<int>(shipped["listWaterColor"].size()));
}

TEST_F(SheetImport, RecordTypesWithoutAListOfRecordsAreRefused) {
    // The refusal comes from the shape of the record: one has no list at all, the other a list of
    // plain texts with no fields to match a header against. The content of the sheet plays no
    // part.
    for (const auto& [name, error] : std::vector<std::pair<std::string, std::string>>{
             {"inter_delay_v1.json", "InterDelayConfig holds no list for a sheet to fill"},
             {"game_resources.json", "GameResources.listBallSpriteV1 is a list of a text, which has no fields"}}) {
        SCOPED_TRACE(name);
        const fs::path file = Copy(name);
        std::string why;
        EXPECT_FALSE(Import(file, "a\n1\n", why));
        EXPECT_EQ(why.rfind(error, 0), 0u) << why;
    }
}

TEST_F(SheetImport, TheRecordTypeComesFromTheFileNameOrIsNamed) {
    const fs::path own = m_Folder.Path() / "my_table.json";
    fs::copy_file(SHIPPED / "difficulty_v2.json", own);
    struct OpenCase {
        fs::path file;
        std::string type;
        bool opens;
        // Tells a mistake in naming the record type from trouble with the file. The missing
        // difficulty_v4.json fails with this flag false.
        bool usage;
        std::string error;
    };
    // A file name that is not known needs a type, and the type has to be the full record name:
    // "Difficulty" does not stand for DifficultyConfig. For a known file name, a type that
    // contradicts it is refused.
    const OpenCase cases[] = {
        {own, "DifficultyConfig", true, false, ""},
        {own, "", false, true, "my_table.json is not one of the game's configuration files: name its record type with --type"},
        {own, "Difficulty", false, true, "no configuration record is called Difficulty"},
        {Copy("difficulty_v3.json"), "LevelList", false, true, "difficulty_v3.json holds a DifficultyConfig, not a LevelList"},
        {m_Folder.Path() / "difficulty_v4.json", "", false, false, "the file"},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.file.filename().string() + " " + c.type);
        std::string error;
        bool usage = false;
        const auto asset = ConfigAsset::Open(c.file, c.type, error, usage);
        EXPECT_EQ(asset.has_value(), c.opens);
        EXPECT_EQ(usage, c.usage);
        if (!c.opens) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

TEST_F(SheetImport, ThePlayerBuildFetchesNothing) {
    // Overrides the editor mode that SetUp has set. Opening the asset still works in this mode;
    // reading, downloading and importing do not.
    Engine::Application::SetMode(Engine::RunMode::Player);
    const fs::path file = Copy("difficulty_v1.json");
    const fs::path csv = m_Folder.Path() / "sheet.csv";
    std::ofstream(csv) << DIFFICULTY_SHEET;
    const std::string before = ReadAll(file);

    std::string error;
    GoogleSheetUtility::GetLocalCsv(csv.string(), [](const ZEQModules::CsvTable&) { FAIL() << "read in a player build"; },
                                    [&](const std::string& message) { error = message; });
    EXPECT_EQ(error, GoogleSheetUtility::EDITOR_ONLY_MESSAGE);
    // Emptied so that the next check cannot pass on the message of the call before.
    error.clear();
    GoogleSheetUtility::DownLoadCsvEditor("https://docs.google.com/spreadsheets/d/abc/edit",
                                          [](const ZEQModules::CsvTable&) { FAIL() << "downloaded in a player build"; },
                                          [&](const std::string& message) { error = message; });
    EXPECT_EQ(error, GoogleSheetUtility::EDITOR_ONLY_MESSAGE);

    bool done = false;
    GoogleSheetUtility::ParseLocalCsvToScriptableObject(csv.string(), Open(file),
                                                        [&](std::optional<int>, const std::string&) { done = true; });
    // Unlike the two calls above, which report the refusal through their error callback, the
    // import does not call back at all in a player build.
    EXPECT_FALSE(done);
    EXPECT_EQ(ReadAll(file), before);
}

TEST_F(SheetImport, TheEditorImportsALocalCsvIntoTheFile) {
    const fs::path file = Copy("difficulty_v1.json");
    const fs::path csv = m_Folder.Path() / "sheet.csv";
    std::ofstream(csv) << DIFFICULTY_SHEET;
    std::optional<int> count;
    std::string error = "not called";
    GoogleSheetUtility::ParseLocalCsvToScriptableObject(csv.string(), Open(file),
                                                        [&](std::optional<int> n, const std::string& why) {
                                                            count = n;
                                                            error = why;
                                                        });
    ASSERT_EQ(count, 4) << error;
    EXPECT_EQ(Json::parse(ReadAll(file))["config"].size(), 3u);

    // The count still holds 4 from the first import, so finding it empty afterwards proves that
    // this callback ran and reported a failure.
    GoogleSheetUtility::ParseLocalCsvToScriptableObject((m_Folder.Path() / "missing.csv").string(), Open(file),
                                                        [&](std::optional<int> n, const std::string& why) {
                                                            count = n;
                                                            error = why;
                                                        });
    EXPECT_EQ(count, std::nullopt);
    EXPECT_NE(error.find("missing.csv"), std::string::npos) << error;
    EXPECT_TRUE(Logged(Engine::LogSeverity::Error, "missing.csv"));
}

}  // namespace
