/*
 * Checks which data folder is picked from the environment and what creating one reports. A fixture
 * records XDG_DATA_HOME and HOME before a test and puts them back afterwards, so test bodies can
 * set or unset both freely. The choice is checked against a table of environments and once with
 * neither variable set, and creation is checked in a temporary folder where a plain file stands in
 * the way.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "PrefsTestSupport.h"
#include "platform/prefs/DataFolder.h"

namespace {

namespace fs = std::filesystem;

// Sets XDG_DATA_HOME and HOME for one test and puts the process's own values back afterwards.
class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
            const char* value = std::getenv(name);
            // The value is copied because a later setenv may invalidate getenv's pointer. An unset
            // variable is kept as nullopt, not as "", so that TearDown unsets it again.
            m_Saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : m_Saved) Set(name.c_str(), value);
    }
    static void Set(const char* name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_Saved;
};

TEST_F(DataFolderTest, FollowsTheXdgRules) {
    struct Case {
        std::optional<std::string> dataHome;
        std::optional<std::string> home;
        const char* folder;
    };
    const Case cases[] = {
        {"/data/home", "/home/ana", "/data/home/huestack"},
        {std::nullopt, "/home/ana", "/home/ana/.local/share/huestack"},
        {"", "/home/ana", "/home/ana/.local/share/huestack"},
        {"relative/share", "/home/ana", "/home/ana/.local/share/huestack"},  // must be absolute
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        Set("XDG_DATA_HOME", c.dataHome);
        Set("HOME", c.home);
        EXPECT_EQ(Platform::DefaultDataFolder(), fs::path(c.folder));
    }
}

TEST_F(DataFolderTest, WithoutHomeTheUserDatabaseNamesIt) {
    Set("XDG_DATA_HOME", std::nullopt);
    Set("HOME", std::nullopt);
    const auto folder = Platform::DefaultDataFolder();
    ASSERT_TRUE(folder.has_value());
    // The home folder depends on the account running the test, so only the shape of the path is
    // checked.
    EXPECT_TRUE(folder->is_absolute());
    EXPECT_EQ(folder->filename(), "huestack");
    EXPECT_EQ(folder->parent_path().filename(), "share");
}

TEST_F(DataFolderTest, EnsureSaysWhyItCannot) {
    prefstest::TempFolder temp;
    prefstest::WriteAll(temp.Path() / "file", "x");
    std::string error;
    // No folder can be made below a regular file, and the message has to name that file.
    EXPECT_FALSE(Platform::EnsureDataFolder(temp.Path() / "file" / "below", error));
    EXPECT_NE(error.find((temp.Path() / "file").string()), std::string::npos) << error;
    EXPECT_FALSE(Platform::EnsureDataFolder(temp.Path() / "file", error));
    EXPECT_TRUE(Platform::EnsureDataFolder(temp.Path() / "new", error)) << error;
    EXPECT_TRUE(fs::is_directory(temp.Path() / "new"));
}

}  // namespace
