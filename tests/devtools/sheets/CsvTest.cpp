// The sheet's comma-separated text into rows of cells: quotes, commas and line breaks inside
// cells, doubled quotes, empty cells, trailing lines, extra cells, backslashes, and refused text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devtools/sheets/GoogleSheetToCSV.h"

namespace {

using ZEQModules::CsvTable;
using ZEQModules::GoogleSheetToCSV;
using Rows = std::vector<std::vector<std::string>>;

// One sheet text with the rows it should give. The name appears in failure messages, as the cases
// share a single test.
struct CsvCase {
    const char* name;
    std::string text;
    Rows rows;
    std::vector<int> lines;  // where each row starts; empty: one line per row
};

TEST(ParseCSV, ReadsRowsOfCells) {
    const CsvCase cases[] = {
        {"plain", "a,b\n1,2\n", {{"a", "b"}, {"1", "2"}}, {}},
        {"no trailing break", "a,b\n1,2", {{"a", "b"}, {"1", "2"}}, {}},
        {"trailing empty lines add no row", "a,b\n1,2\n\n\r\n", {{"a", "b"}, {"1", "2"}}, {}},
        {"an empty line inside is a row of one empty cell", "a,b\n\n1,2\n", {{"a", "b"}, {""}, {"1", "2"}}, {}},
        {"quoted comma", "a,b\n\"x, y\",2\n", {{"a", "b"}, {"x, y", "2"}}, {}},
        {"quoted line feed", "a,b\n\"x\ny\",2\n3,4\n", {{"a", "b"}, {"x\ny", "2"}, {"3", "4"}}, {1, 2, 4}},
        {"quoted CR LF is one line feed", "a,b\r\n\"x\r\ny\",2\r\n", {{"a", "b"}, {"x\ny", "2"}}, {}},
        {"quoted lone CR is a line feed", "a,b\r\"x\ry\",2\r", {{"a", "b"}, {"x\ny", "2"}}, {}},
        {"doubled quote is an apostrophe", "a\n\"say \"\"hi\"\"\"\n", {{"a"}, {"say 'hi'"}}, {}},
        {"whole-cell empty quotes stay empty", "a,b,c\n\"\",x,\"\"\n", {{"a", "b", "c"}, {"", "x", ""}}, {}},
        {"empty quotes at the line's end", "a,b\nx,\"\"\r\ny,z", {{"a", "b"}, {"x", ""}, {"y", "z"}}, {}},
        {"empty cells", "a,b,c\n,,\n", {{"a", "b", "c"}, {"", "", ""}}, {}},
        {"extra cells are cut at the header's count", "a,b\n1,2,3,4\n", {{"a", "b"}, {"1", "2"}}, {}},
        {"short rows stay short", "a,b,c\n1\n", {{"a", "b", "c"}, {"1"}}, {}},
        {"backslashes are removed", "a\nC:\\path\\x\n", {{"a"}, {"C:pathx"}}, {}},
        {"CR LF, LF CR, LF and CR all end a line", "a\r\n1\n\r2\n3\r4", {{"a"}, {"1"}, {"2"}, {"3"}, {"4"}}, {}},
        {"placeholders typed in a cell decode too", "a\nx<c>y<br>z\n", {{"a"}, {"x,y\nz"}}, {}},
        {"a quote in mid-cell toggles", "a\nab\"c,d\"e\n", {{"a"}, {"abc,de"}}, {}},
        {"a byte-order mark is no part of the first cell", "\xEF\xBB\xBF\"a\",b\n1,2\n", {{"a", "b"}, {"1", "2"}}, {}},
    };
    for (const CsvCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        // With false the header is returned as the first row, so the expected rows include it.
        const auto table = GoogleSheetToCSV::ParseCSV(c.text, false, error);
        ASSERT_TRUE(table) << error;
        EXPECT_EQ(table->Rows(), c.rows);
        std::vector<int> lines = c.lines;
        // Fills in 1, 2, 3 and so on, which holds as long as no row but the last spans several
        // lines.
        if (lines.empty())
            for (std::size_t i = 0; i < c.rows.size(); ++i) lines.push_back(static_cast<int>(i) + 1);
        EXPECT_EQ(table->Lines(), lines);
    }
}

TEST(ParseCSV, SkippingTheHeaderStillCutsRowsToIt) {
    std::string error;
    // The header is left out of the result, yet its two cells still set the width, so "1,2,3"
    // loses its third cell. The remaining row keeps line number 2, its place in the sheet.
    const auto table = GoogleSheetToCSV::ParseCSV("a,b\n1,2,3\n", true, error);
    ASSERT_TRUE(table) << error;
    EXPECT_EQ(table->Rows(), (Rows{{"1", "2"}}));
    EXPECT_EQ(table->Lines(), (std::vector<int>{2}));
}

TEST(ParseCSV, RefusesTextItCannotRead) {
    struct Refused {
        const char* name;
        std::string text;
        std::string error;
    };
    const Refused cases[] = {
        {"empty", "", "the sheet is empty"},
        {"only line breaks", "\n\r\n", "the sheet is empty"},
        {"unbalanced quote names its line", "a,b\n1,2\n\"open,3\n4,5\n", "line 3: a quote is opened and never closed"},
        {"a quote left open after a doubled one", "a\n\"x\"\"\n", "line 2: a quote is opened"},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(GoogleSheetToCSV::ParseCSV(c.text, false, error));
        // rfind from position 0 matches only at the start, so the table can give just the
        // beginning of a message.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

TEST(ParseCSV, CellsAreWhatTheCommaPatternSplits) {
    // The parser splits quote-free lines on commas itself; the pattern must agree.
    for (const std::string line : {"a,b", ",,", "x", "a<c>b,c<br>d,", " spaced , cells "}) {
        SCOPED_TRACE(line);
        std::string error;
        const auto table = GoogleSheetToCSV::ParseCSV(line, false, error);
        ASSERT_TRUE(table) << error;
        std::vector<std::string> decoded;
        // The pattern splits text that is still encoded, so each piece is decoded before the
        // comparison. "a<c>b,c<br>d," splits into three pieces, the last one empty, and only then
        // does the first become "a,b".
        for (const std::string& piece : GoogleSheetToCSV::SPLIT_RE().Split(line))
            decoded.push_back(GoogleSheetToCSV::DecodeSpecialCharsFromCSV(piece));
        EXPECT_EQ(table->Rows().at(0), decoded);
    }
}

TEST(ParseCSV, TheTextPassesStandAlone) {
    std::string error;
    // Inside quotes the comma and the line break become placeholders and the quotes go. The comma
    // outside stays, so a later split on commas finds just the real cell borders.
    EXPECT_EQ(GoogleSheetToCSV::CleanReturnInCsvTexts("\"a,b\nc\",d", error), "a<c>b<br>c,d");
    EXPECT_EQ(GoogleSheetToCSV::CleanReturnInCsvTexts("x\r\ny", error), "x\ny");
    // Decoding drops quotes and backslashes and turns the placeholders back into a line feed and a
    // comma.
    EXPECT_EQ(GoogleSheetToCSV::DecodeSpecialCharsFromCSV("\"\"a\\b<br>c<c>d\""), "ab\nc,d");
    EXPECT_EQ(GoogleSheetToCSV::DecodeSpecialCharsFromCSV("\"\""), "");
}

}  // namespace
