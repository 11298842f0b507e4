#pragma once
// A sheet's table mapped onto the list of records a configuration asset holds, through the
// records' field descriptions.
//
//   ParseCSVToScriptableObject(table, asset, error)
//        the asset's first list field of records gets one record per row after the header; a
//        header cell names a field when, without its "(...)" remark and spaces, trimmed and in
//        lower case, it equals the field's lower-case name. Cells: numbers in the invariant
//        form, trimmed, finite (an empty cell is 0); true/false read false for empty, "false",
//        "0" and "no" in any case, true for any other text; texts as the cell stands; named
//        choices by member name or number, defined members only (an empty cell keeps the
//        default). A column that names no field (a designer's notes) is ignored. Refused, with
//        the asset unchanged: a sheet where no column names a field, a column naming a field of
//        another kind (a list, a record, a date, a choice without named members), a cell that
//        does not read, a short row, and a result that breaks the file's own checks; errors
//        name the line, the column and the cell. Logs "<asset> Change Count: <n>"; the asset
//        takes the new list only when n > 0. Answers n, or nothing.
//   MapTable(table, type, typeName, error)   the rows as the new JSON list of `type`'s first list
//        field, with the rules above; what ParseCSVToScriptableObject stores
//   CalculateChange(original, updated)   records that differ: the difference of the counts, plus
//        each index both lists have where the records' JSON differs; a missing list counts 0
//
// Editor only (in a player build they answer onError with EDITOR_ONLY_MESSAGE, or do nothing):
//   DownLoadCsvEditor(url, onComplete, onError)   the sheet through the module holder's loader
//   GetLocalCsv(path, onComplete, onError)        a CSV file from the disk (at most 8 MiB)
//   ParseGoogleDocToScriptableObject(url, asset, onDone)   download, map, SetDirty
//   ParseLocalCsvToScriptableObject(path, asset, onDone)   read, map, SetDirty
//   SetDirty(asset, error)                        writes the changed asset back to its file
// onDone gets the change count, or nothing with the error (logged as well).

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "devtools/sheets/ConfigAsset.h"
#include "devtools/sheets/GoogleSheetToCSV.h"

namespace ZEQModules {

class GoogleSheetUtility {
public:
    GoogleSheetUtility() = delete;

    static inline const std::string EDITOR_ONLY_MESSAGE = "The spreadsheet import is available only in the editor";

    using OnDone = std::function<void(std::optional<int> changeCount, const std::string& error)>;

    struct SheetList {
        std::string field;   // the record's list field
        Records::Json list;  // one record per row, in the JSON form the field is written in
    };
    static std::optional<SheetList> MapTable(const CsvTable& csvData, const Records::Shape& type,
                                             const std::string& typeName, std::string& error);
    static std::optional<int> ParseCSVToScriptableObject(const CsvTable& csvData, ConfigAsset& asset,
                                                         std::string& error);
    // The same for a table given away: it is let go as soon as it is mapped.
    static std::optional<int> ParseCSVToScriptableObject(CsvTable&& csvData, ConfigAsset& asset, std::string& error);
    static int CalculateChange(const Records::Json* originalList, const Records::Json* newList);

    static void DownLoadCsvEditor(const std::string& url, const GoogleSheetToCSV::OnComplete& onComplete,
                                  const GoogleSheetToCSV::OnError& onError);
    static void GetLocalCsv(const std::string& path, const GoogleSheetToCSV::OnComplete& onComplete,
                            const GoogleSheetToCSV::OnError& onError);
    static void ParseGoogleDocToScriptableObject(const std::string& docUrl, const std::shared_ptr<ConfigAsset>& asset,
                                                 const OnDone& onDone = {});
    static void ParseLocalCsvToScriptableObject(const std::string& localUrl, const std::shared_ptr<ConfigAsset>& asset,
                                                const OnDone& onDone = {});
    static bool SetDirty(ConfigAsset& asset, std::string& error);

private:
    static std::optional<int> StoreList(SheetList mapped, ConfigAsset& asset, std::string& error);
};

}  // namespace ZEQModules
