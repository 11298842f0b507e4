// The parser of GoogleSheetToCSV: the sheet's comma-separated text into rows of cells.
#include "devtools/sheets/GoogleSheetToCSV.h"

namespace ZEQModules {

namespace {

bool IsBreak(char c) { return c == '\n' || c == '\r'; }

// The length of the line break at i (CR LF and LF CR count as one), 0 when there is none.
std::size_t BreakLength(std::string_view text, std::size_t i) {
    if (!IsBreak(text[i])) return 0;
    if (i + 1 < text.size() && IsBreak(text[i + 1]) && text[i + 1] != text[i]) return 2;
    return 1;
}

// The cells of a line without quotes: every comma separates, as SPLIT_RE would have it (no
// quote follows any comma), without the pattern's scan to the end of the line for each comma,
// which makes a wide line cost the square of its length.
std::vector<std::string> SplitOnCommas(std::string_view line) {
    std::vector<std::string> cells;
    std::size_t start = 0;
    for (std::size_t comma = line.find(','); comma != std::string_view::npos; comma = line.find(',', start)) {
        cells.emplace_back(line.substr(start, comma - start));
        start = comma + 1;
    }
    cells.emplace_back(line.substr(start));
    return cells;
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    std::string out;
    std::size_t start = 0;
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, start)) {
        out.append(text, start, at - start);
        out.append(to);
        start = at + from.size();
    }
    if (start == 0) return;
    out.append(text, start, std::string::npos);
    text = std::move(out);
}

}  // namespace

const Platform::Regex& GoogleSheetToCSV::SPLIT_RE() {
    static const Platform::Regex re(",(?=(?:[^\"]*\"[^\"]*\")*(?![^\"]*\"))");
    return re;
}

const Platform::Regex& GoogleSheetToCSV::LINE_SPLIT_RE() {
    static const Platform::Regex re("\r\n|\n\r|\n|\r");
    return re;
}

std::optional<std::string> GoogleSheetToCSV::CleanReturnInCsvTexts(std::string_view text, std::string& error,
                                                                   std::vector<int>* lineStarts) {
    std::string out;
    out.reserve(text.size());
    bool inQuotes = false;
    bool atCellStart = true;
    int line = 1;       // of the text, at i
    int quoteLine = 1;  // where the open quote was
    if (lineStarts) lineStarts->assign(1, 1);
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '"') {
            if (i + 1 < text.size() && text[i + 1] == '"') {
                const std::size_t after = i + 2;
                // An empty quoted cell: the sheet's escaping would otherwise read as an apostrophe.
                if (!inQuotes && atCellStart && (after == text.size() || text[after] == ',' || IsBreak(text[after]))) {
                    i = after;
                    atCellStart = false;
                    continue;
                }
                out += '\'';  // a doubled quote inside a cell
                i = after;
                atCellStart = false;
                continue;
            }
            inQuotes = !inQuotes;
            if (inQuotes) quoteLine = line;
            atCellStart = false;
            ++i;
            continue;
        }
        if (const std::size_t length = BreakLength(text, i)) {
            if (inQuotes) {
                out += "<br>";
            } else {
                out += '\n';  // one form of break, so that two in a row stay two lines
                if (lineStarts) lineStarts->push_back(line + 1);
                atCellStart = true;
            }
            ++line;
            i += length;
            continue;
        }
        if (inQuotes && c == ',') {
            out += "<c>";
        } else {
            out += c;
            atCellStart = !inQuotes && c == ',';
        }
        ++i;
    }
    if (inQuotes) {
        error = "line " + std::to_string(quoteLine) + ": a quote is opened and never closed";
        return std::nullopt;
    }
    return out;
}

std::string GoogleSheetToCSV::DecodeSpecialCharsFromCSV(std::string_view value) {
    const std::size_t first = value.find_first_not_of(TRIM_CHARS, 0, sizeof TRIM_CHARS);
    if (first == std::string_view::npos) return "";
    const std::size_t last = value.find_last_not_of(TRIM_CHARS, std::string_view::npos, sizeof TRIM_CHARS);
    std::string out;
    for (const char c : value.substr(first, last - first + 1))
        if (c != '\\') out += c;
    ReplaceAll(out, "<br>", "\n");
    ReplaceAll(out, "<c>", ",");
    return out;
}

std::optional<CsvTable> GoogleSheetToCSV::ParseCSV(std::string_view text, bool skipFirstLine, std::string& error) {
    std::vector<int> lineStarts;
    const auto cleaned = CleanReturnInCsvTexts(text, error, &lineStarts);
    if (!cleaned) return std::nullopt;
    std::vector<std::string> lines;
    try {
        lines = LINE_SPLIT_RE().Split(*cleaned);
    } catch (const Platform::RegexError& e) {
        error = std::string("the text could not be split into lines: ") + e.what();
        return std::nullopt;
    }
    // A sheet's export ends with a line break; what follows the last one is no record.
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    if (lines.empty()) {
        error = "the sheet is empty: it has no header line";
        return std::nullopt;
    }
    CsvTable table;
    std::size_t headerCells = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::vector<std::string> cells;
        try {
            // The cleaning pass leaves no quote behind, so the pattern is only for what it missed.
            cells = lines[i].find('"') == std::string::npos ? SplitOnCommas(lines[i]) : SPLIT_RE().Split(lines[i]);
        } catch (const Platform::RegexError& e) {
            error = "line " + std::to_string(lineStarts[i]) + ": " + e.what();
            return std::nullopt;
        }
        if (i == 0) headerCells = cells.size();
        if (i == 0 && skipFirstLine) continue;
        CsvRow row;
        for (std::size_t c = 0; c < headerCells && c < cells.size(); ++c)
            row.push_back(DecodeSpecialCharsFromCSV(cells[c]));
        table.rows.push_back(std::move(row));
        table.lines.push_back(lineStarts[i]);
    }
    return table;
}

}  // namespace ZEQModules
