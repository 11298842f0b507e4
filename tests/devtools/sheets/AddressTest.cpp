// From a spreadsheet page address to its export address: the document id, the sheet id from the
// query or the fragment, the query's parameters.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "devtools/sheets/GoogleSheetToCSV.h"

namespace {

using ZEQModules::GoogleSheetToCSV;

// The id mixes letters, digits, a dash and an underscore, so a narrower character check in
// GetDocId would fail these tests.
const std::string DOC = "1AbC-d_9xYz";
const std::string PAGE = "https://docs.google.com/spreadsheets/d/" + DOC;

// The id stops at the first slash, question mark or hash, or at the end of the text. An empty id
// gives nothing, and so does one holding a character outside the allowed set, such as a percent
// sign or a space: "ab%2Fcd" is refused whole, not cut to "ab".
TEST(SheetAddress, TheDocumentIdEndsAtSlashQueryFragmentOrEnd) {
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {PAGE + "/edit#gid=0", DOC},
        {PAGE + "/edit?usp=sharing", DOC},
        {PAGE + "?usp=sharing", DOC},
        {PAGE + "#gid=3", DOC},
        {PAGE, DOC},
        {"https://docs.google.com/spreadsheets/d/", std::nullopt},
        {"https://docs.google.com/spreadsheets/d//edit", std::nullopt},
        {"https://docs.google.com/spreadsheets/d/ab%2Fcd/edit", std::nullopt},
        {"https://docs.google.com/spreadsheets/d/ab cd/edit", std::nullopt},
        {"https://example.com/sheet/1AbC", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [url, id] : cases) {
        SCOPED_TRACE(url);
        EXPECT_EQ(GoogleSheetToCSV::GetDocId(url), id);
    }
}

// A gid in the query wins over one in the fragment, so "?gid=5#gid=7" gives 5. The fragment is
// still read when the query exists but has no gid.
TEST(SheetAddress, TheSheetIdComesFromTheQueryThenTheFragment) {
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {PAGE + "/edit?usp=sharing#gid=7", "7"},
        {PAGE + "/edit#gid=1234567", "1234567"},
        {PAGE + "/edit?gid=5#gid=7", "5"},
        {PAGE + "/edit?usp=sharing&gid=12", "12"},
        {PAGE + "/edit;gid=9", std::nullopt},  // no query at all
        {PAGE + "/edit?usp=sharing", std::nullopt},
        {PAGE + "/edit", std::nullopt},
    };
    for (const auto& [url, id] : cases) {
        SCOPED_TRACE(url);
        std::string error;
        EXPECT_EQ(GoogleSheetToCSV::GetSheetId(url, &error), id);
        // A missing sheet id is no error: the result is empty and so is the text. A malformed id
        // also gives an empty result, so callers can tell the two apart only by the error text.
        EXPECT_EQ(error, "");
    }
}

// A repeated gid is refused too, instead of the first one being picked; DecodeQueryParameters
// would join the two as "1,2", which is no number. ParseGoogleSheetUrl must fail as well and not
// fall back to the first sheet.
TEST(SheetAddress, ASheetIdThatIsNoNumberIsAnError) {
    for (const std::string& url : {PAGE + "/edit#gid=abc", PAGE + "/edit?gid=7x", PAGE + "/edit?gid=-1",
                                  PAGE + "/edit?gid=1&gid=2"}) {
        SCOPED_TRACE(url);
        std::string error;
        EXPECT_EQ(GoogleSheetToCSV::GetSheetId(url, &error), std::nullopt);
        EXPECT_NE(error.find("not a sheet number"), std::string::npos) << error;
        EXPECT_FALSE(GoogleSheetToCSV::ParseGoogleSheetUrl(url, &error));
    }
}

TEST(SheetAddress, TheExportAddress) {
    std::string error;
    EXPECT_EQ(GoogleSheetToCSV::ParseGoogleSheetUrl(PAGE + "/edit?usp=sharing#gid=7", &error),
              "https://docs.google.com/spreadsheets/d/" + DOC + "/export?format=csv&gid=7");
    // Without a sheet id the export is the first sheet's.
    EXPECT_EQ(GoogleSheetToCSV::ParseGoogleSheetUrl(PAGE + "/edit", &error),
              "https://docs.google.com/spreadsheets/d/" + DOC + "/export?format=csv");
    // This overload takes the document id, the sheet id and the base address directly. An empty
    // sheet id leaves the gid parameter out altogether, not present with an empty value.
    EXPECT_EQ(GoogleSheetToCSV::ParseGoogleSheetUrl(DOC, std::string(""), "http://127.0.0.1:8/d/"),
              "http://127.0.0.1:8/d/" + DOC + "/export?format=csv");
    // The gid is valid here, so the refusal can only come from the missing document id, and the
    // error has to say so.
    EXPECT_FALSE(GoogleSheetToCSV::ParseGoogleSheetUrl("https://example.com/x?gid=1", &error));
    EXPECT_NE(error.find("document id"), std::string::npos) << error;
}

TEST(SheetAddress, DecodeQueryParameters) {
    using Map = std::map<std::string, std::string>;
    // Repeated names join with commas, and a bare repeat adds an empty value: "a=1&a=2&a" gives
    // "1,2,". Only the first equals sign splits a name from its value. In "?==&=v" the piece "=="
    // adds nothing, while "=v" is kept under the empty name.
    const std::pair<std::string, Map> cases[] = {
        {"https://x/y?a=1&b=2", {{"a", "1"}, {"b", "2"}}},
        {"https://x/y?a=1;b=2", {{"a", "1"}, {"b", "2"}}},
        {"https://x/y?a=1&a=2&a", {{"a", "1,2,"}}},
        {"https://x/y?flag&&;x=", {{"flag", ""}, {"x", ""}}},
        {"https://x/y?k=a=b=c", {{"k", "a=b=c"}}},
        {"https://x/y?==&=v", {{"v", ""}}},
        {"https://x/y?a=1#b=2", {{"a", "1"}}},
        {"https://x/y", {}},
        {"https://x/y?", {}},
    };
    for (const auto& [url, parameters] : cases) {
        SCOPED_TRACE(url);
        EXPECT_EQ(GoogleSheetToCSV::DecodeQueryParameters(url), parameters);
    }
}

// The end marker is searched from the back: in "ID/edit/x" the last slash follows "edit", so the
// result is "ID/edit" and not "ID". In the second call the last slash belongs to the start marker
// itself, so nothing lies between and the result is empty.
TEST(SheetAddress, GetBetweenString) {
    EXPECT_EQ(GoogleSheetToCSV::GetBetweenString("a/spreadsheets/d/ID/edit/x", "spreadsheets/d/", "/"), "ID/edit");
    EXPECT_EQ(GoogleSheetToCSV::GetBetweenString("spreadsheets/d/ID", "spreadsheets/d/", "/"), "");
    EXPECT_EQ(GoogleSheetToCSV::GetBetweenString("no start here/", "spreadsheets/d/", "/"), "");
}

}  // namespace
