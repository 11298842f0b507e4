// The parser of GoogleSheetToCSV: the sheet's comma-separated text into rows of cells.
#include "devtools/sheets/GoogleSheetToCSV.h"

#include <algorithm>
#include <limits>

namespace ZEQModules {

namespace {

bool IsBreak(char c) { return c == '\n' || c == '\r'; }

// The length of the line break at i (CR LF and LF CR count as one), 0 when there is none.
std::size_t BreakLength(std::string_view text, std::size_t i) {
    if (!IsBreak(text[i])) return 0;
    if (i + 1 < text.size() && IsBreak(text[i + 1]) && text[i + 1] != text[i]) return 2;
    return 1;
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
                                                                   std::vector<std::pair<int, int>>* lineJumps) {
    std::string out;
    out.reserve(text.size());
    bool inQuotes = false;
    bool atCellStart = true;
    int line = 1;       // of the text, at i
    int quoteLine = 1;  // where the open quote was
    int outLine = 0;    // of the result, at i, from 0
    if (lineJumps) lineJumps->assign(1, {0, 1});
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
                ++outLine;
                if (lineJumps && line + 1 != lineJumps->back().second + (outLine - lineJumps->back().first))
                    lineJumps->push_back({outLine, line + 1});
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
    std::string out;
    AppendDecoded(value, out);
    return out;
}

void GoogleSheetToCSV::AppendDecoded(std::string_view value, std::string& out) {
    const std::size_t first = value.find_first_not_of(TRIM_CHARS, 0, sizeof TRIM_CHARS);
    if (first == std::string_view::npos) return;
    const std::size_t last = value.find_last_not_of(TRIM_CHARS, std::string_view::npos, sizeof TRIM_CHARS);
    value = value.substr(first, last - first + 1);
    if (value.find_first_of("\\<") == std::string_view::npos) {
        out.append(value);
        return;
    }
    std::string cell;
    for (const char c : value)
        if (c != '\\') cell += c;
    ReplaceAll(cell, "<br>", "\n");
    ReplaceAll(cell, "<c>", ",");
    out += cell;
}

std::optional<CsvTable> GoogleSheetToCSV::ParseCSV(std::string_view text, bool skipFirstLine, std::string& error) {
    if (text.size() > std::numeric_limits<std::uint32_t>::max() / 2) {
        error = "the text is too large to be a sheet";
        return std::nullopt;
    }
    // A byte-order mark, as a spreadsheet saves "CSV UTF-8" with, is no part of the first cell.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<std::pair<int, int>> jumps;
    const auto cleaned = CleanReturnInCsvTexts(text, error, &jumps);
    if (!cleaned) return std::nullopt;
    // The cleaning pass leaves one form of line break, so the lines are what LINE_SPLIT_RE
    // would give. A sheet's export ends with a line break; what follows the last one is no record.
    std::string_view rest(*cleaned);
    while (!rest.empty() && rest.back() == '\n') rest.remove_suffix(1);
    if (rest.empty()) {
        error = "the sheet is empty: it has no header line";
        return std::nullopt;
    }
    // Each line in turn, with the text's line it starts on.
    auto forEachLine = [&](auto&& visit) {
        std::size_t jump = 0;
        int index = 0;
        for (std::size_t start = 0;; ++index) {
            while (jump + 1 < jumps.size() && jumps[jump + 1].first <= index) ++jump;
            const int line = jumps[jump].second + (index - jumps[jump].first);
            const std::size_t end = std::min(rest.find('\n', start), rest.size());
            if (!visit(rest.substr(start, end - start), line, index)) return false;
            if (end == rest.size()) return true;
            start = end + 1;
        }
    };
    // The cells of a line, at most `limit`: every comma separates, as SPLIT_RE would have it
    // (no quote follows any comma), without the pattern's scan to the end of the line for each
    // comma, which makes a wide line cost the square of its length.
    auto forEachCell = [](std::string_view line, std::size_t limit, auto&& visit) {
        std::size_t count = 0;
        for (std::size_t start = 0; count < limit; start = line.find(',', start) + 1) {
            const std::size_t comma = line.find(',', start);
            visit(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
            ++count;
            if (comma == std::string_view::npos) break;
        }
        return count;
    };
    // Lines a quote is left in go through the pattern itself.
    auto split = [&](std::string_view line, std::size_t limit, int lineNumber, auto&& visit) -> std::optional<std::size_t> {
        if (line.find('"') == std::string_view::npos) return forEachCell(line, limit, visit);
        try {
            const auto cells = SPLIT_RE().Split(std::string(line));
            std::size_t count = 0;
            for (; count < cells.size() && count < limit; ++count) visit(std::string_view(cells[count]));
            return count;
        } catch (const Platform::RegexError& e) {
            error = "line " + std::to_string(lineNumber) + ": " + e.what();
            return std::nullopt;
        }
    };

    // First the sizes, so that the table is made at once at its size.
    std::size_t headerCells = std::numeric_limits<std::size_t>::max();
    std::size_t rows = 0, cells = 0, bytes = 0;
    const bool counted = forEachLine([&](std::string_view line, int lineNumber, int index) {
        const auto n = split(line, headerCells, lineNumber, [&](std::string_view cell) { bytes += cell.size(); });
        if (!n) return false;
        if (index == 0) headerCells = *n;
        if (index == 0 && skipFirstLine) return true;
        ++rows;
        cells += *n;
        return true;
    });
    if (!counted) return std::nullopt;

    CsvTable table;
    table.Reserve(rows, cells, bytes);
    forEachLine([&](std::string_view line, int lineNumber, int index) {
        if (index == 0 && skipFirstLine) return true;
        table.AddRow(lineNumber);
        split(line, headerCells, lineNumber, [&](std::string_view cell) {
            AppendDecoded(cell, table.Text());
            table.EndCell();
        });
        return true;
    });
    return table;
}

std::size_t CsvTable::CellCount(std::size_t row) const {
    const std::size_t end = row + 1 < m_RowStarts.size() ? m_RowStarts[row + 1] : m_CellEnds.size();
    return end - m_RowStarts[row];
}

std::string_view CsvTable::Cell(std::size_t row, std::size_t cell) const {
    const std::size_t index = m_RowStarts[row] + cell;
    const std::size_t start = index == 0 ? 0 : m_CellEnds[index - 1];
    return std::string_view(m_Text).substr(start, m_CellEnds[index] - start);
}

int CsvTable::Line(std::size_t row) const {
    const auto after = std::upper_bound(m_LineJumps.begin(), m_LineJumps.end(), row,
                                        [](std::size_t r, const std::pair<std::uint32_t, int>& jump) { return r < jump.first; });
    if (after == m_LineJumps.begin()) return static_cast<int>(row) + 1;
    const auto& jump = *(after - 1);
    return jump.second + static_cast<int>(row - jump.first);
}

CsvRow CsvTable::Row(std::size_t row) const {
    CsvRow cells;
    for (std::size_t i = 0; i < CellCount(row); ++i) cells.emplace_back(Cell(row, i));
    return cells;
}

std::vector<CsvRow> CsvTable::Rows() const {
    std::vector<CsvRow> rows;
    for (std::size_t r = 0; r < RowCount(); ++r) rows.push_back(Row(r));
    return rows;
}

std::vector<int> CsvTable::Lines() const {
    std::vector<int> lines;
    for (std::size_t r = 0; r < RowCount(); ++r) lines.push_back(Line(r));
    return lines;
}

void CsvTable::Reserve(std::size_t rows, std::size_t cells, std::size_t bytes) {
    m_RowStarts.reserve(rows);
    m_CellEnds.reserve(cells);
    m_Text.reserve(bytes);
}

void CsvTable::AddRow(int line) {
    const auto row = static_cast<std::uint32_t>(m_RowStarts.size());
    if (line != (row == 0 ? 1 : Line(row - 1) + 1)) m_LineJumps.emplace_back(row, line);
    m_RowStarts.push_back(static_cast<std::uint32_t>(m_CellEnds.size()));
}

void CsvTable::AddCell(std::string_view text) {
    m_Text.append(text);
    EndCell();
}

}  // namespace ZEQModules
