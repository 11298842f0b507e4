// A table onto a list of records through their field descriptions: header names, each kind of
// cell, and the sheets that are refused with their line, column and cell.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "devtools/sheets/GoogleSheetUtility.h"
#include "support/TestSupport.h"

namespace sheettest {

// The gap between 0 and 3 matters: a cell "2" lies between two members and must be refused, while
// "3" is accepted as Wild.
enum class Mood : std::int32_t { Calm = 0, Wild = 3 };

// One field for each kind of cell, and a list that no cell can fill. The defaults differ from what
// an empty cell gives, so a missing column can be told from an empty cell: count is 7 without its
// column and 0 with an empty cell.
struct Row {
    float speed = 0.5f;
    std::int32_t count = 7;
    bool on = true;
    std::string label = "none";
    Mood mood = Mood::Wild;
    std::vector<int> tags;
};

// The number beside the list shows that the mapping picks out the list of records by itself; the
// tests expect it to find "rows".
struct Sheet {
    std::int32_t version = 1;
    std::vector<Row> rows;
};

}  // namespace sheettest

template <>
struct Records::EnumMembers<sheettest::Mood> {
    static const std::vector<std::pair<std::string, sheettest::Mood>>& Get() {
        // Built on the first call and kept, so the returned reference stays valid. The order here
        // is the order in which an error lists the names: "not one of Calm, Wild".
        static const std::vector<std::pair<std::string, sheettest::Mood>> members = {{"Calm", sheettest::Mood::Calm},
                                                                                     {"Wild", sheettest::Mood::Wild}};
        return members;
    }
};

template <>
struct Records::Description<sheettest::Row> {
    static const RecordType<sheettest::Row>& Get() {
        using sheettest::Row;
        // Messages list the fields in this order, and the tests compare them word for word. Moving
        // a member here changes the expected texts below.
        static const RecordType<Row> type{"Row",
                                          {Member("speed", &Row::speed), Member("count", &Row::count),
                                           Member("on", &Row::on), Member("label", &Row::label),
                                           Member("mood", &Row::mood), Member("tags", &Row::tags)}};
        return type;
    }
};

template <>
struct Records::Description<sheettest::Sheet> {
    static const RecordType<sheettest::Sheet>& Get() {
        using sheettest::Sheet;
        static const RecordType<Sheet> type{"Sheet", {Member("version", &Sheet::version), Member("rows", &Sheet::rows)}};
        return type;
    }
};

namespace {

using Json = Records::Json;
using ZEQModules::CsvTable;
using ZEQModules::GoogleSheetToCSV;
using ZEQModules::GoogleSheetUtility;

class SheetMapping : public testsupport::EngineTest {
protected:
    // Parse errors and mapping errors come back through the same error text, so a test sees only
    // the first stage that failed.
    std::optional<GoogleSheetUtility::SheetList> Map(const std::string& csv, std::string& error) {
        const auto table = GoogleSheetToCSV::ParseCSV(csv, false, error);
        if (!table) return std::nullopt;
        return GoogleSheetUtility::MapTable(*table, Records::ShapeOf<sheettest::Sheet>(), "Sheet", error);
    }
    // For sheets with exactly one data row. A failed mapping or another number of rows gives a
    // JSON null.
    Json MapOne(const std::string& csv) {
        std::string error;
        const auto mapped = Map(csv, error);
        EXPECT_TRUE(mapped) << error;
        if (!mapped || mapped->list.size() != 1) return nullptr;
        return mapped->list[0];
    }
};

TEST_F(SheetMapping, HeadersNameFieldsWithoutRemarksSpacesOrCase) {
    std::string error;
    // "Spe ed (m/s)" loses its bracketed remark and its inner space and becomes speed; "  COUNT "
    // becomes count. The text cell "Hi there" keeps its space, as this clean-up is for headers
    // alone.
    const auto mapped = Map("Spe ed (m/s),  COUNT ,notes (not a field),La bel\n1.5,3,whatever,Hi there\n", error);
    ASSERT_TRUE(mapped) << error;
    EXPECT_EQ(mapped->field, "rows");
    // Fields without a column keep their construction values; the notes column is ignored.
    EXPECT_EQ(mapped->list, Json::parse(R"([{"speed":1.5,"count":3,"on":true,"label":"Hi there","mood":3,"tags":[]}])"));
}

TEST_F(SheetMapping, HeadersNameFieldsWhateverWhiteSpaceSurroundsThem) {
    // Some literals are split in two because a hex escape takes in every hex digit after it: the c
    // of "count" would otherwise become part of the escape before it.
    const char* const headers[] = {
        "count\xC2\xA0",            // a no-break space
        "\xE2\x80\x83" "count\t",     // an em space
        "\xE3\x80\x80" "COUNT\xE2\x80\xAF",  // an ideographic and a narrow no-break space
        "\xEF\xBB\xBF count",         // a byte-order mark inside the text
    };
    for (const char* header : headers) {
        SCOPED_TRACE(header);
        // The notes column comes first, so the byte-order mark stands in the middle of the text,
        // where stripping one from the start would not reach it.
        EXPECT_EQ(MapOne(std::string("notes,") + header + "\nn,7\n")["count"], 7);
    }
}

TEST_F(SheetMapping, AColumnThatNamesNoFieldBesideOnesThatDoIsReported) {
    // A zero-width space is no white space: the header stays unknown, and the warning shows it.
    MapOne("count,spe\xE2\x80\x8B" "ed,notes\n1,2,3\n");
    EXPECT_TRUE(Logged(Engine::LogSeverity::Warning,
                       "line 1, column B (\"spe\\u200bed\") names no field of Sheet.rows (speed, count, on, label, "
                       "mood, tags); its cells are left out"));
    EXPECT_TRUE(Logged(Engine::LogSeverity::Warning, "column C (\"notes\") names no field"));
    EXPECT_FALSE(Logged(Engine::LogSeverity::Warning, "column A"));
}

TEST_F(SheetMapping, EachKindOfCell) {
    struct CellCase {
        const char* column;
        std::string cell;
        Json value;
    };
    // Numbers and enum names may have spaces around them, while a text keeps its own. An empty
    // cell gives 0, false or an empty text, but leaves an enum at its default. For a bool, words
    // such as "No" and "0" are false and "x" is true.
    const CellCase cases[] = {
        {"speed", "2.25", 2.25},
        {"speed", " -1e2 ", -100.0},
        {"speed", "+3", 3.0},
        {"speed", "", 0.0},
        {"count", "42", 42},
        {"count", " -5 ", -5},
        {"count", "", 0},
        {"on", "", false},
        {"on", "FALSE", false},
        {"on", "false", false},
        {"on", "0", false},
        {"on", "No", false},
        {"on", "TRUE", true},
        {"on", "x", true},
        {"label", "", ""},
        {"label", "  padded  ", "  padded  "},
        {"label", "\"a, b\"", "a, b"},
        {"mood", "Calm", 0},
        {"mood", " Wild ", 3},
        {"mood", "3", 3},
        {"mood", "", 3},  // an empty cell keeps the default
    };
    for (const CellCase& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " <- [" + c.cell + "]");
        // A notes column first, so that an empty cell does not make an empty line.
        const Json row = MapOne(std::string("notes,") + c.column + "\nn," + c.cell + "\n");
        EXPECT_EQ(row[c.column], c.value);
    }
}

TEST_F(SheetMapping, ACellThatDoesNotReadNamesLineColumnAndCell) {
    struct Bad {
        std::string csv;
        std::string error;
    };
    const Bad cases[] = {
        {"label,speed\nok,1\nok,fast\n", R"(line 3, column B ("speed"), cell "fast": not a number)"},
        {"speed\n1e999\n", R"(line 2, column A ("speed"), cell "1e999": the number is out of range)"},
        {"speed\n1e39\n", R"(line 2, column A ("speed"), cell "1e39": the number is out of range)"},
        {"speed\nnan\n", R"(line 2, column A ("speed"), cell "nan": not a number)"},
        {"count\n2.5\n", R"(line 2, column A ("count"), cell "2.5": not a whole number)"},
        {"count\n3000000000\n", R"(line 2, column A ("count"), cell "3000000000": the number is out of range)"},
        {"mood\nAngry\n", R"(line 2, column A ("mood"), cell "Angry": not one of Calm, Wild)"},
        {"mood\n2\n", R"(line 2, column A ("mood"), cell "2": not one of Calm, Wild)"},
        {"label,count\n\"two\nlines\",x\n", R"(line 2, column B ("count"), cell "x": not a whole number)"},
        {"a,b,c,count\n1,2,3,4\n1,2\n", R"(line 3, column D ("count"): the row ends before this column (2 cells))"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.csv);
        std::string error;
        EXPECT_FALSE(Map(c.csv, error));
        EXPECT_EQ(error, c.error);
    }
    // Bytes that are no UTF-8 make no text field, and the error still shows the cell.
    std::string error;
    // The byte 0xFF never occurs in UTF-8. The message shows it as the replacement character,
    // whose three bytes stand in the expected text, so the error itself stays valid UTF-8.
    EXPECT_FALSE(Map("label\nab\xff\n", error));
    EXPECT_EQ(error, "line 2, column A (\"label\"), cell \"ab\xef\xbf\xbd\": the text is not UTF-8");
    // A comma in an unquoted cell splits it: the header has one cell, so the row keeps "1".
    EXPECT_EQ(MapOne("speed\n1,5\n")["speed"], 1.0);
}

TEST_F(SheetMapping, SheetsThatFillNothingAreRefused) {
    struct Bad {
        std::string csv;
        std::string error;
    };
    // A column that names the list field is an error even beside a usable one, whereas a column
    // that names no field is only left out with a warning as long as another one matches.
    const Bad cases[] = {
        {"notes,more notes\n1,2\n", "no column of the sheet names a field of Sheet.rows (speed, count, on, label, mood, tags)"},
        {"speed,tags\n1,2\n", R"(line 1, column B ("tags"): names tags, a list, which a cell cannot fill)"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.csv);
        std::string error;
        EXPECT_FALSE(Map(c.csv, error));
        EXPECT_EQ(error, c.error);
    }
    std::string error;
    // A table without a single line cannot come from the texts above, so it is built directly. It
    // differs from a header without rows, which maps to an empty list.
    EXPECT_FALSE(GoogleSheetUtility::MapTable(CsvTable{}, Records::ShapeOf<sheettest::Sheet>(), "Sheet", error));
    EXPECT_EQ(error, "the sheet has no header line");

    // More rows than a configuration file can hold entries of the record: refused before mapping.
    std::string rows = "count\n";
    // The limit of 4194304 bytes leaves about 41.9 bytes for each of 100000 entries, less than one
    // Row takes with all its field names. The header line is not counted as a row.
    for (int i = 0; i < 100000; ++i) rows += "1\n";
    EXPECT_FALSE(Map(rows, error));
    // The text is checked only up to the size, so the estimated number of bytes is not pinned.
    EXPECT_EQ(error.rfind("the sheet has 100000 rows: as entries of Sheet.rows they take at least ", 0), 0u) << error;
    EXPECT_NE(error.find("a configuration file holds at most 4194304"), std::string::npos) << error;
}

// The mapping accepts this. Whether an empty table is allowed is left to the checks of the
// configuration file, which refuse it for difficulty_v1.json in the import tests.
TEST_F(SheetMapping, AHeaderWithoutRowsIsAnEmptyList) {
    std::string error;
    const auto mapped = Map("speed,count\n", error);
    ASSERT_TRUE(mapped) << error;
    EXPECT_EQ(mapped->list, Json::array());
}

// Entries are compared by position, and each one that only one side has counts as a change. For a
// and b, the first entry is equal, the second is 2 against 5 and the third is missing: 2 changes,
// in either direction. A null list counts like an empty one.
TEST_F(SheetMapping, CalculateChange) {
    const Json a = Json::parse(R"([{"x":1},{"x":2},{"x":3}])");
    const Json b = Json::parse(R"([{"x":1},{"x":5}])");
    const Json empty = Json::array();
    EXPECT_EQ(GoogleSheetUtility::CalculateChange(&a, &a), 0);
    EXPECT_EQ(GoogleSheetUtility::CalculateChange(&a, &b), 2);  // one fewer, one different
    EXPECT_EQ(GoogleSheetUtility::CalculateChange(&b, &a), 2);
    EXPECT_EQ(GoogleSheetUtility::CalculateChange(&a, &empty), 3);
    EXPECT_EQ(GoogleSheetUtility::CalculateChange(nullptr, &b), 2);
    EXPECT_EQ(GoogleSheetUtility::CalculateChange(&a, nullptr), 3);
    EXPECT_EQ(GoogleSheetUtility::CalculateChange(nullptr, nullptr), 0);
}

}  // namespace
