// The sheet's download against a real server on 127.0.0.1: the export address, its redirect,
// each kind of failure with its text, downloads side by side, and the editor's import through the
// module holder.
#include <gmock/gmock.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "devtools/sheets/GoogleSheetUtility.h"
#include "framework/ModuleController.h"
#include "platform/http/Client.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/RunSettings.h"
#include "platform/scene/World.h"
#include "support/LocalServer.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ZEQModules::CsvTable;
using ZEQModules::GoogleSheetToCSV;
using ZEQModules::GoogleSheetUtility;
using Rows = std::vector<std::vector<std::string>>;

// A header and two rows, so an unskipped download gives three rows and a skipped one gives two.
// The route serves it for each document id but "other".
const std::string SHEET = "x,y,z,w\n3,1,0,0\n4,11,0,0\n";

// What the two callbacks of one download left behind. Both of them add to calls, so a count of 1
// shows that exactly one of the pair has run, and has run once.
struct Outcome {
    std::optional<CsvTable> table;
    std::optional<std::string> error;
    int calls = 0;
    bool Answered() const { return calls > 0; }
};

// Each test gets its own server and its own scene with one loader in it. A test starts a download,
// then drives the HTTP client and the frames itself through RunUntil, since the answers arrive
// only while these are being run.
class SheetDownload : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Engine::Application::SetMode(Engine::RunMode::Editor);
        auto& routes = m_Server.Routes();
        // The export answers with a redirect to where the text is, as the real service does.
        routes.Get(R"(/spreadsheets/d/([^/]+)/export)", [this](const httplib::Request& request, httplib::Response& answer) {
            // The path comes without its query, so the query is put back before the request is
            // recorded. The tests compare these records word for word.
            m_Server.Hit(request.path + "?" + QueryOf(request));
            const std::string doc = request.matches[1].str();
            if (doc == "missing") {
                answer.status = 404;
                answer.set_content("<html>not found</html>", "text/html");
            } else if (doc == "private") {
                // No status is set, so the page arrives as a success. The loader has to notice
                // from the answer itself that it is no sheet.
                answer.set_content("<!DOCTYPE html>\n<html><body>Sign in</body></html>", "text/html");
            } else if (doc == "empty") {
                answer.set_content("", "text/csv");
            } else if (doc == "broken") {
                answer.set_content("x,y\n\"3,1\n", "text/csv");
            } else if (doc == "loop") {
                answer.status = 307;
                // The redirect leads back to the address just asked for, so it has no end and the
                // client has to give up by its own limit.
                answer.set_header("Location", request.path + "?" + QueryOf(request));
            } else {
                answer.status = 307;
                // Without a gid in the request the parameter is an empty string and the address
                // ends in a slash, as in /sheet-text/doc1/.
                answer.set_header("Location", "/sheet-text/" + doc + "/" + request.get_param_value("gid"));
            }
        });
        // The digits may be missing, which lets the address of a sheet without a gid match too.
        routes.Get(R"(/sheet-text/([^/]+)/(\d*))", [this](const httplib::Request& request, httplib::Response& answer) {
            m_Server.Hit(request.path);
            // For "other" the gid itself becomes the only data row: gid 42 gives "a\n42\n". A test
            // can tell from the table that the right sheet was asked for.
            answer.set_content(request.matches[1].str() == "other" ? "a\n" + request.matches[2].str() + "\n" : SHEET,
                               "text/csv");
        });
        m_Server.Start();

        // Built as a scene is, so the holder wakes with its loader already below it.
        auto& world = Engine::World::Instance();
        world.LoadScene([&] {
            m_Holder = world.CreateObject("ModuleController");
            m_Holder->AddComponent<ZEQModules::ModuleController>();
            m_Loader = m_Holder->CreateChild("GoogleSheetToCSV")->AddComponent<GoogleSheetToCSV>();
        });
        // The base address replaces the host of the pasted link. Links from Page name
        // docs.google.com, but only their ids reach the request, which goes to the local server.
        m_Loader->documentBaseUrl = m_Server.Url("/spreadsheets/d/");
    }

    void TearDown() override {
        EngineTest::TearDown();
        // The route handlers use the fixture through this, so the server is stopped here, while
        // its members still exist.
        m_Server.Stop();
    }

    static std::string QueryOf(const httplib::Request& request) {
        std::string query;
        // The parameters are held sorted by key, so format comes before gid whatever order the
        // client sent them in.
        for (const auto& [key, value] : request.params) query += (query.empty() ? "" : "&") + key + "=" + value;
        return query;
    }

    std::string Page(const std::string& doc, const std::string& tail = "/edit") const {
        return "https://docs.google.com/spreadsheets/d/" + doc + tail;
    }

    // The callbacks hold the outcome by reference, so it must stay alive until the download has
    // answered.
    void Download(const std::string& url, Outcome& outcome, bool skipFirstLine = false) {
        m_Loader->DownLoadCsv(
            url, skipFirstLine,
            [&outcome](const CsvTable& table) {
                outcome.table = table;
                ++outcome.calls;
            },
            [&outcome](const std::string& error) {
                outcome.error = error;
                ++outcome.calls;
            });
    }

    // The condition is tested before the first poll, so one that already holds costs no frame.
    // Each turn polls the client and then runs one frame. After 30 seconds the result is false,
    // which turns a lost answer into a failed test and not a hang.
    bool RunUntil(const std::function<bool()>& done) {
        const auto giveUp = std::chrono::steady_clock::now() + 30s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > giveUp) return false;
            Platform::Http::Client::Instance().Poll();
            Frames(1);
        }
        return true;
    }

    httptest::LocalServer m_Server;
    // Plain pointers into the scene built by SetUp. The fixture never deletes what they point at.
    Engine::GameObject* m_Holder = nullptr;
    GoogleSheetToCSV* m_Loader = nullptr;
};

TEST_F(SheetDownload, TheExportOfTheSheetIsFetchedThroughItsRedirect) {
    Outcome outcome;
    // The gid stands in the fragment, which a client does not send to a server. The loader has to
    // move it into the query, and usp=sharing must not come along, as the recorded addresses show.
    Download(Page("doc1", "/edit?usp=sharing#gid=7"), outcome);
    ASSERT_TRUE(RunUntil([&] { return outcome.Answered(); }));
    ASSERT_TRUE(outcome.table) << outcome.error.value_or("");
    EXPECT_EQ(outcome.table->Rows(), (Rows{{"x", "y", "z", "w"}, {"3", "1", "0", "0"}, {"4", "11", "0", "0"}}));
    EXPECT_THAT(m_Server.Hits(), ElementsAre("/spreadsheets/d/doc1/export?format=csv&gid=7", "/sheet-text/doc1/7"));
    EXPECT_EQ(outcome.calls, 1);
}

TEST_F(SheetDownload, SkippingTheHeader) {
    Outcome outcome;
    Download(Page("doc1"), outcome, true);
    ASSERT_TRUE(RunUntil([&] { return outcome.Answered(); }));
    ASSERT_TRUE(outcome.table) << outcome.error.value_or("");
    EXPECT_EQ(outcome.table->Rows(), (Rows{{"3", "1", "0", "0"}, {"4", "11", "0", "0"}}));
    EXPECT_THAT(m_Server.Hits().front(), "/spreadsheets/d/doc1/export?format=csv");  // no gid: the first sheet
}

TEST_F(SheetDownload, EachFailureHasItsText) {
    const std::pair<std::string, std::string> cases[] = {
        {"missing", "Error downloading: HTTP 404"},
        {"private", "Error downloading: the address answered with a web page, not the sheet's comma-separated text"},
        {"empty", "Unknown Error, null Data"},
        {"broken", "Error downloading: the sheet does not parse: line 2: a quote is opened and never closed"},
        {"loop", "Error downloading: Maximum (5) redirects followed"},
    };
    for (const auto& [doc, text] : cases) {
        SCOPED_TRACE(doc);
        Outcome outcome;
        Download(Page(doc), outcome);
        ASSERT_TRUE(RunUntil([&] { return outcome.Answered(); }));
        ASSERT_TRUE(outcome.error);
        // Searching backwards from position 0 can only match at the start, so this tests a prefix
        // and lets further detail follow the text.
        EXPECT_EQ(outcome.error->rfind(text, 0), 0u) << *outcome.error;
        EXPECT_EQ(outcome.calls, 1);
    }
}

TEST_F(SheetDownload, ANetworkErrorIsReported) {
    // No server listens on this port, so the connection itself fails. The words after the prefix
    // come from the network layer and are not pinned; the test only asks that there are some.
    m_Loader->documentBaseUrl = "http://127.0.0.1:" + std::to_string(httptest::ClosedPort()) + "/spreadsheets/d/";
    Outcome outcome;
    Download(Page("doc1"), outcome);
    ASSERT_TRUE(RunUntil([&] { return outcome.Answered(); }));
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->rfind("Error downloading: ", 0), 0u);
    EXPECT_GT(outcome.error->size(), std::string("Error downloading: ").size());
}

TEST_F(SheetDownload, ABadAddressAnswersAtOnce) {
    // The first address holds no document id and the second has a gid that is not a number. No
    // frame is run before the checks, so the error has to come from within the call, and no
    // request may reach the server.
    for (const std::string& url : {std::string("https://example.com/no/sheet"), Page("doc1", "/edit#gid=first")}) {
        SCOPED_TRACE(url);
        Outcome outcome;
        Download(url, outcome);
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(outcome.error->rfind("Error downloading: ", 0), 0u);
        EXPECT_EQ(outcome.calls, 1);
    }
    EXPECT_TRUE(m_Server.Hits().empty());
}

TEST_F(SheetDownload, ASwitchedOffLoaderAnswersAtOnce) {
    // The loader is switched off through its object. The call must still answer, or a caller would
    // wait for a callback that never comes.
    m_Loader->gameObject()->SetActive(false);
    Outcome outcome;
    Download(Page("doc1"), outcome);
    EXPECT_EQ(outcome.error, "Error downloading: the sheet loader is switched off");
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_TRUE(m_Server.Hits().empty());
}

TEST_F(SheetDownload, DownloadsSideBySideKeepTheirOwnCallbacks) {
    Outcome first, second, third;
    Download(Page("doc1"), first);
    Download(Page("other", "/edit#gid=42"), second);
    Download(Page("missing"), third);
    // All three are awaited together, so no callback is left that could write to an outcome after
    // the test has ended.
    ASSERT_TRUE(RunUntil([&] { return first.Answered() && second.Answered() && third.Answered(); }));
    ASSERT_TRUE(first.table);
    // The header is counted as a row here, because the download was not told to skip it.
    EXPECT_EQ(first.table->RowCount(), 3u);
    ASSERT_TRUE(second.table);
    EXPECT_EQ(second.table->Rows(), (Rows{{"a"}, {"42"}}));
    EXPECT_EQ(third.error, "Error downloading: HTTP 404");
    EXPECT_EQ(first.calls + second.calls + third.calls, 3);
}

TEST_F(SheetDownload, TheTestDownloadLogsTheIdsAndEachRow) {
    m_Loader->testUrl = Page("doc1", "/edit#gid=3");
    m_Loader->TestDownloadFromUrl();
    // The ids are logged by the call itself, before a poll or a frame. The rows need the download,
    // so the test waits for the last one, and the row before it must be there by then.
    EXPECT_TRUE(Logged(Engine::LogSeverity::Message, "DocId: doc1"));
    EXPECT_TRUE(Logged(Engine::LogSeverity::Message, "SheetId: 3"));
    ASSERT_TRUE(RunUntil([&] { return Logged(Engine::LogSeverity::Message, "4 | 11 | 0 | 0"); }));
    EXPECT_TRUE(Logged(Engine::LogSeverity::Message, "3 | 1 | 0 | 0"));
    EXPECT_FALSE(Logged(Engine::LogSeverity::Message, "x | y"));  // the header is skipped
}

TEST_F(SheetDownload, TheEditorImportsTheSheetIntoTheFile) {
    testsupport::TempFolder folder;
    const fs::path file = folder.Path() / "difficulty_v1.json";
    // The import writes to its file, so it works on a copy and the shipped file stays as it is.
    fs::copy_file(fs::path(HUESTACK_SOURCE_ASSETS_DIR) / "config" / "difficulty_v1.json", file);
    std::string error;
    bool usage = false;
    auto asset = std::make_shared<ZEQModules::ConfigAsset>(*ZEQModules::ConfigAsset::Open(file, "", error, usage));

    std::optional<int> count;
    bool done = false;
    // The import below is static and is given no loader. This checks that the module holder hands
    // out the one that points at the local server.
    ASSERT_EQ(ZEQModules::ModuleController::GoogleSheetToCsv(), m_Loader);
    GoogleSheetUtility::ParseGoogleDocToScriptableObject(Page("doc1", "/edit#gid=3"), asset,
                                                         [&](std::optional<int> n, const std::string& why) {
                                                             count = n;
                                                             error = why;
                                                             done = true;
                                                         });
    ASSERT_TRUE(RunUntil([&] { return done; }));
    // The sheet's two rows equal the first two of the shipped seven, so only the dropped rows
    // count: 7 - 2 = 5.
    EXPECT_EQ(count, 5) << error;  // two of seven rows kept
    // The file is read back from disk, which shows that the save was complete by the time the
    // callback ran.
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(Records::Json::parse(text.str())["config"].size(), 2u);
}

}  // namespace
