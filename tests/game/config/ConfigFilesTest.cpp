// The table of configuration files holds together: what a new row must get right.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "game/config/ConfigFiles.h"

namespace {

TEST(ConfigFiles, EveryRowCanBeImportedAndPooledAsItSays) {
    std::map<std::string, int> byType;  // record type -> rows standing for it in a --type import
    std::map<std::string, int> imported;
    ForEachConfigFile([&](const auto& file) {
        SCOPED_TRACE(file.FileName(0));
        if (file.import != ConfigImport::No) ++imported[file.RecordName()];
        if (file.import == ConfigImport::ByType) ++byType[file.RecordName()];
        // A loaded record reaches the pool through its place in GameConfig, as it reaches the game.
        if (file.pool == ConfigPool::Loaded) {
            EXPECT_NE(file.field, nullptr);
        }
        EXPECT_TRUE(file.field || file.keep) << "the loaded record goes nowhere";
    });
    for (const auto& [type, rows] : imported) EXPECT_EQ(byType[type], 1) << type;
}

}  // namespace
