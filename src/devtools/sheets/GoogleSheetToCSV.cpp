// The download of GoogleSheetToCSV: one routine per request, each with its own callbacks.
#include "devtools/sheets/GoogleSheetToCSV.h"

#include <cctype>
#include <memory>

#include "platform/http/Client.h"
#include "platform/scene/Log.h"

namespace ZEQModules {

namespace {

// A sheet that is not shared, or an address that is not a sheet, answers with a sign-in or
// error page, often after redirects and with status 200.
bool LooksLikeWebPage(std::string_view body) {
    // Leading blanks and line breaks are skipped first, so a page that starts with empty lines is
    // still recognised. Text whose first other character is not '<' counts as a sheet.
    const std::size_t first = body.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos || body[first] != '<') return false;
    std::string head;
    // Fifteen characters cover the longer prefix, which has 14, and lowering them lets "<!DOCTYPE
    // HTML>" match too. The cast matters because tolower is undefined for negative char values,
    // which UTF-8 bytes can be.
    for (const char c : body.substr(first, 15)) head += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return head.rfind("<!doctype html", 0) == 0 || head.rfind("<html", 0) == 0;
}

}  // namespace

void GoogleSheetToCSV::DownLoadCsv(const std::string& url, bool skipFirstLine, OnComplete onComplete,
                                   OnError onError) {
    std::string error;
    const auto docId = GetDocId(url);
    const auto sheetId = GetSheetId(url, &error);
    // Replaces any message GetSheetId left, so a missing document id is the one reported.
    if (!docId) error = "the address holds no spreadsheet document id (\"" + StartDocIdSearch + "<id>\")";
    // The test is on the message, not on sheetId: an address without a sheet id is accepted as
    // long as GetSheetId reports no error.
    if (!error.empty()) {
        if (onError) onError("Error downloading: " + error);
        return;
    }
    DownLoadCsv(*docId, sheetId, skipFirstLine, std::move(onComplete), std::move(onError));
}

void GoogleSheetToCSV::DownLoadCsv(const std::string& docId, const std::optional<std::string>& sheetId,
                                   bool skipFirstLine, OnComplete onComplete, OnError onError) {
    // A routine runs only on an active component; a switched-off loader could never answer.
    if (!IsActiveAndEnabled()) {
        if (onError) onError("Error downloading: the sheet loader is switched off");
        return;
    }
    StartRoutine(DownloadRoutine(ParseGoogleSheetUrl(docId, sheetId, documentBaseUrl), skipFirstLine,
                                 std::move(onComplete), std::move(onError)));
}

// The parameters are taken by value because the coroutine outlives the call that starts it;
// references could dangle after the first suspension. A run that reaches its end calls at most one
// of the two callbacks.
Engine::Routine GoogleSheetToCSV::DownloadRoutine(std::string url, bool skipFirstLine, OnComplete onComplete,
                                                  OnError onError) {
    Platform::Http::RequestOptions options;
    options.maxRedirects = MAX_REDIRECTS;
    options.maxBodyBytes = MAX_SHEET_BYTES;
    options.timeout = DOWNLOAD_TIMEOUT;
    const std::shared_ptr<Platform::Http::Request> request = Platform::Http::Client::Instance().Get(url, {}, options);
    co_await Platform::Http::WaitFor(request);

    if (request->IsNetworkError() || request->IsHttpError()) {
        if (onError) onError("Error downloading: " + request->Error());
        co_return;
    }
    // A reference into the request, valid because the local shared pointer keeps the request
    // alive.
    const std::string& body = request->Body();
    if (body.empty()) {
        if (onError) onError("Unknown Error, null Data");
        co_return;
    }
    // Checked before parsing, since markup with balanced quotes would parse as rows of cells and
    // reach onComplete as a sheet.
    if (LooksLikeWebPage(body)) {
        if (onError)
            onError("Error downloading: the address answered with a web page, not the sheet's comma-separated "
                    "text (is the spreadsheet shared with anyone who has the link?)");
        co_return;
    }
    std::string error;
    // A skipped first line still sets the width: under a header of 3 cells, a row of 5 keeps its
    // first 3.
    auto table = ParseCSV(body, skipFirstLine, error);
    if (!table) {
        if (onError) onError("Error downloading: the sheet does not parse: " + error);
        co_return;
    }
    if (onComplete) onComplete(std::move(*table));
}

void GoogleSheetToCSV::TestDownloadFromUrl() {
    std::string error;
    const auto docId = GetDocId(testUrl);
    // The error is not logged here, as DownLoadCsv reads the address again and reports it through
    // the callback below.
    const auto sheetId = GetSheetId(testUrl, &error);
    Engine::Log::Message("DocId: " + docId.value_or("(none)"));
    Engine::Log::Message("SheetId: " + sheetId.value_or("(none)"));
    DownLoadCsv(
        testUrl, true,
        [](const CsvTable& table) {
            for (std::size_t r = 0; r < table.RowCount(); ++r) {
                std::string line;
                for (std::size_t i = 0; i < table.CellCount(r); ++i) line += (i ? " | " : "") + std::string(table.Cell(r, i));
                Engine::Log::Message(line);
            }
        },
        [](const std::string& message) { Engine::Log::Error(message); });
}

}  // namespace ZEQModules
