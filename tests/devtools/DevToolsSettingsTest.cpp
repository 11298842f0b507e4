// The developer tools' settings file: the shipped one loads; a bad one names its field and rule
// and never shows the password.
#include <gtest/gtest.h>

#include "devtools/DevToolsSettings.h"

namespace {

// The first check has to be an ASSERT because the later lines dereference the settings, which are
// unset when loading fails. Its message guards against an empty error list before it reads the
// first entry.
TEST(DevToolsSettings, TheShippedFileLoads) {
    const DevToolsSettingsLoad load = DevToolsSettingsLoader::Load(HUESTACK_SOURCE_ASSETS_DIR);
    ASSERT_TRUE(load.settings) << (load.errors.empty() ? "" : load.errors[0].Text());
    EXPECT_EQ(load.settings->password, "mox907318");
    EXPECT_EQ(load.settings->maxSetLevel, 1'000'000);
    // The spreadsheet import's file comes with it.
    EXPECT_EQ(load.settings->sheet.documentBaseUrl, "https://docs.google.com/spreadsheets/d/");
}

// Each text must be refused with at least one error whose field matches exactly and whose rule
// contains the given words. An empty rule matches whatever the error says, since searching for an
// empty string finds it at position 0.
TEST(DevToolsSettings, BadFilesNameTheFieldAndRule) {
    struct Case {
        const char* text;
        const char* field;
        const char* rule;
    };
    for (const Case& c : {Case{R"({"password":"   ","maxSetLevel":5})", "password", "is empty"},
                          Case{R"({"password":"secret word","maxSetLevel":0})", "maxSetLevel", "1 or more"},
                          Case{R"({"password":"secret word"})", "maxSetLevel", ""},
                          Case{R"({"password":17,"maxSetLevel":5})", "password", ""},
                          Case{R"({"password":"secret word","maxSetLevel":5,"pasword":"x"})", "pasword", ""}}) {
        const DevToolsSettingsLoad load = DevToolsSettingsLoader::LoadText(c.text, "cheat_code.json");
        ASSERT_FALSE(load.settings) << c.text;
        ASSERT_FALSE(load.errors.empty()) << c.text;
        bool named = false;
        for (const ConfigError& e : load.errors) {
            // This runs on each reported error, not just the expected one, so a fault in
            // maxSetLevel or an unknown member cannot echo the password that stands beside it.
            EXPECT_EQ(e.Text().find("secret word"), std::string::npos) << e.Text();
            if (e.field == c.field && e.rule.find(c.rule) != std::string::npos) named = true;
        }
        EXPECT_TRUE(named) << c.text << ": " << load.errors[0].Text();
    }
}

}  // namespace
