// --device names the screen the run stands in for: phone, tablet or the phone held sideways.
#include <gtest/gtest.h>

#include <string>

#include "app/Options.h"
#include "platform/window/DevicePreset.h"

namespace {

TEST(DeviceOption, TakesPhoneTabletOrLandscapeAndRefusesAnythingElse) {
    for (const std::string device : {"phone", "tablet", "landscape"}) {
        std::string error;
        const auto options = app::ParseOptions({"--device", device}, error);
        ASSERT_TRUE(options.has_value()) << device << ": " << error;
        EXPECT_EQ(options->device, device);
        // The option parser and the window's preset list each know the device names. Checking both
        // catches a name added to one and forgotten in the other.
        const auto preset = Desktop::FindDevicePreset(device);
        ASSERT_TRUE(preset.has_value()) << "the window knows it too";
        EXPECT_EQ(preset->name, device);
    }
    // "Landscape" shows that the names are matched with their case, and the empty text that a
    // device must really be named.
    for (const std::string device : {"sideways", "Landscape", ""}) {
        std::string error;
        EXPECT_FALSE(app::ParseOptions({"--device", device}, error).has_value()) << device;
        EXPECT_NE(error.find("--device"), std::string::npos) << error;
    }
}

TEST(DeviceOption, TheLandscapePhoneIsWiderThanTallWithItsSafeAreaInside) {
    const Desktop::DevicePreset landscape = Desktop::LandscapePreset();
    EXPECT_GT(landscape.width, landscape.height);
    EXPECT_GT(landscape.windowWidth, landscape.windowHeight);
    // Cross multiplication compares the two ratios in whole numbers, with no rounding. A 2000 by
    // 1000 screen in a 1000 by 500 window, for example, gives 2000 * 500 == 1000 * 1000.
    EXPECT_EQ(landscape.width * landscape.windowHeight, landscape.height * landscape.windowWidth) << "the window keeps its shape";
    const Engine::Rect& safe = landscape.safeArea;
    EXPECT_GE(safe.x, 0.0f);
    EXPECT_GE(safe.y, 0.0f);
    // The right edge is offset plus width, so an area of fitting size that is pushed too far over
    // fails as well.
    EXPECT_LE(safe.x + safe.width, static_cast<float>(landscape.width));
    EXPECT_LE(safe.y + safe.height, static_cast<float>(landscape.height));
}

}  // namespace
