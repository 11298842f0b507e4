/*
 * Runs the shared comparison on the stored values with this build's crypto; HUESTACK_SOURCE_DIR
 * must name the source tree.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "DesktopValues.h"

namespace {

TEST(DesktopValues, OpenSslGivesTheBytesTheBrowserBuildChecksAgainst) {
    const char* source = std::getenv("HUESTACK_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    std::ifstream file(std::string(source) + "/tests/platform/crypto/desktop_values.json");
    ASSERT_TRUE(file) << "desktop_values.json is missing";
    const auto values = nlohmann::json::parse(file);
    // Without a minimum, an emptied list would pass unnoticed.
    ASSERT_GE(values.at("aes").size(), 3u);
    const auto wrong = cryptotest::DesktopValueMismatches(values);
    // The message is built only on failure, so front() is never called on an empty list.
    EXPECT_TRUE(wrong.empty()) << wrong.front();
}

}  // namespace
