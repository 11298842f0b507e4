// The --screenshot option of huestack.

#include <gtest/gtest.h>

#include "app/Options.h"

namespace {

// The file name is kept as given, folder included, and the option does not turn on the headless
// run.
TEST(ScreenshotOption, TakesAFileName) {
    std::string error;
    auto options = app::ParseOptions({"--screenshot", "out/board.png", "--frames", "30"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->screenshot, "out/board.png");
    EXPECT_EQ(options->frames, 30);
    EXPECT_FALSE(options->headless);
}

TEST(ScreenshotOption, RefusesAMissingFileOrTheHeadlessRun) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // An absent name and an empty one get the same message. In the third case the next word is an
    // option, so it is refused instead of being taken as a file called "--frames".
    const Case cases[] = {
        {{"--screenshot"}, "--screenshot needs a file name"},
        {{"--screenshot", ""}, "--screenshot needs a file name"},
        {{"--screenshot", "--frames", "3"}, "not the option \"--frames\""},
        {{"--headless", "--screenshot", "a.png"}, "does not go with --headless"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(app::ParseOptions(c.args, error).has_value());
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

}  // namespace
