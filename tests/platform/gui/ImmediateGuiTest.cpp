// The immediate-mode widgets: nothing outside the window's GUI frame, drawing in frame pixels
// inside it (the window's cases need $DISPLAY and are skipped without).
#include <gtest/gtest.h>

#include <string>

#include "platform/gui/ImmediateGui.h"
#include "support/WindowFixture.h"

namespace {

namespace G = Gui::Immediate;

// Runs without a window, so it shows that the widget calls can be made with no frame open: they
// return false and leave the caller's text as it was.
TEST(ImmediateGui, OutsideAFrameNothingDrawsOrTakesPresses) {
    EXPECT_FALSE(G::InFrame());
    EXPECT_FALSE(G::BeginPanel("##Panel", 20.0f));
    EXPECT_FALSE(G::Button("b", "Close", {0, 0, 100, 40}, {1, 1, 1, 1}));
    std::string text = "kept";
    EXPECT_FALSE(G::TextField("f", {0, 0, 100, 40}, text));
    EXPECT_EQ(text, "kept");
    EXPECT_GT(G::TextWidth("Close", 40.0f), G::TextWidth("Close", 20.0f)) << "an estimate that grows with the size";
}

class ImmediateGuiWindowTest : public testsupport::WindowTestBase {};

TEST_F(ImmediateGuiWindowTest, APanelFillsFramePixelsOverTheScreens) {
    if (NotOpened()) return;
    const glm::ivec2 size = window->FramebufferSize();
    bool inFrame = false;
    float wide = 0.0f, narrow = 0.0f;
    // The handler runs inside RenderFrame and writes to this test's locals by reference, so the
    // results are checked after that call. A failing ASSERT in it leaves just the lambda, not the
    // test.
    window->SetGuiHandler([&] {
        inFrame = G::InFrame();
        wide = G::TextWidth("Toggle Debug Log", 40.0f);
        narrow = G::TextWidth("Time", 40.0f);
        ASSERT_TRUE(G::BeginPanel("##Panel", 40.0f));
        // The left half red, over the whole height.
        G::FillRect({0.0f, 0.0f, static_cast<float>(size.x) / 2.0f, static_cast<float>(size.y)}, {1, 0, 0, 1});
        G::EndPanel();
    });
    window->RenderFrame();
    window->Finish();
    EXPECT_TRUE(inFrame);
    EXPECT_FALSE(G::InFrame()) << "the frame ends with the window's drawing";
    EXPECT_GT(wide, narrow);
    const Render::Image image = window->ReadPixels();
    // Samples the middle of each half, well away from the edge of the fill at half the width.
    const glm::u8vec4 left = image.At(size.x / 4, size.y / 2);
    const glm::u8vec4 right = image.At(3 * size.x / 4, size.y / 2);
    EXPECT_GT(left.r, 240);
    EXPECT_LT(left.g, 20);
    // The test doesn't fix what lies behind the right half, so the limit merely rules out the full
    // red of the fill.
    EXPECT_LT(right.r, 200) << "only the left half is filled";
}

}  // namespace
