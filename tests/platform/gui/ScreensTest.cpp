// The screens in the window: widgets drawn over the 3D scene where their layout puts them, clicks
// routed to the ad cover, then the widgets, then the board; the ad cover and the banner strip.
// Needs $DISPLAY (./scripts/test starts a virtual one); skipped without.

#include <gtest/gtest.h>

#include "support/WindowFixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/gui/AdCover.h"
#include "platform/input/TapTarget.h"
#include "platform/render/Camera.h"
#include "platform/scene/Log.h"
#include "platform/scene/ProcessState.h"
#include "platform/scene/RunSettings.h"
#include "platform/scene/World.h"
#include "platform/sdk/AdMediationSdk.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/window/Window.h"
#include "support/TestSupport.h"

namespace {

using Platform::Sdk::AdMediationSdk;
using Platform::Sdk::ScreenAd;

// The blue of 0.25 reads back as 64 of 255, and red and green as 0, which tells bare background
// from the red, green and white widgets.
constexpr glm::vec4 CLEAR{0.0f, 0.0f, 0.25f, 1.0f};

// Builds one small scene for each test: a tappable board behind three widgets, with counters for
// taps on the board and presses of the button. The pixel positions used in the tests follow from
// this layout.
class ScreensTest : public testsupport::WindowTestBase {
protected:
    void SetUp() override {
        // The base opens the window, and the scene below depends on it, so this has to come first.
        WindowTestBase::SetUp();
        if (NotOpened()) return;
        // The pixel coordinates throughout these tests hold for this frame size alone, so another
        // size stops the setup here.
        ASSERT_EQ(window->FramebufferSize(), glm::ivec2(540, 960));

        auto& world = Engine::World::Instance();
        // A camera looking at a tap target that fills the middle of the view: the board behind the screens.
        Engine::GameObject* cameraObject = world.CreateObject("Camera");
        cameraObject->transform().SetPosition({0.0f, 0.0f, -10.0f});
        auto* camera = cameraObject->AddComponent<Render::Camera>();
        camera->clearColor = CLEAR;
        auto* board = world.CreateObject("Board")->AddComponent<Input::TapTarget>();
        board->halfWidth = 3.0f;
        board->halfHeight = 3.0f;
        board->onTap = [this] { ++taps; };

        events = world.CreateObject("EventSystem")->AddComponent<UI::EventSystem>();
        canvas = world.CreateObject("Canvas");
        canvas->AddComponent<UI::Canvas>();
        canvas->AddComponent<UI::CanvasScaler>();  // 1080 x 1920 units on the 540 x 960 frame
        // A red square 200 units wide, 40 in from the left and 300 down from the top:
        // pixels 20..120 across, 150..250 down.
        Image(*Widget("Swatch", {0, 1}, {0, 1}, {200, 200}, {40, -300}), {1, 0, 0, 1});
        // A green button in the middle, over the board: pixels 195..345 across, 430..530 down.
        Engine::GameObject* buttonObject = Widget("Button", {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 200}, {0, 0});
        Image(*buttonObject, {0, 1, 0, 1});
        button = buttonObject->AddComponent<UI::Button>();
        button->onClick.AddListener([this] { ++presses; });
        // Half-transparent white over the clear colour: pixels 400..500 across, 150..250 down.
        Image(*Widget("Veil", {1, 1}, {1, 1}, {200, 200}, {-80, -300}), {1, 1, 1, 0.5f});
        Frames(1);
    }

    // Positions are in canvas units with y pointing up, measured from the anchor to the pivot. For
    // the swatch both are the top-left corner, so {40, -300} at half a pixel per unit puts its
    // corner at pixel 20, 150, and 200 units make it 100 pixels wide.
    Engine::GameObject* Widget(const std::string& name, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 size, glm::vec2 position) {
        Engine::GameObject* object = canvas->CreateChild(name);
        auto* rect = object->AddComponent<UI::RectTransform>();
        rect->SetAnchor(anchor);
        rect->pivot = pivot;
        rect->sizeDelta = size;
        object->transform().SetLocalPosition({position.x, position.y, 0.0f});
        return object;
    }
    // Within the fixture the plain name Image means this helper, so the component type has to be
    // written as UI::Image.
    static UI::Image* Image(Engine::GameObject& object, glm::vec4 color) {
        auto* image = object.AddComponent<UI::Image>();
        image->color = color;
        return image;
    }
    Render::Image Draw() {
        window->RenderFrame();
        // Read between drawing and presenting, while the frame just rendered is still the one to
        // be read.
        Render::Image image = window->ReadPixels();
        window->Present();
        return image;
    }
    static void ExpectColor(const Render::Image& image, int x, int y, glm::ivec3 expected, const char* what) {
        // The bytes are widened to int so that a failure prints them as numbers and not as
        // characters. The tolerance of 3 leaves room for rounding in blending and colour
        // conversion.
        const glm::ivec3 seen(glm::ivec4(image.At(x, y)));
        EXPECT_LE(std::abs(seen.r - expected.r), 3) << what << " at " << x << "," << y << ": " << seen.r << "," << seen.g << "," << seen.b;
        EXPECT_LE(std::abs(seen.g - expected.g), 3) << what << " at " << x << "," << y << ": " << seen.r << "," << seen.g << "," << seen.b;
        EXPECT_LE(std::abs(seen.b - expected.b), 3) << what << " at " << x << "," << y << ": " << seen.r << "," << seen.g << "," << seen.b;
    }
    // An interstitial on screen, just shown.
    void ShowInterstitial(AdMediationSdk& sdk) {
        Platform::Sdk::AdNetworkSettings settings;
        settings.fillRate = 1.0;
        settings.interstitialCloseDelaySeconds = 2.0;
        // A failed ASSERT leaves only this helper, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_TRUE(sdk.Configure(settings, 1));
        sdk.SetSdkKey("sdk-key");
        sdk.InitializeSdk();
        sdk.Tick(0.0);
        sdk.LoadInterstitial("inter");
        // Time is passed in rather than waited for: stepping just past the load latency makes the
        // ad ready without a real delay.
        sdk.Tick(settings.loadLatencySeconds + 0.1);
        ASSERT_TRUE(sdk.IsInterstitialReady("inter"));
        sdk.ShowInterstitial("inter");
        ASSERT_EQ(sdk.AdOnScreen(), ScreenAd::Interstitial);
    }

    // A rewarded ad on screen, just shown.
    void ShowRewarded(AdMediationSdk& sdk) {
        // Same sequence as for the interstitial, but with the close delay left at its default.
        Platform::Sdk::AdNetworkSettings settings;
        settings.fillRate = 1.0;
        ASSERT_TRUE(sdk.Configure(settings, 1));
        sdk.SetSdkKey("sdk-key");
        sdk.InitializeSdk();
        sdk.Tick(0.0);
        sdk.LoadRewardedAd("reward");
        sdk.Tick(settings.loadLatencySeconds + 0.1);
        ASSERT_TRUE(sdk.IsRewardedAdReady("reward"));
        sdk.ShowRewardedAd("reward");
        ASSERT_EQ(sdk.AdOnScreen(), ScreenAd::Rewarded);
    }

    // These point at objects created in the world, not owned here, and are null until SetUp has
    // built the scene.
    Engine::GameObject* canvas = nullptr;
    UI::EventSystem* events = nullptr;
    UI::Button* button = nullptr;
    int taps = 0;
    int presses = 0;
};

TEST_F(ScreensTest, WidgetsAreDrawnOverTheSceneWhereTheirLayoutPutsThem) {
    const Render::Image image = Draw();
    const glm::ivec3 clear(0, 0, 64);
    ExpectColor(image, 70, 200, {255, 0, 0}, "the swatch's middle");
    ExpectColor(image, 23, 153, {255, 0, 0}, "just inside its top-left corner");
    ExpectColor(image, 17, 200, clear, "left of it");
    ExpectColor(image, 70, 254, clear, "below it");
    ExpectColor(image, 123, 200, clear, "right of it");
    ExpectColor(image, 270, 480, {0, 255, 0}, "the button");
    ExpectColor(image, 198, 433, {0, 255, 0}, "the button's corner");
    ExpectColor(image, 190, 480, clear, "left of the button");
    // Half of 255 is about 128 in red and green. Blue adds half of the background's 64 to that,
    // giving 160.
    ExpectColor(image, 450, 200, {128, 128, 160}, "white at half alpha over the clear colour");

    // Scaled and turned with its object: a quarter turn makes the 300 x 200 button 200 x 300.
    button->transform().SetLocalEulerAngles({0, 0, 90});
    // Turned about its centre at 270, 480, the button covers pixels 220..320 across and 405..555
    // down. Row 415 lies above its old top of 430, and column 205 was inside its old left edge of
    // 195.
    const Render::Image turned = Draw();
    ExpectColor(turned, 270, 415, {0, 255, 0}, "the turned button, higher than it was");
    ExpectColor(turned, 205, 480, clear, "the turned button no longer reaches its old left edge");
    // The turn is undone first so that the next picture shows the scale alone. At half width the
    // button spans about 232..308, which leaves column 225 bare.
    button->transform().SetLocalEulerAngles(glm::vec3(0.0f));
    button->transform().SetLocalScale({0.5f, 1.0f, 1.0f});
    const Render::Image scaled = Draw();
    ExpectColor(scaled, 270, 480, {0, 255, 0}, "the middle of the narrowed button");
    ExpectColor(scaled, 225, 480, clear, "outside the narrowed button");

    // A switched-off canvas draws nothing.
    canvas->SetActive(false);
    ExpectColor(Draw(), 70, 200, clear, "a hidden canvas");
}

TEST_F(ScreensTest, TextIsDrawnWithTheTrueTypeFont) {
    // Anchored and pivoted at the bottom centre: 200 units up is 100 pixels, so the box ends at
    // row 860, and its 800 x 200 units become 400 x 100 pixels.
    Engine::GameObject* label = Widget("Label", {0.5f, 0.0f}, {0.5f, 0.0f}, {800, 200}, {0, 200});
    auto* text = label->AddComponent<UI::Text>();
    text->text = "LEVEL 12";
    text->fontSize = 120;  // 60 pixels
    text->color = {1, 1, 1, 1};
    const Render::Image image = Draw();
    // Text is still drawn when the font fails to load, so lit pixels alone wouldn't prove that the
    // TrueType font was used.
    EXPECT_FALSE(Logged(Engine::LogSeverity::Error, "cannot load the font"));
    // The label's box: pixels 70..470 across, 760..860 down. Its glyphs are white in the middle band.
    int white = 0, outside = 0;
    // The scan reaches 10 pixels past the box on each side, so that glyphs spilling out are
    // counted in outside.
    for (int y = 760; y < 860; ++y)
        for (int x = 60; x < 480; ++x) {
            const glm::u8vec4 p = image.At(x, y);
            const bool lit = p.r > 200 && p.g > 200;
            if (lit && (x < 70 || x >= 470)) ++outside;
            if (lit) ++white;
        }
    EXPECT_GT(white, 1500) << "eight glyphs at 60 pixels";
    // Half the area of the 400 x 100 pixel box, or 20,000 pixels; a solid rectangle would exceed
    // it.
    EXPECT_LT(white, 400 * 100 / 2) << "glyphs, not a filled box";
    EXPECT_EQ(outside, 0) << "centred inside the label's box";
}

TEST_F(ScreensTest, AClickOnAWidgetNeverReachesTheBoardBehindIt) {
    EXPECT_TRUE(window->ClickAt({270, 480}));
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(taps, 0) << "the button is over the board";

    EXPECT_TRUE(window->ClickAt({270, 700}));  // the board, clear of every widget
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(presses, 1);

    // Locking the button stops its presses, but it still covers the board for clicks, so neither
    // counter moves.
    button->SetInteractable(false);
    EXPECT_TRUE(window->ClickAt({270, 480}));
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(taps, 1) << "a locked button still swallows the click";

    // Without the event system widgets take nothing, and the board gets the click.
    events->SetEnabled(false);
    EXPECT_TRUE(window->ClickAt({270, 480}));
    EXPECT_EQ(taps, 2);
    EXPECT_EQ(presses, 1);
}

TEST_F(ScreensTest, TheAdCoverHidesTheGameAndSwallowsEveryClickUntilClosed) {
    AdMediationSdk& sdk = AdMediationSdk::Instance();
    ASSERT_NO_FATAL_FAILURE(ShowInterstitial(sdk));
    const Render::Image image = Draw();
    const glm::ivec3 seen(glm::ivec4(image.At(70, 200)));
    EXPECT_LT(seen.r, 40) << "the red swatch is under the dark cover";
    // The uncovered background has a blue of 64 here, so a value under 40 means the cover was
    // drawn over it.
    const glm::ivec3 corner(glm::ivec4(image.At(5, 955)));
    EXPECT_LT(corner.b, 40) << "the cover reaches the corners";

    const glm::vec2 frame(window->FramebufferSize());
    // A separate AdCover gives the layout for the ad now on screen without drawing it. The result
    // is a snapshot, which is why Arrange is called again after time moves on.
    const Gui::AdCoverLayout layout = Gui::AdCover(nullptr).Arrange(frame);
    ASSERT_EQ(layout.cover, ScreenAd::Interstitial);
    EXPECT_FALSE(layout.closeShown) << "not before the close delay";
    EXPECT_TRUE(window->ClickAt({270, 480}));
    // closeCenter is filled in even while closeShown is false, so the test can press where the
    // button is going to appear.
    EXPECT_TRUE(window->ClickAt(layout.closeCenter));
    EXPECT_EQ(presses, 0);
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(sdk.AdOnScreen(), ScreenAd::Interstitial) << "the close button is not there yet";

    // Takes the ad past the 2.0 second close delay set in ShowInterstitial.
    sdk.Tick(2.5);
    const Gui::AdCoverLayout ready = Gui::AdCover(nullptr).Arrange(frame);
    ASSERT_TRUE(ready.closeShown);
    // The close button sits inside the safe area, clear of the notch.
    const Engine::Rect safe = Engine::Screen::SafeArea();
    // The safe area is measured from the bottom of the screen and the layout from the top, so the
    // top inset is the frame height less the safe area's upper edge.
    EXPECT_GT(ready.closeCenter.y - ready.closeRadius, frame.y - (safe.y + safe.height));
    EXPECT_TRUE(window->ClickAt({270, 480}));
    EXPECT_EQ(sdk.AdOnScreen(), ScreenAd::Interstitial) << "a click beside the close button does nothing";
    EXPECT_TRUE(window->ClickAt(ready.closeCenter));
    EXPECT_EQ(sdk.AdOnScreen(), ScreenAd::None);
    EXPECT_EQ(presses, 0);
    EXPECT_EQ(taps, 0);

    // Gone, the game shows and takes clicks again.
    ExpectColor(Draw(), 70, 200, {255, 0, 0}, "the swatch again");
    EXPECT_TRUE(window->ClickAt({270, 480}));
    EXPECT_EQ(presses, 1);
}

TEST_F(ScreensTest, AnAdOfAnotherSdkOfTheProcessIsCoveredAndClosedTheSameWay) {
    // A waterfall unit runs a network of its own: its ad takes the same screen.
    AdMediationSdk unitSdk;
    ASSERT_NO_FATAL_FAILURE(ShowInterstitial(unitSdk));
    const glm::ivec3 seen(glm::ivec4(Draw().At(70, 200)));
    EXPECT_LT(seen.r, 40) << "the red swatch is under the dark cover";
    unitSdk.Tick(2.5);
    const glm::vec2 frame(window->FramebufferSize());
    const Gui::AdCoverLayout ready = Gui::AdCover(nullptr).Arrange(frame);
    ASSERT_EQ(ready.cover, ScreenAd::Interstitial);
    ASSERT_TRUE(ready.closeShown);
    EXPECT_TRUE(window->ClickAt({270, 480}));
    EXPECT_EQ(presses, 0) << "the cover takes the click";
    EXPECT_TRUE(window->ClickAt(ready.closeCenter));
    EXPECT_EQ(unitSdk.AdOnScreen(), ScreenAd::None) << "the close button closes the unit's ad";
    ExpectColor(Draw(), 70, 200, {255, 0, 0}, "the swatch again");
}

TEST_F(ScreensTest, AFreshRewardedAdTakesNoClickOnItsCloseButtonForHalfASecond) {
    AdMediationSdk& sdk = AdMediationSdk::Instance();
    ASSERT_NO_FATAL_FAILURE(ShowRewarded(sdk));
    const glm::vec2 frame(window->FramebufferSize());
    const glm::vec2 cross = Gui::AdCover(nullptr).Arrange(frame).closeCenter;
    // The second click of a double click, a moment after the first.
    sdk.Tick(0.2);
    EXPECT_FALSE(Gui::AdCover(nullptr).Arrange(frame).closeShown);
    EXPECT_TRUE(window->ClickAt(cross));
    EXPECT_EQ(sdk.AdOnScreen(), ScreenAd::Rewarded) << "too fresh to close";
    Draw();  // drawn without its cross, as it takes no press

    // Together with the earlier 0.2 this reaches exactly the guard time, so the button must
    // already work at that moment, not just after it.
    sdk.Tick(AdMediationSdk::PRESS_GUARD_SECONDS - 0.2);
    const Gui::AdCoverLayout ready = Gui::AdCover(nullptr).Arrange(frame);
    ASSERT_TRUE(ready.closeShown);
    // The position must match exactly: the first click was refused because the ad was too fresh,
    // not because it missed the button.
    EXPECT_EQ(ready.closeCenter, cross) << "the button stays where it was";
    EXPECT_TRUE(window->ClickAt(cross));
    EXPECT_EQ(sdk.AdOnScreen(), ScreenAd::None);
    EXPECT_EQ(presses, 0);
    EXPECT_EQ(taps, 0);
}

TEST_F(ScreensTest, AShownBannerIsAStripAboveTheBottomInset) {
    AdMediationSdk& sdk = AdMediationSdk::Instance();
    Platform::Sdk::AdNetworkSettings settings;
    settings.fillRate = 1.0;
    ASSERT_TRUE(sdk.Configure(settings, 1));
    sdk.SetSdkKey("sdk-key");
    sdk.InitializeSdk();
    sdk.Tick(0.0);
    sdk.CreateBanner("banner", Platform::Sdk::BannerPosition::BottomCenter);
    // Shown before it has loaded; the tick past the load latency then brings it on screen without
    // a second call.
    sdk.ShowBanner("banner");
    sdk.Tick(settings.loadLatencySeconds + 0.1);

    const glm::vec2 frame(window->FramebufferSize());
    const Gui::AdCoverLayout layout = Gui::AdCover(nullptr).Arrange(frame);
    ASSERT_EQ(layout.banners.size(), 1u);
    const Gui::AdCoverLayout::Strip& strip = layout.banners[0];
    // A dp is one pixel at 160 dpi, so at 320 dpi each dp of the banner's height would take two
    // pixels.
    const float dp = Engine::Screen::Dpi() / 160.0f;
    const float bottomInset = Engine::Screen::SafeArea().y;
    EXPECT_NEAR(strip.size.y, static_cast<float>(sdk.BannerHeightDp()) * dp, 0.01f);
    // The strip's top is measured downwards from the frame's top, so top plus height is its lower
    // edge, which must rest on the bottom inset.
    EXPECT_NEAR(strip.min.y + strip.size.y, frame.y - bottomInset, 0.01f);
    EXPECT_FLOAT_EQ(strip.size.x, frame.x);

    const Render::Image image = Draw();
    const int y = static_cast<int>(strip.min.y + strip.size.y * 0.15f);
    // Four pixels from the right edge, so a strip that didn't span the full width would fail here.
    const glm::ivec3 seen(glm::ivec4(image.At(static_cast<int>(frame.x) - 4, y)));
    EXPECT_GT(seen.r, 200) << "the light strip is drawn";
    // Two rows above the bottom of the frame, within the inset. The game's background has no red,
    // so a light strip reaching this far would show.
    const glm::ivec3 below(glm::ivec4(image.At(10, static_cast<int>(frame.y) - 2)));
    EXPECT_LT(below.r, 40) << "the gesture bar under it is left to the game";

    sdk.HideBanner("banner");
    EXPECT_TRUE(Gui::AdCover(nullptr).Arrange(frame).banners.empty());
}

}  // namespace

namespace {

// A font that cannot be loaded is reported and the text still shows, in ImGui's own font.
TEST(ScreensFontTest, AMissingOrBrokenFontIsLoggedAndTextFallsBack) {
    // This test opens its own windows, because the font is chosen in the settings passed to Open,
    // and so it checks for a display itself. An empty DISPLAY counts as none.
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display";
    struct Case {
        std::string font;
        const char* why;
    };
    // The process id in the name keeps test runs going on at the same time from sharing the file.
    const std::filesystem::path notAFont = std::filesystem::temp_directory_path() / ("huestack-not-a-font-" + std::to_string(::getpid()) + ".ttf");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before a window tries to read it.
    std::ofstream(notAFont) << "plain text, no font tables";
    for (const Case& c : {Case{"/nonexistent/DejaVuSans-Bold.ttf", "cannot be opened"},
                          Case{notAFont.string(), "not a TrueType or OpenType file"}}) {
        Engine::ResetProcessState();
        auto log = std::make_shared<Engine::CaptureSink>();
        // Added before the window opens, since the font errors checked below are logged during
        // Open.
        Engine::Log::AddSink(log);
        Engine::Log::SetStderrEnabled(false);
        Desktop::WindowSettings settings;
        settings.visible = false;
        settings.font = c.font;
        std::string error;
        auto window = Desktop::Window::Open(settings, error);
        // A bad font must not stop the window from opening; the error text is there for failures
        // of another kind.
        ASSERT_NE(window, nullptr) << "the window opens without its font: " << error;
        EXPECT_TRUE(log->Contains(Engine::LogSeverity::Error, "cannot load the font " + c.font)) << c.font;
        EXPECT_TRUE(log->Contains(Engine::LogSeverity::Error, c.why)) << c.font;

        Engine::GameObject* canvas = Engine::World::Instance().CreateObject("Canvas");
        canvas->AddComponent<UI::Canvas>();
        Engine::GameObject* label = canvas->CreateChild("Label");
        label->AddComponent<UI::RectTransform>()->Stretch();
        auto* text = label->AddComponent<UI::Text>();
        text->text = "FALLBACK";
        text->fontSize = 40;
        window->RenderFrame();
        const Render::Image image = window->ReadPixels();
        window->Present();
        int lit = 0;
        // Scans the middle of the frame, where the label stretched over the canvas shows its text.
        // The threshold asks for visible glyphs and not for an exact shape, since the fallback
        // font differs from the requested one.
        for (int y = 440; y < 520; ++y)
            for (int x = 100; x < 440; ++x) lit += image.At(x, y).r > 200 ? 1 : 0;
        EXPECT_GT(lit, 200) << "the text is drawn with the default font";
        // The scene is cleared while the window still exists, and the process state after it has
        // gone, so the second font starts from the same state as the first.
        Engine::World::Instance().Reset();
        window.reset();
        Engine::ResetProcessState();
    }
    std::filesystem::remove(notAFont);
}

}  // namespace
