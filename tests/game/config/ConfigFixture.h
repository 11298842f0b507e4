/*
 * Gives each test a fresh temporary assets root, m_Assets, whose configuration subfolder is copied
 * from the default assets. A test overwrites files there with Write, reads the outcome with Load,
 * and can call Restore between cases. The helpers build on m_Assets, so SetUp must have run first.
 * Texts joins a load's errors into one failure message.
 */
#pragma once
// A private copy of the shipped configuration folder, for tests that break one file of it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/config/GameConfigLoader.h"
#include "support/TestSupport.h"

namespace configtest {

class ConfigCopyTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // mkdtemp replaces the six X's in place, so the string must be mutable, and it then holds
        // the real folder name.
        std::string pattern = (std::filesystem::temp_directory_path() / "huestack-config-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Assets = pattern;
        Restore();
    }
    void TearDown() override {
        // With an error_code a failed removal does not throw, so the base TearDown still runs.
        std::error_code ec;
        std::filesystem::remove_all(m_Assets, ec);
        EngineTest::TearDown();
    }
    // Puts the shipped files back, undoing every Write.
    void Restore() const {
        // Copying over existing files without an overwrite option is an error, and files a test
        // added would survive, so the folder goes first.
        std::filesystem::remove_all(Folder());
        std::filesystem::copy(GameConfigLoader::DefaultAssetsFolder() / GameConfigLoader::CONFIG_FOLDER, Folder(),
                              std::filesystem::copy_options::recursive);
    }
    std::filesystem::path Folder() const { return m_Assets / GameConfigLoader::CONFIG_FOLDER; }
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(Folder() / name, std::ios::binary | std::ios::trunc) << text;
    }
    GameConfigLoad Load() const { return GameConfigLoader::Load(m_Assets); }

    std::filesystem::path m_Assets;
};

inline std::string Texts(const std::vector<ConfigError>& errors) {
    std::string out;
    for (const auto& e : errors) out += "\n  " + e.Text();
    return out;
}

}  // namespace configtest
