// The import's settings file: addresses that are refused, naming their field.
#include <gtest/gtest.h>

#include <string>

#include "devtools/sheets/GoogleSheetSettings.h"

namespace {

// Loads settings from JSON text and checks that a refused address gives no settings and one error
// naming its field. A wrong scheme, no scheme and an absent field are each refused.
TEST(GoogleSheetSettings, RefusedValuesNameTheirField) {
    struct Case {
        std::string text;
        std::string field;
    };
    const Case cases[] = {
        {R"({"documentBaseUrl":"file:///etc/","testUrl":""})", "documentBaseUrl"},
        {R"({"documentBaseUrl":"docs.google.com/spreadsheets/d/","testUrl":""})", "documentBaseUrl"},
        {R"({"documentBaseUrl":"https://docs.google.com/spreadsheets/d/","testUrl":"ftp://x/y"})", "testUrl"},
        {R"({"documentBaseUrl":"https://docs.google.com/spreadsheets/d/"})", "testUrl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const GoogleSheetSettingsLoad load = GoogleSheetSettingsLoader::LoadText(c.text, "google_sheet.json");
        EXPECT_FALSE(load.settings);
        // Ends the test here if the count is wrong, so errors[0] is not read from an empty list.
        ASSERT_EQ(load.errors.size(), 1u);
        EXPECT_EQ(load.errors[0].field, c.field);
    }
    // Plain http with a port is accepted, so the scheme check is not limited to https.
    EXPECT_TRUE(GoogleSheetSettingsLoader::LoadText(R"({"documentBaseUrl":"http://127.0.0.1:9/d/","testUrl":""})", "f")
                    .settings);
}

}  // namespace
