#pragma once
// One sheet of an online spreadsheet as a table of cells: the address helpers, the download of
// the sheet's comma-separated export, and the parser. The module holder keeps the component as
// its googleSheetToCsv; the helpers and the parser are static and need no scene.
//
//   GetDocId(url)                  the id after "spreadsheets/d/", up to "/", "?", "#" or the end,
//                                  of letters, digits, "_" and "-"; nothing when there is none
//   GetSheetId(url, error)         "gid" of the query, else of the fragment ("#gid=7"), digits
//                                  only; nothing when there is none, or (with error set) when
//                                  the gid is not a number
//   ParseGoogleSheetUrl(doc, sheet, base)   base + doc + "/export?format=csv" [+ "&gid=" sheet]
//   ParseGoogleSheetUrl(url, &error, base)  the export address of a spreadsheet page address
//   GetBetweenString(text, a, b)   from after the first a to the last b; "" when either is missing
//   DecodeQueryParameters(url)     the query's parameters: pieces split on "&" and ";", a key's
//                                  values joined with ","
//   ParseCSV(text, skip, error)    the table: rows of cells, no row longer than the header;
//                                  nothing (error names the line) for an unbalanced quote or a
//                                  text without a line
//   CleanReturnInCsvTexts, DecodeSpecialCharsFromCSV   the parser's two text passes
//
// DownLoadCsv fetches the export on our HTTP client (redirects followed, at most
// MAX_REDIRECTS, never from https to http) in a routine on this component, and answers exactly
// one of its own callbacks: onComplete with the table, or onError with "Error downloading: ..."
// (a network error's text, "HTTP <status>", a web page instead of the sheet, a table that does
// not parse) or "Unknown Error, null Data" (an empty answer). Several downloads may run at once.
// A bad address answers onError at once, inside the call.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/DeveloperModules.h"
#include "platform/regex/Regex.h"
#include "platform/scene/Component.h"
#include "platform/scene/Routine.h"

namespace ZEQModules {

using CsvRow = std::vector<std::string>;

// Rows of cells, kept compact: the cells' text back to back in one string, with the end of each
// cell and the first cell of each row as offsets into it, and the rows' lines as the few places
// where they stop running one a line. A sheet of short cells would otherwise cost dozens of
// bytes a cell (a string and its allocation each, a list for each row).
class CsvTable {
public:
    std::size_t RowCount() const { return m_RowStarts.size(); }
    bool Empty() const { return m_RowStarts.empty(); }
    std::size_t CellCount(std::size_t row) const;
    std::string_view Cell(std::size_t row, std::size_t cell) const;
    int Line(std::size_t row) const;  // the line of the text the row starts on, from 1
    CsvRow Row(std::size_t row) const;
    std::vector<CsvRow> Rows() const;
    std::vector<int> Lines() const;

    void Reserve(std::size_t rows, std::size_t cells, std::size_t bytes);
    void AddRow(int line);
    void AddCell(std::string_view text);  // to the last row
    // The same in two steps: the next cell's text appended to Text(), then EndCell().
    std::string& Text() { return m_Text; }
    void EndCell() { m_CellEnds.push_back(static_cast<std::uint32_t>(m_Text.size())); }

private:
    std::string m_Text;
    std::vector<std::uint32_t> m_CellEnds;
    std::vector<std::uint32_t> m_RowStarts;                    // index of the row's first cell
    std::vector<std::pair<std::uint32_t, int>> m_LineJumps;  // (row, line) where rows skip lines
};

class GoogleSheetToCSV : public Engine::Cloneable<GoogleSheetToCSV>, public IGoogleSheetToCSV {
public:
    using OnComplete = std::function<void(CsvTable&&)>;
    using OnError = std::function<void(const std::string&)>;

    static inline const std::string StartDocIdSearch = "spreadsheets/d/";
    static inline const std::string EndDocIdSearch = "/";
    static inline const std::string SpreadSheetId = "gid";
    static inline const std::string DEFAULT_DOCUMENT_BASE = "https://docs.google.com/spreadsheets/d/";
    static constexpr int MAX_REDIRECTS = 5;  // a sheet's export answers with one
    static constexpr std::size_t MAX_SHEET_BYTES = std::size_t{8} << 20;
    static constexpr std::chrono::milliseconds DOWNLOAD_TIMEOUT{30000};

    static const Platform::Regex& SPLIT_RE();       // a comma followed by an even number of quotes
    static const Platform::Regex& LINE_SPLIT_RE();  // CR LF, LF CR, LF or CR
    static constexpr char TRIM_CHARS[] = {'"'};

    // The spreadsheet service's document base address; DEFAULT_DOCUMENT_BASE unless set.
    std::string documentBaseUrl = DEFAULT_DOCUMENT_BASE;
    // What TestDownloadFromUrl fetches.
    std::string testUrl;

    void DownLoadCsv(const std::string& url, bool skipFirstLine, OnComplete onComplete, OnError onError);
    void DownLoadCsv(const std::string& docId, const std::optional<std::string>& sheetId, bool skipFirstLine,
                     OnComplete onComplete, OnError onError);
    // Logs the ids of testUrl, then downloads it without its header and logs each row.
    void TestDownloadFromUrl();

    static std::string ParseGoogleSheetUrl(const std::string& docId, const std::optional<std::string>& sheetId,
                                           const std::string& base = DEFAULT_DOCUMENT_BASE);
    static std::optional<std::string> ParseGoogleSheetUrl(std::string_view url, std::string* error,
                                                          const std::string& base = DEFAULT_DOCUMENT_BASE);
    static std::optional<std::string> GetDocId(std::string_view url);
    static std::optional<std::string> GetSheetId(std::string_view url, std::string* error = nullptr);
    static std::string GetBetweenString(std::string_view original, std::string_view start, std::string_view end);
    static std::map<std::string, std::string> DecodeQueryParameters(std::string_view uri);

    static std::optional<CsvTable> ParseCSV(std::string_view text, bool skipFirstLine, std::string& error);
    // Quoted cells made single-line: their quotes dropped, a line break inside written "<br>", a
    // comma "<c>", a doubled quote an apostrophe; a whole-cell "" is an empty cell; every other
    // line break written as a line feed. `lineJumps` gets (line of the result, line of the text)
    // from the first line on and wherever a quoted break makes the two part further; nothing for
    // an unbalanced quote.
    static std::optional<std::string> CleanReturnInCsvTexts(std::string_view text, std::string& error,
                                                            std::vector<std::pair<int, int>>* lineJumps = nullptr);
    static std::string DecodeSpecialCharsFromCSV(std::string_view value);
    // The same, appended to `out`.
    static void AppendDecoded(std::string_view value, std::string& out);

private:
    Engine::Routine DownloadRoutine(std::string url, bool skipFirstLine, OnComplete onComplete, OnError onError);
};

}  // namespace ZEQModules
