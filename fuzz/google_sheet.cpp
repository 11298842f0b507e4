// A spreadsheet's export and a spreadsheet page address as any text. The first byte picks: even,
// the rest is a sheet's comma-separated text, parsed (bit 1: without its header) and, when it
// parses, mapped onto a difficulty table; odd, the rest is a page address for the address helpers.
#include <algorithm>

#include "FuzzSupport.h"
#include "devtools/sheets/GoogleSheetToCSV.h"
#include "devtools/sheets/GoogleSheetUtility.h"
#include "game/records/DifficultyConfig.h"

namespace {

using ZEQModules::GoogleSheetToCSV;
using ZEQModules::GoogleSheetUtility;

// The ranges are spelled out because std::isalnum follows the locale and is undefined for a
// negative char, which a byte from 0x80 up can become.
bool IsIdChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// Parses the text, checks the table's shape, then maps it to records and reads those back. A
// refusal at either stage ends the run early, once its reason is checked.
void Sheet(const std::string& text, bool skipFirstLine) {
    std::string error;
    const auto table = GoogleSheetToCSV::ParseCSV(text, skipFirstLine, error);
    if (!table) {
        fuzz::Check(!error.empty(), "a refused sheet says why");
        fuzz::Check(error.size() <= 300, "the reason does not quote the sheet");
        return;
    }
    // With the header skipped, a table without rows is a valid result.
    fuzz::Check(skipFirstLine || !table->Empty(), "a parsed sheet has its header");
    for (std::size_t i = 0; i < table->RowCount(); ++i) {
        // The i == 0 test must come first: i is unsigned, so i - 1 would wrap at the first row.
        // Line numbers must rise but may leave gaps.
        fuzz::Check(table->Line(i) >= 1 && (i == 0 || table->Line(i) > table->Line(i - 1)), "rows go down the text");
        // Row 0 is the header only when it was not skipped; otherwise it is plain data and sets no
        // width.
        if (!skipFirstLine) fuzz::Check(table->CellCount(i) <= table->CellCount(0), "no row is longer than the header");
        for (std::size_t c = 0; c < table->CellCount(i); ++c)
            fuzz::Check(table->Cell(i, c).find_first_of("\"\\\r") == std::string_view::npos,
                        "quotes, backslashes and CRs are gone from cells");
    }
    // The checks below count row 0 as the header, so they hold only for a table that kept it.
    if (skipFirstLine) return;
    const auto mapped = GoogleSheetUtility::MapTable(*table, Records::ShapeOf<DifficultyConfig>(), "DifficultyConfig", error);
    if (!mapped) {
        fuzz::Check(!error.empty() && error.size() <= 600, "a refused mapping says why, briefly");
        return;
    }
    fuzz::Check(mapped->field == "config", "the table fills the first list");
    // A header and three rows give a RowCount of 4 and a list of 3.
    fuzz::Check(mapped->list.size() + 1 == table->RowCount(), "one record per row after the header");
    // What the mapping made reads back as the record it is.
    Records::Json content = {{"config", mapped->list}};
    DifficultyConfig read;
    fuzz::Check(Records::ReadJson(content, read, error), "the records read back");
    fuzz::Check(GoogleSheetUtility::CalculateChange(&mapped->list, &mapped->list) == 0, "a list equals itself");
}

void Address(const std::string& url) {
    // The empty test is needed because all_of is true for an empty range.
    if (const auto doc = GoogleSheetToCSV::GetDocId(url))
        fuzz::Check(!doc->empty() && std::all_of(doc->begin(), doc->end(), IsIdChar), "a document id is of id characters");
    std::string error;
    if (const auto sheet = GoogleSheetToCSV::GetSheetId(url, &error)) {
        fuzz::Check(error.empty(), "a sheet id comes without an error");
        fuzz::Check(!sheet->empty() && std::all_of(sheet->begin(), sheet->end(), [](char c) { return c >= '0' && c <= '9'; }),
                    "a sheet id is digits");
    }
    // A refused sheet id may have left its reason here, and that would satisfy the check for a
    // refused address below.
    error.clear();
    if (const auto exportUrl = GoogleSheetToCSV::ParseGoogleSheetUrl(url, &error)) {
        fuzz::Check(exportUrl->rfind(GoogleSheetToCSV::DEFAULT_DOCUMENT_BASE, 0) == 0, "the export is on the base address");
        fuzz::Check(exportUrl->find_first_of(" \r\n\t#") == std::string::npos, "the export address is one clean line");
    } else {
        fuzz::Check(!error.empty(), "a refused address says why");
    }
    // Only keys are held to a rule; a value may be anything, even empty.
    for (const auto& [key, value] : GoogleSheetToCSV::DecodeQueryParameters(url))
        fuzz::Check(!key.empty() && key.find_first_of("&;=#") == std::string::npos, "keys are whole pieces");
    (void)GoogleSheetToCSV::GetBetweenString(url, GoogleSheetToCSV::StartDocIdSearch, GoogleSheetToCSV::EndDocIdSearch);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Without a first byte there is nothing to pick by, and size - 1 would wrap.
    if (size == 0) return 0;
    const std::string text = fuzz::Text(data + 1, size - 1);
    // 0 is a sheet with its header, 2 a sheet without it, 1 and 3 an address; higher bits are
    // ignored, so 4 acts as 0.
    if (data[0] & 1) {
        Address(text);
    } else {
        Sheet(text, (data[0] & 2) != 0);
    }
    return 0;
}
