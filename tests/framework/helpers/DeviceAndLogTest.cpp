// The tablet test on the screen's shape, its stored answer, and debug logging of 2D values.

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "HelpersFixture.h"
#include "framework/helpers/LogHelper.h"
#include "framework/helpers/Utility.h"
#include "platform/scene/ProcessState.h"
#include "platform/scene/RunSettings.h"

namespace helperstest {
namespace {

// Sets screen sizes by hand and checks the tablet decision, then checks that the stored device
// answer outlives a size change, and that debug logging of 2D values yields the expected lines.
// Input goes in through Engine::Screen::Set or LogHelper::Log, and results come back from Utility
// or from the captured m_Log. Order matters in the device tests: the screen has to be set before
// the first IsTabletDevice call, because that call fixes the answer until the process state is
// reset.
struct ScreenCase {
    std::string name;
    int width;
    int height;
    bool tablet;
};

using IsTabletTest = HelpersTableTest<ScreenCase>;

TEST_P(IsTabletTest, ATabletIsAtMostOneAndAHalfTimesAsLongAsWide) {
    Engine::Screen::Set(GetParam().width, GetParam().height, 320.0f);
    EXPECT_EQ(Utility::IsTablet(), GetParam().tablet);
}

// The ratio is long side to short side, so both orientations of a size agree. 2048x1536 gives
// about 1.33 and 1920x1080 about 1.78; 1500 to 1000 is exactly the limit and still a tablet, 1501
// is not. A zero side expects false.
INSTANTIATE_TEST_SUITE_P(Cases, IsTabletTest,
                         ::testing::Values(ScreenCase{"PhoneLandscape", 1920, 1080, false},
                                           ScreenCase{"PhonePortrait", 1080, 1920, false},
                                           ScreenCase{"TabletLandscape", 2048, 1536, true},
                                           ScreenCase{"TabletPortrait", 1536, 2048, true},
                                           ScreenCase{"ExactlyOneAndAHalf", 1000, 1500, true},
                                           ScreenCase{"JustLonger", 1000, 1501, false},
                                           ScreenCase{"Square", 1000, 1000, true},
                                           ScreenCase{"NoScreen", 0, 0, false},
                                           ScreenCase{"ZeroWidth", 0, 1000, false}),
                         CaseName{});

TEST_F(HelpersTest, IsTabletDeviceKeepsItsFirstAnswer) {
    Engine::Screen::Set(2048, 1536, 264.0f);
    EXPECT_TRUE(Utility::IsTabletDevice());
    Engine::Screen::Set(1920, 1080, 420.0f);  // the window changes to a phone shape
    EXPECT_FALSE(Utility::IsTablet());
    EXPECT_TRUE(Utility::IsTabletDevice());
}

TEST_F(HelpersTest, IsTabletDeviceAsksAgainAfterAProcessReset) {
    Engine::Screen::Set(1920, 1080, 420.0f);
    EXPECT_FALSE(Utility::IsTabletDevice());
    // Without this reset the false stored by the first call would still be returned for the tablet
    // size below.
    Engine::ResetProcessState();
    Engine::Screen::Set(2048, 1536, 264.0f);
    EXPECT_TRUE(Utility::IsTabletDevice());
}

// Lines of another severity are marked rather than dropped, so they break the comparison and show
// up in the failure text.
std::vector<std::string> MessageTexts(const std::vector<Engine::LogLine>& lines) {
    std::vector<std::string> out;
    for (const auto& line : lines)
        out.push_back((line.severity == Engine::LogSeverity::Message ? "" : "not a message: ") + line.text);
    return out;
}

TEST_F(HelpersTest, LogWritesTheLabelThenEachComponentOnItsOwnLine) {
    LogHelper::Log(1.5f, -2.25f, "drag");
    EXPECT_THAT(MessageTexts(m_Log->Take()), ::testing::ElementsAre("drag", "x: 1.5", "y: -2.25"));
}

TEST_F(HelpersTest, LogOfAVectorWritesItsComponentsInTheirShortestForm) {
    LogHelper::Log(glm::vec2(0.1f, 100000000.0f), "size");
    EXPECT_THAT(MessageTexts(m_Log->Take()), ::testing::ElementsAre("size", "x: 0.1", "y: 1E+08"));
}

}  // namespace
}  // namespace helperstest
