// The address helpers of GoogleSheetToCSV: from a spreadsheet page address to its export address.
#include "devtools/sheets/GoogleSheetToCSV.h"

#include <algorithm>

namespace ZEQModules {

namespace {

bool IsIdChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// Empty text is not a number, so a sheet parameter without a value is refused in GetSheetId.
bool AllDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Splits at any one of the separator characters and leaves out empty pieces: "a&&b" gives "a" and
// "b". The parts are views into text, so they are valid only as long as it is.
std::vector<std::string_view> SplitDroppingEmpty(std::string_view text, std::string_view separators) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        // With no separator left, the end is the text's own end; start then moves one past it,
        // which ends the loop.
        const std::size_t end = std::min(text.find_first_of(separators, start), text.size());
        if (end > start) parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// The parameters of "key=value&..." text (a query without its "?", or a fragment).
std::map<std::string, std::string> DecodeParameters(std::string_view query) {
    // "a=1&b=x==y&a=2" gives a as "1,2" and b as "x=y". Runs of "=" within a value shrink to one
    // and trailing ones are dropped, because the split leaves out empty pieces. Nothing is
    // percent-decoded.
    std::map<std::string, std::string> result;
    for (const std::string_view piece : SplitDroppingEmpty(query, "&;")) {
        const std::vector<std::string_view> parts = SplitDroppingEmpty(piece, "=");
        if (parts.empty()) continue;  // a piece of "=" signs only
        std::string value;
        for (std::size_t i = 1; i < parts.size(); ++i) {
            if (i > 1) value += '=';
            value += parts[i];
        }
        const std::string key(parts[0]);
        auto it = result.find(key);
        if (it == result.end()) {
            result.emplace(key, std::move(value));
        } else {
            // A repeated key keeps all its values, joined by commas. A sheet number given twice in
            // one part thus becomes "1,2", which is not all digits, and GetSheetId refuses it.
            it->second += ',';
            it->second += value;
        }
    }
    return result;
}

}  // namespace

// With id "abc" and sheet "7" the result is base followed by "abc/export?format=csv&gid=7". A
// missing or empty sheet id leaves the last parameter out.
std::string GoogleSheetToCSV::ParseGoogleSheetUrl(const std::string& docId, const std::optional<std::string>& sheetId,
                                                  const std::string& base) {
    std::string url = base + docId + "/export?format=csv";
    if (sheetId && !sheetId->empty()) url += "&gid=" + *sheetId;
    return url;
}

std::optional<std::string> GoogleSheetToCSV::ParseGoogleSheetUrl(std::string_view url, std::string* error,
                                                                 const std::string& base) {
    const auto docId = GetDocId(url);
    if (!docId) {
        if (error) *error = "the address holds no spreadsheet document id (\"" + StartDocIdSearch + "<id>\")";
        return std::nullopt;
    }
    // GetSheetId returns nothing both for an address without a sheet and for a malformed one; only
    // the message tells them apart. It therefore goes to a local string first, so the difference
    // is seen even when the caller passes no error pointer.
    std::string sheetError;
    const auto sheetId = GetSheetId(url, &sheetError);
    if (!sheetError.empty()) {
        if (error) *error = sheetError;
        return std::nullopt;
    }
    return ParseGoogleSheetUrl(*docId, sheetId, base);
}

std::optional<std::string> GoogleSheetToCSV::GetDocId(std::string_view url) {
    const std::size_t at = url.find(StartDocIdSearch);
    if (at == std::string_view::npos) return std::nullopt;
    const std::string_view rest = url.substr(at + StartDocIdSearch.size());
    // The id ends at the next "/", "?" or "#", or at the end of the address, so "abc/edit" after
    // the marker gives "abc".
    const std::string_view id = rest.substr(0, std::min(rest.find_first_of("/?#"), rest.size()));
    // The id goes into the export address unescaped, so one with any other character is refused as
    // a whole.
    if (id.empty() || !std::all_of(id.begin(), id.end(), IsIdChar)) return std::nullopt;
    return std::string(id);
}

std::optional<std::string> GoogleSheetToCSV::GetSheetId(std::string_view url, std::string* error) {
    const std::size_t hash = url.find('#');
    // The query is looked for only before the "#"; a "?" after it belongs to the fragment. Without
    // a "#", substr takes the whole address.
    const std::string_view beforeFragment = url.substr(0, hash);
    const std::size_t question = beforeFragment.find('?');
    const std::string_view query =
        question == std::string_view::npos ? std::string_view() : beforeFragment.substr(question + 1);
    const std::string_view fragment = hash == std::string_view::npos ? std::string_view() : url.substr(hash + 1);
    // The query comes first, so its sheet wins over one in the fragment. A malformed sheet in the
    // query ends the search even if the fragment holds a good one.
    for (const std::string_view part : {query, fragment}) {
        const auto parameters = DecodeParameters(part);
        const auto it = parameters.find(SpreadSheetId);
        if (it == parameters.end()) continue;
        if (AllDigits(it->second)) return it->second;
        // Exporting the first sheet instead would import the wrong table without a word.
        if (error) *error = "the address's \"" + SpreadSheetId + "\" is not a sheet number";
        return std::nullopt;
    }
    return std::nullopt;
}

// Takes the text from the first start to the last end, the widest span: "a[b]c]d" between "[" and
// "]" gives "b]c". A missing marker gives an empty string.
std::string GoogleSheetToCSV::GetBetweenString(std::string_view original, std::string_view start,
                                               std::string_view end) {
    const std::size_t first = original.find(start);
    const std::size_t last = original.rfind(end);
    if (first == std::string_view::npos || last == std::string_view::npos) return "";
    const std::size_t from = first + start.size();
    // The last end may lie before or inside the first start; without this test the length below
    // would wrap round to a huge number.
    if (last < from) return "";
    return std::string(original.substr(from, last - from));
}

// Reads the query alone, unlike GetSheetId, which looks in the fragment too. An address without a
// "?" gives an empty map.
std::map<std::string, std::string> GoogleSheetToCSV::DecodeQueryParameters(std::string_view uri) {
    const std::string_view beforeFragment = uri.substr(0, uri.find('#'));
    const std::size_t question = beforeFragment.find('?');
    if (question == std::string_view::npos) return {};
    return DecodeParameters(beforeFragment.substr(question + 1));
}

}  // namespace ZEQModules
