/*
 * Fills a configuration asset's list from a sheet and reports how many records changed. A download
 * or a local file yields a table, which is mapped to JSON through the record's field descriptions,
 * compared with the list the asset holds, put in its place when something differs, and then saved.
 * Mapping ends before the asset is touched, so a refused header or cell leaves it as it was.
 * Failures travel as an empty optional beside an error text, and the import entry points turn that
 * pair into a log entry and a call of onDone. The code keeps no state between calls; what must
 * outlive a download is captured by its callbacks.
 */
#include "devtools/sheets/GoogleSheetUtility.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <type_traits>

#include "framework/ModuleController.h"
#include "framework/helpers/StringUtils.h"
#include "platform/json/ConfigJson.h"
#include "platform/scene/Log.h"
#include "platform/scene/RunSettings.h"
#include "platform/text/NumberText.h"

namespace ZEQModules {

namespace {

using Json = Records::Json;
using Records::Shape;
using Records::ValueKind;

// Counted in bytes, not characters, so a cut can fall inside a UTF-8 sequence; the dumps that show
// a cut cell therefore replace bad bytes instead of throwing.
constexpr std::size_t MAX_CELL_SHOWN = 40;
// The download's limit, in the type file_size returns, so the comparison comes before any
// narrowing to size_t.
constexpr std::uintmax_t MAX_CSV_BYTES = GoogleSheetToCSV::MAX_SHEET_BYTES;

std::string Lower(std::string_view text) {
    std::string out;
    // The cast matters: tolower is undefined for a negative char, which a byte beyond ASCII can
    // be.
    for (const char c : text) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view Trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    // Once a first non-blank exists a last one does too, so this search cannot give npos. For " 12
    // " first is 1, last is 2, and the length is 2.
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The UTF-8 of Unicode's white space beyond ASCII, and of the zero-width no-break space (a
// byte-order mark where a sheet's cells were joined): a header typed or pasted with one would
// otherwise name no field, and its column be left out without a word.
constexpr std::string_view WIDE_SPACES[] = {
    "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82",
    "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88",
    "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F",
    "\xE3\x80\x80", "\xEF\xBB\xBF"};

// Strips both ends until a whole pass removes nothing, because the kinds of space can alternate.
// With no-break space, space, no-break space before a name, the first pass takes one no-break
// space, the second takes the space and the other, and the third ends the loop.
std::string_view TrimUnicode(std::string_view text) {
    for (bool trimmed = true; trimmed && !text.empty();) {
        trimmed = false;
        if (std::string_view(" \t\n\v\f\r").find(text.front()) != std::string_view::npos) {
            text.remove_prefix(1);
            trimmed = true;
        }
        // Tested for empty again, since the removal at the front may have taken the last
        // character.
        if (!text.empty() && std::string_view(" \t\n\v\f\r").find(text.back()) != std::string_view::npos) {
            text.remove_suffix(1);
            trimmed = true;
        }
        for (const std::string_view space : WIDE_SPACES) {
            if (text.substr(0, space.size()) == space) {
                text.remove_prefix(space.size());
                trimmed = true;
            }
            // The size test comes first because the unsigned subtraction would wrap for a shorter
            // text; the prefix test above needs none, as substr(0, n) stops at the end.
            if (text.size() >= space.size() && text.substr(text.size() - space.size()) == space) {
                text.remove_suffix(space.size());
                trimmed = true;
            }
        }
    }
    return text;
}

// Both sides of the header match are lower case: "Max Hp (points)" becomes "maxhp" and finds a
// field MaxHp. Only the plain space is removed inside the name; a tab or no-break space goes at
// the ends alone, so one in the middle still prevents a match.
std::string NormaliseHeader(std::string_view cell) {
    std::string text = StringUtils::RemoveBetweenParenthesis(cell);
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return Lower(TrimUnicode(text));
}

// A header as a warning shows it: every byte beyond ASCII escaped, so an invisible one shows.
std::string Escaped(std::string_view text) {
    // The cut may split a character; the replace handler below then writes a substitute for the
    // broken piece.
    const std::string_view shown = text.substr(0, MAX_CELL_SHOWN);
    return Json(std::string(shown)).dump(-1, ' ', true, Json::error_handler_t::replace) +
           (text.size() > MAX_CELL_SHOWN ? "..." : "");
}

// "A" .. "Z", "AA" ...: the column as the sheet shows it.
std::string ColumnLetters(std::size_t index) {
    std::string letters;
    // There is no zero digit in this numbering, hence the n - 1 in both places. Index 27: n is 28,
    // 27 % 26 gives "B", n becomes 27 / 26 = 1, which puts "A" in front: "AB".
    for (std::size_t n = index + 1; n > 0; n = (n - 1) / 26) letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    return letters;
}

// JSON text of any bytes: a sheet's cell need not be UTF-8, and an error must still show it.
std::string Dump(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::string Quoted(std::string_view text) {
    // The dots are added before the dump and so stand inside the quotes, unlike in Escaped.
    if (text.size() > MAX_CELL_SHOWN) return Dump(std::string(text.substr(0, MAX_CELL_SHOWN)) + "...");
    return Dump(std::string(text));
}

// Relies on dump's default strict handler, which throws type_error on a malformed sequence; the
// text it produces is thrown away.
bool IsUtf8(const std::string& text) {
    try {
        (void)Json(text).dump();
        return true;
    } catch (const Json::type_error&) {
        return false;
    }
}

std::string KindName(ValueKind kind) {
    switch (kind) {
        case ValueKind::Bool: return "true or false";
        case ValueKind::Integer: return "a whole number";
        case ValueKind::Float: return "a number";
        case ValueKind::Text: return "a text";
        case ValueKind::Enum: return "a named choice";
        case ValueKind::DateTime: return "a date-time";
        case ValueKind::List: return "a list";
        case ValueKind::Record:
        case ValueKind::OptionalRecord: return "a record";
    }
    return "a value";
}

// Must agree with the cases of CellValue: a kind let through here without a case there would fail
// at its first cell instead of once at the header.
bool Supported(const Shape& shape) {
    switch (shape.kind) {
        case ValueKind::Bool:
        case ValueKind::Integer:
        case ValueKind::Float:
        case ValueKind::Text: return true;
        // Without named members no cell could match, so such a column is refused as a whole.
        case ValueKind::Enum: return !shape.members.empty();
        default: return false;
    }
}

// The number in an invariant decimal text; a leading "+" is allowed, as in a sheet's export.
template <class N>
std::optional<N> ParseNumber(std::string_view text, bool& outOfRange) {
    outOfRange = false;
    // from_chars takes no leading plus, so "+5" is passed on as "5". "+-5" keeps its plus and is
    // refused rather than read as -5.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    if constexpr (std::is_same_v<N, float>) {
        return Platform::Text::ParseFloat(text, &outOfRange);
    } else if constexpr (std::is_floating_point_v<N>) {
        return Platform::Text::ParseDouble(text, &outOfRange);
    } else {
        N value{};
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec == std::errc::result_out_of_range) outOfRange = true;
        // The parse must reach the end of the text: "12abc" and "1.5" both stop early and give
        // nothing, and an empty text fails with an error code.
        if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
        return value;
    }
}

// A cell as the JSON value of a field of that shape; nothing (and why) when it does not read.
// `keep` is set for a cell that leaves the field as constructed.
std::optional<Json> CellValue(std::string_view cell, const Shape& shape, bool& keep, std::string& why) {
    // There are three outcomes: a value, nothing with keep set, or nothing with a reason in why. A
    // caller has to look at keep before it treats an empty result as an error.
    keep = false;
    const std::string_view trimmed = Trim(cell);
    switch (shape.kind) {
        case ValueKind::Text: {
            std::string text(cell);
            // Refused here, while the error can still name the cell. The untrimmed cell is used,
            // so its outer spaces stay part of the text.
            if (!IsUtf8(text)) return (why = "the text is not UTF-8"), std::nullopt;
            return Json(std::move(text));
        }
        case ValueKind::Bool: {
            const std::string text = Lower(trimmed);
            // Only these four readings are false; any other word, "off" included, is true.
            return Json(!(text.empty() || text == "false" || text == "0" || text == "no"));
        }
        case ValueKind::Float: {
            if (trimmed.empty()) return Json(0.0);
            bool outOfRange = false;
            const auto value = ParseNumber<double>(trimmed, outOfRange);
            // Range is tested before the missing value, so that an overflow gets its own message
            // and not "not a number".
            if (outOfRange) return (why = "the number is out of range"), std::nullopt;
            // JSON has no form for infinity or NaN, so a value that is either is turned away here.
            if (!value || !std::isfinite(*value)) return (why = "not a number"), std::nullopt;
            return Json(*value);
        }
        case ValueKind::Integer: {
            if (trimmed.empty()) return Json(0);
            bool outOfRange = false;
            // Read at 64 bits whatever the field holds; MapTable hands the result to the field's
            // normalise afterwards. "3.0" is not accepted as a whole number.
            const auto value = ParseNumber<std::int64_t>(trimmed, outOfRange);
            if (outOfRange) return (why = "the number is out of range"), std::nullopt;
            if (!value) return (why = "not a whole number"), std::nullopt;
            return Json(*value);
        }
        case ValueKind::Enum: {
            // MapTable then writes nothing, and the member keeps the value of the blank record.
            if (trimmed.empty()) return (keep = true), std::nullopt;
            // Names go before numbers and must match exactly, case included; only the spaces
            // around the cell are forgiven.
            for (const auto& [name, value] : shape.members)
                if (name == trimmed) return Json(value);
            bool outOfRange = false;
            // A number counts only if some member has it: with members of values 0 and 2, "1"
            // falls through to the error. So does a number too large for 64 bits.
            if (const auto number = ParseNumber<std::int64_t>(trimmed, outOfRange))
                for (const auto& [name, value] : shape.members)
                    if (value == *number) return Json(value);
            why = "not one of ";
            for (std::size_t i = 0; i < shape.members.size(); ++i) why += (i ? ", " : "") + shape.members[i].first;
            return std::nullopt;
        }
        default: break;
    }
    why = "a cell cannot fill " + KindName(shape.kind);
    return std::nullopt;
}

// The member of an object that a field reads: its own name, else one that differs only in case.
Json::iterator FindMember(Json& object, const std::string& name) {
    // The exact name wins when an object holds two members that differ only in case. The result
    // points into the object, so it must be used before members are added or removed.
    auto it = object.find(name);
    if (it != object.end()) return it;
    for (it = object.begin(); it != object.end(); ++it)
        if (Records::EqualsIgnoreCase(it.key(), name)) return it;
    return object.end();
}

// The fewest bytes ConfigAsset::Format can write a list entry of this record in: its indent,
// braces and separators, each member's quoted name, and one character for each value.
std::size_t ShortestEntry(const Json& record) {
    std::size_t bytes = 4 + 2 + 1;  // "    {" "}" "\n"
    // Fields "id" and "hp" give 7 for the frame, 7 for the first member and 9 for the second with
    // its separator: 23 bytes. The sum has to stay a lower bound, or a sheet that fits would be
    // refused.
    for (auto it = record.begin(); it != record.end(); ++it) bytes += (it == record.begin() ? 0 : 2) + it.key().size() + 2 + 2 + 1;
    return bytes;
}

std::optional<std::string> ReadWholeFile(const std::string& path, std::string& error) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return (error = "cannot read " + path + ": " + ec.message()), std::nullopt;
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (size > MAX_CSV_BYTES)
        return (error = path + " is larger than " + std::to_string(MAX_CSV_BYTES) + " bytes"), std::nullopt;
    // Binary mode keeps the byte count equal to the file's size; translated line ends would make
    // the check after the read fail.
    std::ifstream in(path, std::ios::binary);
    if (!in) return (error = "cannot read " + path), std::nullopt;
    // Read at its size, in one piece: a stream's growing buffer and its copy would be three.
    std::string text(static_cast<std::size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    // Catches a file that became shorter after its size was taken. An empty file passes with an
    // empty text, and the parser refuses it.
    if (static_cast<std::uintmax_t>(in.gcount()) != size) return (error = "cannot read " + path), std::nullopt;
    return text;
}

// The failure is logged even when no callback was given. The test is on the optional, not on its
// number, so a count of 0 is a success.
void Finish(const GoogleSheetUtility::OnDone& onDone, std::optional<int> count, const std::string& error) {
    if (!count) Engine::Log::Error(error);
    if (onDone) onDone(count, error);
}

void MapAndSave(CsvTable&& table, ConfigAsset& asset, const GoogleSheetUtility::OnDone& onDone) {
    std::string error;
    const auto count = GoogleSheetUtility::ParseCSVToScriptableObject(std::move(table), asset, error);
    // A count of 0 is still an engaged optional, so SetDirty is called then too. Its failure
    // replaces the count: onDone gets nothing and the error.
    if (count && !GoogleSheetUtility::SetDirty(asset, error)) return Finish(onDone, std::nullopt, error);
    Finish(onDone, count, error);
}

}  // namespace

// Works in the order type, header, size, rows, and gives the whole list or nothing: the first bad
// cell ends the mapping, and the rows already built are dropped with the local list.
std::optional<GoogleSheetUtility::SheetList> GoogleSheetUtility::MapTable(const CsvTable& csvData, const Shape& type,
                                                                          const std::string& typeName,
                                                                          std::string& error) {
    const auto listField = std::find_if(type.fields.begin(), type.fields.end(),
                                        [](const Shape::NamedShape& f) { return f.shape->kind == ValueKind::List; });
    if (listField == type.fields.end()) {
        error = typeName + " holds no list for a sheet to fill";
        return std::nullopt;
    }
    // Only the first list field is considered. If its elements are not records the sheet is
    // refused, even where a later field is a list of records.
    const Shape& record = *listField->shape->element;
    if (record.kind != ValueKind::Record) {
        error = typeName + "." + listField->name + " is a list of " + KindName(record.kind) +
                ", which has no fields for columns to name";
        return std::nullopt;
    }
    // Has to precede the reads of row 0 and the RowCount() - 1 below, which would wrap for an
    // empty table.
    if (csvData.Empty()) {
        error = "the sheet has no header line";
        return std::nullopt;
    }

    // Header cells to fields; a cell that names none is a designer's column and is left alone.
    const std::size_t headerCells = csvData.CellCount(0);
    auto header = [&](std::size_t i) { return csvData.Cell(0, i); };
    // One entry for each header cell, pointing into the type's field descriptions; null marks a
    // column whose cells are not imported.
    std::vector<const Shape::NamedShape*> columns(headerCells, nullptr);
    bool anyMapped = false;
    for (std::size_t i = 0; i < headerCells; ++i) {
        const std::string name = NormaliseHeader(header(i));
        // Two columns may name the same field, for instance "Hp" and "HP (new)". Both are read and
        // checked, and the one further right is stored last: cells 10 and 7 leave 7.
        for (const auto& field : record.fields)
            if (Lower(field.name) == name) columns[i] = &field;
        if (!columns[i]) continue;
        // Tested on the header, so the column is refused even if the sheet has no rows below it.
        if (!Supported(*columns[i]->shape)) {
            error = "line " + std::to_string(csvData.Line(0)) + ", column " + ColumnLetters(i) + " (" + Quoted(header(i)) +
                    "): names " + columns[i]->name + ", " + KindName(columns[i]->shape->kind) +
                    ", which a cell cannot fill";
            return std::nullopt;
        }
        anyMapped = true;
    }
    std::string fieldNames;
    for (std::size_t i = 0; i < record.fields.size(); ++i) fieldNames += (i ? ", " : "") + record.fields[i].name;
    if (!anyMapped) {
        error = "no column of the sheet names a field of " + typeName + "." + listField->name + " (" + fieldNames + ")";
        return std::nullopt;
    }
    // A designer's notes column, or a header mistyped: either way its cells are not imported.
    for (std::size_t i = 0; i < headerCells; ++i)
        if (!columns[i])
            Engine::Log::Warning("line " + std::to_string(csvData.Line(0)) + ", column " + ColumnLetters(i) + " (" +
                                 Escaped(header(i)) + ") names no field of " + typeName + "." + listField->name + " (" +
                                 fieldNames + "); its cells are left out");

    // Every row is one entry of a configuration file's list, written with every field: a sheet
    // of more rows than such a file can hold is refused before any record is made.
    const Json blank = record.construct();
    const std::size_t rows = csvData.RowCount() - 1;
    // Dividing the limit avoids a product that could overflow. If the limit were 2300 bytes and an
    // entry took at least 23, 100 rows would pass and 101 would be refused.
    if (const std::size_t least = ShortestEntry(blank); rows > ConfigJson::MAX_FILE_BYTES / least) {
        error = "the sheet has " + std::to_string(rows) + " rows: as entries of " + typeName + "." + listField->name +
                " they take at least " + std::to_string(rows * least) + " bytes, and a configuration file holds at most " +
                std::to_string(ConfigJson::MAX_FILE_BYTES);
        return std::nullopt;
    }

    Json newList = Json::array();
    for (std::size_t r = 1; r < csvData.RowCount(); ++r) {
        const std::size_t cells = csvData.CellCount(r);
        auto line = [&] { return "line " + std::to_string(csvData.Line(r)); };
        // Each row starts as a copy of the default record, so fields without a column, and empty
        // choices, keep their constructed values.
        Json item = blank;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (!columns[i]) continue;
            auto column = [&] { return "column " + ColumnLetters(i) + " (" + Quoted(header(i)) + ")"; };
            // Reached only for columns that name a field: with three header cells of which the
            // last is a notes column, a row of two cells is accepted.
            if (i >= cells) {
                error = line() + ", " + column() + ": the row ends before this column (" + std::to_string(cells) +
                        " cells)";
                return std::nullopt;
            }
            bool keep = false;
            std::string why;
            std::optional<Json> value = CellValue(csvData.Cell(r, i), *columns[i]->shape, keep, why);
            // The second step brings the value into the form the field is written in, and may
            // still refuse it with a reason of its own. A kept cell has no value and skips this
            // step.
            if (value) value = columns[i]->shape->normalise(*value, why);
            if (!value && !keep) {
                error = line() + ", " + column() + ", cell " + Quoted(csvData.Cell(r, i)) + ": " + why;
                return std::nullopt;
            }
            if (value) item[columns[i]->name] = std::move(*value);
        }
        newList.push_back(std::move(item));
    }
    return SheetList{listField->name, std::move(newList)};
}

std::optional<int> GoogleSheetUtility::ParseCSVToScriptableObject(const CsvTable& csvData, ConfigAsset& asset,
                                                                  std::string& error) {
    auto mapped = MapTable(csvData, *asset.Type().shape, asset.Type().name, error);
    if (!mapped) return std::nullopt;
    return StoreList(std::move(*mapped), asset, error);
}

std::optional<int> GoogleSheetUtility::ParseCSVToScriptableObject(CsvTable&& csvData, ConfigAsset& asset,
                                                                  std::string& error) {
    // Although declared as an rvalue, the named parameter is passed as a const reference, so the
    // table is intact during mapping. The result and the error own copies of their texts and do
    // not depend on it afterwards.
    auto mapped = MapTable(csvData, *asset.Type().shape, asset.Type().name, error);
    // Not needed while the result is checked, which takes as much again. Moved out, not assigned
    // over: an assigned string keeps its buffer.
    { const CsvTable released = std::move(csvData); }
    if (!mapped) return std::nullopt;
    return StoreList(std::move(*mapped), asset, error);
}

std::optional<int> GoogleSheetUtility::StoreList(SheetList mapped, ConfigAsset& asset, std::string& error) {
    const Shape& type = *asset.Type().shape;
    // The result is used without a test for the end: mapped.field must come from this asset's own
    // type, as it does in both callers.
    const auto listField = std::find_if(type.fields.begin(), type.fields.end(),
                                        [&](const Shape::NamedShape& f) { return f.name == mapped.field; });
    Json& newList = mapped.list;

    // The file's list in the form the new one is written in, so that only real changes count.
    Json content = asset.Content();
    auto member = FindMember(content, listField->name);
    std::optional<Json> current;
    if (member != content.end()) {
        std::string why;
        current = listField->shape->normalise(member.value(), why);
        // A list in the file that does not read stops the import, instead of being overwritten.
        if (!current) {
            error = asset.File().string() + ": " + listField->name + ": " + why;
            return std::nullopt;
        }
    }
    // A null pointer stands for a list the file lacks, so each new row counts as a change: three
    // rows give 3. An empty new list gives 0, and no member is added.
    const int changes = CalculateChange(current ? &*current : nullptr, &newList);
    if (changes > 0) {
        // Assigning through the iterator keeps the file's spelling of the key. Using the field's
        // name here could add a second member that differs only in case.
        if (member != content.end()) {
            member.value() = std::move(newList);
        } else {
            content[listField->name] = std::move(newList);
        }
        if (!asset.Replace(std::move(content), error)) return std::nullopt;
    }
    Engine::Log::Message(asset.Name() + " Change Count: " + std::to_string(changes));
    return changes;
}

// Compares by position, not by identity. Putting X before A, B, C gives 1 for the length and 3 for
// the shifted places, so 4, although only one record is new.
int GoogleSheetUtility::CalculateChange(const Json* originalList, const Json* newList) {
    const auto count = [](const Json* list) { return list && list->is_array() ? list->size() : std::size_t{0}; };
    const std::size_t a = count(originalList);
    const std::size_t b = count(newList);
    if (!originalList || !newList) return static_cast<int>(std::max(a, b));
    std::size_t changes = a > b ? a - b : b - a;
    // Compares the written text, which is stricter than JSON equality: 1 and 1.0 are equal as
    // values but differ as text, and count as a change.
    for (std::size_t i = 0; i < std::min(a, b); ++i)
        if (Dump((*originalList)[i]) != Dump((*newList)[i])) ++changes;
    return static_cast<int>(changes);
}

void GoogleSheetUtility::DownLoadCsvEditor(const std::string& url, const GoogleSheetToCSV::OnComplete& onComplete,
                                           const GoogleSheetToCSV::OnError& onError) {
    if (!Engine::Application::IsEditor()) {
        if (onError) onError(EDITOR_ONLY_MESSAGE);
        return;
    }
    // The cast gives null both for a missing loader and for one of another class, so one test
    // covers the two.
    auto* loader = dynamic_cast<GoogleSheetToCSV*>(ModuleController::GoogleSheetToCsv());
    if (!loader) {
        if (onError) onError("Error downloading: there is no sheet loader below the module holder");
        return;
    }
    // The first line is kept because MapTable reads the header from row 0.
    loader->DownLoadCsv(url, false, onComplete, onError);
}

void GoogleSheetUtility::GetLocalCsv(const std::string& path, const GoogleSheetToCSV::OnComplete& onComplete,
                                     const GoogleSheetToCSV::OnError& onError) {
    if (!Engine::Application::IsEditor()) {
        if (onError) onError(EDITOR_ONLY_MESSAGE);
        return;
    }
    std::string error;
    std::optional<CsvTable> table;
    {
        // The text goes before the table is handed on: the mapping needs only the table.
        const auto text = ReadWholeFile(path, error);
        // Reading and parsing share the error text, and either failure leaves the table empty. The
        // header line is kept here as well.
        if (text) table = GoogleSheetToCSV::ParseCSV(*text, false, error);
    }
    if (!table) {
        if (onError) onError(path + ": " + error);
        return;
    }
    // Called before this function returns, unlike the answer to a download that was started.
    if (onComplete) onComplete(std::move(*table));
}

void GoogleSheetUtility::ParseGoogleDocToScriptableObject(const std::string& docUrl, const std::shared_ptr<ConfigAsset>& asset,
                                                          const OnDone& onDone) {
    // Returns without calling onDone, so a caller must not wait for an answer in a player build or
    // with a null asset.
    if (!Engine::Application::IsEditor() || !asset) return;
    DownLoadCsvEditor(
        docUrl, [asset, onDone](CsvTable&& table) { MapAndSave(std::move(table), *asset, onDone); },
        [onDone](const std::string& error) { Finish(onDone, std::nullopt, error); });
}

void GoogleSheetUtility::ParseLocalCsvToScriptableObject(const std::string& localUrl, const std::shared_ptr<ConfigAsset>& asset,
                                                         const OnDone& onDone) {
    if (!Engine::Application::IsEditor() || !asset) return;
    GetLocalCsv(
        localUrl, [asset, onDone](CsvTable&& table) { MapAndSave(std::move(table), *asset, onDone); },
        [onDone](const std::string& error) { Finish(onDone, std::nullopt, error); });
}

bool GoogleSheetUtility::SetDirty(ConfigAsset& asset, std::string& error) {
    // Outside the editor this reports success without writing anything, and error is left
    // untouched.
    if (!Engine::Application::IsEditor()) return true;
    return asset.Save(error);
}

}  // namespace ZEQModules
