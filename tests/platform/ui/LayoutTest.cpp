// Widget rectangles: anchors, pivot, size and offset against the parent; the canvas's screen in
// layout units; scale and z rotation carried down to the drawn quad; the scaler's factor; the
// safe-area panel.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "UiFixture.h"

namespace {

using uitest::UiTest;

// Compares each component within an absolute tolerance. A failure is reported at a line in this
// helper, so `what` is what tells the caller's checks apart.
void ExpectNear(const glm::vec2& actual, const glm::vec2& expected, const char* what, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

// The fields are filled by position, so their order must match the rows below. Anchors and pivot
// are fractions, of the parent and of the widget itself, with y pointing up. The expected values
// follow from size = anchor span * parent + sizeDelta, and from the pivot point, which lies at the
// pivot's fraction of the anchor span plus position; min is that point less pivot * size.
struct PlacementCase {
    const char* name;
    glm::vec2 anchorMin, anchorMax, pivot, sizeDelta, position;
    glm::vec2 min, size;  // expected, in a 1000 x 2000 parent at (0, 0)
};

// gtest finds this by argument-dependent lookup when it prints a parameter; without it a failing
// case would be shown as raw bytes. It has to stay in the same namespace as the struct.
std::ostream& operator<<(std::ostream& out, const PlacementCase& c) { return out << c.name; }

class PlacementTest : public UiTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(PlacementTest, PlacesTheRectangleAgainstItsParent) {
    const PlacementCase& c = GetParam();
    Engine::Screen::Set(1000, 2000, 160.0f);
    // There is no scaler on this canvas, so one layout unit is one pixel and the parent rectangle
    // is exactly 1000 x 2000.
    Engine::GameObject* canvas = MakeCanvas("Canvas");
    Engine::GameObject* object = canvas->CreateChild("Widget");
    auto* rect = object->AddComponent<UI::RectTransform>();
    rect->anchorMin = c.anchorMin;
    rect->anchorMax = c.anchorMax;
    rect->pivot = c.pivot;
    rect->sizeDelta = c.sizeDelta;
    // The offset from the anchor is not a field of the rectangle; it is the x and y of the
    // object's local position.
    object->transform().SetLocalPosition({c.position.x, c.position.y, 0.0f});

    const UI::LayoutRect r = rect->Rect();
    ExpectNear(r.min, c.min, "min");
    ExpectNear(r.size, c.size, "size");
    ExpectNear(rect->Size(), c.size, "Size()");
    ExpectNear(rect->ParentRect().size, {1000.0f, 2000.0f}, "parent");
}

// AnchorBox traced: the anchors span 500 x 1000, and sizeDelta -100 makes the size 400 x 1000. The
// pivot point is the middle of the span, (500, 1500), and half the size less gives min (300,
// 1000). The lambda turns each name into part of the test's name, so names must be unique and free
// of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlacementTest,
    ::testing::Values(
        PlacementCase{"CentredOffset", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {10, 20}, {460, 995}, {100, 50}},
        PlacementCase{"TopRightCorner", {1, 1}, {1, 1}, {1, 1}, {200, 100}, {-44, -44}, {756, 1856}, {200, 100}},
        PlacementCase{"BottomLeftPivotTop", {0, 0}, {0, 0}, {0, 1}, {200, 100}, {30, 0}, {30, -100}, {200, 100}},
        PlacementCase{"StretchedInset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -40}, {0, 0}, {20, 20}, {960, 1960}},
        PlacementCase{"BottomStrip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 150}, {0, 0}, {0, 0}, {1000, 150}},
        PlacementCase{"StripRaised", {0, 0}, {1, 0}, {0.5f, 0.5f}, {0, 260}, {0, 230}, {0, 100}, {1000, 260}},
        PlacementCase{"AnchorBox", {0.25f, 0.5f}, {0.75f, 1}, {0.5f, 0.5f}, {-100, 0}, {0, 0}, {300, 1000}, {400, 1000}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(UiTest, StretchInsetsEveryEdgeWhateverThePivot) {
    Engine::Screen::Set(1000, 2000, 160.0f);
    Engine::GameObject* canvas = MakeCanvas("Canvas");
    for (const glm::vec2 pivot : {glm::vec2(0.5f), glm::vec2(0.0f, 1.0f), glm::vec2(1.0f, 0.2f)}) {
        Engine::GameObject* object = canvas->CreateChild("Panel");
        auto* rect = object->AddComponent<UI::RectTransform>();
        rect->pivot = pivot;
        // A stray offset is set before Stretch, which has to replace its x and y. With full
        // anchors and sizeDelta -40 the offset that gives an even inset depends on the pivot: 20 -
        // 40 * pivot, so (20, -20) for pivot (0, 1).
        object->transform().SetLocalPosition({77.0f, -5.0f, 3.0f});
        rect->Stretch(20.0f);
        const UI::LayoutRect r = rect->Rect();
        ExpectNear(r.min, {20.0f, 20.0f}, "min");
        ExpectNear(r.Max(), {980.0f, 1980.0f}, "max");
        EXPECT_FLOAT_EQ(object->transform().LocalPosition().z, 3.0f) << "depth is left alone";
    }
}

TEST_F(UiTest, ChildrenLayOutInTheirParentsRectangleAndSetSizeKeepsTheAnchors) {
    Engine::Screen::Set(1000, 2000, 160.0f);
    Engine::GameObject* canvas = MakeCanvas("Canvas");
    Engine::GameObject* panel = Widget(*canvas, "Panel", {0, 0}, {0, 0}, {400, 300}, {100, 200});
    // An object without a rectangle in between does not count as a parent.
    Engine::GameObject* group = panel->CreateChild("Group");
    // Anchor and pivot are both the top-right corner, so the child hangs from the panel's corner
    // at (500, 500). Less the offset of 10 and its own size, its min is (440, 450).
    Engine::GameObject* child = Widget(*group, "Child", {1, 1}, {1, 1}, {50, 40}, {-10, -10});
    ExpectNear(Rect(child)->Rect().min, {100 + 400 - 10 - 50, 200 + 300 - 10 - 40}, "child min");

    auto* stretched = Rect(Widget(*panel, "Stretched", {0, 0}, {0.5f, 0.5f}, {0, 0}));
    // These anchors span half the panel's width and its full height, 200 x 300. SetSize therefore
    // has to leave only the difference, (50, 20), in sizeDelta.
    stretched->anchorMax = {0.5f, 1.0f};
    stretched->anchorMin = {0.0f, 0.0f};
    stretched->SetSize({250, 320});
    ExpectNear(stretched->Size(), {250, 320}, "size set");
    ExpectNear(stretched->sizeDelta, {250 - 200, 320 - 300}, "through sizeDelta");
}

TEST_F(UiTest, TheCanvasIsTheScreenInLayoutUnits) {
    Engine::Screen::Set(540, 960, 210.0f);
    // The last argument adds a CanvasScaler. Both 540 / 1080 and 960 / 1920 are 0.5, so the factor
    // is 0.5 however the two are blended.
    Engine::GameObject* object = MakeCanvas("Canvas", 0, true);
    auto* canvas = object->GetComponent<UI::Canvas>();
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 0.5f);
    ExpectNear(canvas->Size(), {1080.0f, 1920.0f}, "canvas size");
    Engine::GameObject* full = object->CreateChild("Full");
    full->AddComponent<UI::RectTransform>()->Stretch();
    ExpectNear(Rect(full)->Size(), {1080.0f, 1920.0f}, "stretched child");

    // Without a scaler a layout unit is a pixel, whatever the object's scale says.
    Engine::GameObject* plain = MakeCanvas("Plain");
    // With a scaler the object's scale holds the factor; here a scale of 3 must not be taken for
    // one.
    plain->transform().SetLocalScale(glm::vec3(3.0f));
    EXPECT_FLOAT_EQ(plain->GetComponent<UI::Canvas>()->ScaleFactor(), 1.0f);
    ExpectNear(plain->GetComponent<UI::Canvas>()->Size(), {540.0f, 960.0f}, "plain size");
}

TEST_F(UiTest, ScreenQuadMapsLayoutUnitsToPixelsFromTheTopLeft) {
    Engine::Screen::Set(540, 960, 210.0f);
    Engine::GameObject* canvas = MakeCanvas("Canvas", 0, true);  // 0.5 pixels per unit
    Engine::GameObject* widget = Widget(*canvas, "Widget", {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100});
    // The layout rectangle is (440, 910) to (640, 1010). Pixels count down from the top, so a
    // layout y becomes 960 - y * 0.5: the bottom edge 910 lands on 505 and the top edge 1010 on
    // 455. Corners run counter-clockwise from the bottom left.
    const UI::RectTransform::Quad q = Rect(widget)->ScreenQuad();
    ExpectNear(q.corner[0], {220, 505}, "bottom-left");
    ExpectNear(q.corner[1], {320, 505}, "bottom-right");
    ExpectNear(q.corner[2], {320, 455}, "top-right");
    ExpectNear(q.corner[3], {220, 455}, "top-left");
    ExpectNear(Rect(widget)->ScreenScale(), {0.5f, 0.5f}, "pixels per unit");
}

TEST_F(UiTest, ScaleAndRotationTurnTheQuadAboutThePivot) {
    Engine::Screen::Set(540, 960, 210.0f);
    Engine::GameObject* canvas = MakeCanvas("Canvas", 0, true);
    Engine::GameObject* widget = Widget(*canvas, "Widget", {0.5f, 0.5f}, {0.0f, 0.5f}, {200, 100});
    // Layout rect: (540, 910) .. (740, 1010); the pivot is the middle of its left edge.
    widget->transform().SetLocalScale({2.0f, 0.5f, 1.0f});
    // The left edge holds the pivot and stays at 540, while the right edge moves to 540 + 200 * 2
    // = 940, pixel 470. The half height of 50 shrinks to 25, giving 935 to 985.
    UI::RectTransform::Quad q = Rect(widget)->ScreenQuad();
    ExpectNear(q.corner[0], {270, 960 - 935 * 0.5f}, "scaled bottom-left");
    ExpectNear(q.corner[2], {470, 960 - 985 * 0.5f}, "scaled top-right");
    ExpectNear(Rect(widget)->ScreenScale(), {1.0f, 0.25f}, "scaled pixels per unit");
    // The unscaled layout is untouched.
    ExpectNear(Rect(widget)->Size(), {200, 100}, "layout size");

    // A quarter turn counter-clockwise about the pivot (540, 960): the far edge points up.
    widget->transform().SetLocalScale(glm::vec3(1.0f));
    widget->transform().SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
    q = Rect(widget)->ScreenQuad();
    // The turn takes an offset (x, y) from the pivot to (-y, x). The bottom-left corner, at (0,
    // -50), goes to (50, 0), and the bottom-right one, at (200, -50), to (50, 200).
    ExpectNear(q.corner[0], {(540 + 50) * 0.5f, 960 - 960 * 0.5f}, "turned bottom-left");
    ExpectNear(q.corner[1], {(540 + 50) * 0.5f, 960 - 1160 * 0.5f}, "turned bottom-right");
    ExpectNear(q.corner[2], {(540 - 50) * 0.5f, 960 - 1160 * 0.5f}, "turned top-right");
    // Pressing follows the turned quad, not the upright rectangle.
    EXPECT_TRUE(Rect(widget)->ContainsScreenPoint({270, 960 - 1100 * 0.5f}));
    // Layout point (690, 960) lies in the upright rectangle but right of the turned quad, which
    // covers x from 490 to 590. The point pressed before it, (540, 1100), is the reverse: above
    // the upright top edge of 1010 yet inside the quad.
    EXPECT_FALSE(Rect(widget)->ContainsScreenPoint({(540 + 150) * 0.5f, 960 - 960 * 0.5f}));
}

TEST_F(UiTest, ParentsScaleAndTurnTheirChildren) {
    Engine::Screen::Set(1000, 2000, 160.0f);
    Engine::GameObject* canvas = MakeCanvas("Canvas");
    Engine::GameObject* parent = Widget(*canvas, "Parent", {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 400});
    Engine::GameObject* child = Widget(*parent, "Child", {0.5f, 0.5f}, {0.5f, 0.5f}, {20, 20}, {100, 0});
    // The midpoint of two opposite corners is the centre at any scale or rotation. The quad is
    // fetched anew on each call, so changes to the parent show up.
    auto centre = [&] {
        const auto q = Rect(child)->ScreenQuad();
        return (q.corner[0] + q.corner[2]) * 0.5f;
    };
    ExpectNear(centre(), {600, 1000}, "at rest");

    parent->transform().SetLocalScale(glm::vec3(0.5f));
    ExpectNear(centre(), {550, 1000}, "offset halved by the parent's scale");
    ExpectNear(Rect(child)->ScreenScale(), {0.5f, 0.5f}, "the child's drawn scale");

    parent->transform().SetLocalScale(glm::vec3(1.0f));
    parent->transform().SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
    // The child's offset (100, 0) turns to (0, 100), which puts it at layout (500, 1100), or pixel
    // y 2000 - 1100 = 900.
    ExpectNear(centre(), {500, 900}, "carried round to above the parent's centre");

    // A scale of zero (a banner waiting to grow in) has no area to press.
    parent->transform().SetLocalEulerAngles(glm::vec3(0.0f));
    parent->transform().SetLocalScale(glm::vec3(0.0f));
    // Both quads collapse onto this very pixel, so it is the one point that a test of edges alone
    // could still accept.
    EXPECT_FALSE(Rect(child)->ContainsScreenPoint({500, 1000}));
    EXPECT_FALSE(Rect(parent)->ContainsScreenPoint({500, 1000}));
}

struct ScalerCase {
    int width, height;
    float match;
    float factor;
};

class ScalerTest : public UiTest, public ::testing::WithParamInterface<ScalerCase> {};

// The factor is the width ratio to the power (1 - match) times the height ratio to the power
// match, against a 1080 x 1920 layout. Match 0 follows the width alone and match 1 the height
// alone.
TEST_P(ScalerTest, BlendsWidthAndHeightRatiosInLogSpace) {
    const ScalerCase& c = GetParam();
    Engine::Screen::Set(c.width, c.height, 320.0f);
    Engine::GameObject* object = MakeCanvas("Canvas", 0, true);
    auto* scaler = object->GetComponent<UI::CanvasScaler>();
    scaler->matchWidthOrHeight = c.match;
    EXPECT_NEAR(scaler->ScaleFactor(), c.factor, 1e-4f);
    // ScaleFactor() already reflects the new match when asked, but the object's scale was written
    // when the scaler woke with the match it had then. Refresh writes it again before the scale
    // and canvas size are read.
    scaler->Refresh();
    EXPECT_NEAR(object->transform().LocalScale().y, c.factor, 1e-4f) << "the factor is the object's scale";
    EXPECT_NEAR(object->transform().LocalScale().x, c.factor, 1e-4f);
    // The tolerance is wider here because dividing by the factor magnifies its rounding: an error
    // of 1e-6 in 1.2316806 moves a height of about 1663 units by over 0.001.
    EXPECT_NEAR(object->GetComponent<UI::Canvas>()->Size().y, static_cast<float>(c.height) / c.factor, 1e-2f);
}

// For 1536 x 2048 the ratios are 1.4222 and 1.0667; at match 0.5 the factor is the square root of
// their product, 1.2317. A match of 3 counts as 1, so 2160 x 1920 gives the height ratio, 1.
INSTANTIATE_TEST_SUITE_P(Screens, ScalerTest,
                         ::testing::Values(ScalerCase{1080, 1920, 0.5f, 1.0f}, ScalerCase{540, 960, 0.5f, 0.5f},
                                           ScalerCase{1536, 2048, 0.0f, 1536.0f / 1080.0f},
                                           ScalerCase{1536, 2048, 1.0f, 2048.0f / 1920.0f},
                                           ScalerCase{1536, 2048, 0.5f, 1.2316806f},
                                           // Twice as wide, as high: 1.414 in log space, not the 1.5 of a plain blend.
                                           ScalerCase{2160, 1920, 0.5f, 1.4142136f},
                                           ScalerCase{2160, 1920, 3.0f, 1.0f}));  // match is held to 0..1

// Sideways, 1920 x 1080 gives ratios of 1.7778 and 0.5625. Blended at 0.75 that is 1.7778^0.25 *
// 0.5625^0.75 = 0.75; at the ordinary 0.5 the ratios cancel to 1, which is also the result when no
// cross value is given.
TEST_F(UiTest, AScreenHeldTheOtherWayTakesItsOwnBlendWhenOneIsGiven) {
    struct Case {
        int width, height;
        std::optional<float> cross;
        float factor;
    };
    // A 1080 x 1920 layout: sideways the 0.75 blend gives 0.75, upright the 0.5 blend holds.
    for (const Case c : {Case{1920, 1080, 0.75f, 0.75f}, Case{1920, 1080, std::nullopt, 1.0f}, Case{1080, 1920, 0.75f, 1.0f},
                         Case{540, 960, 1.0f, 0.5f}}) {
        // Names the screen size in a failure, since all the cases share one expectation line.
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        Engine::Screen::Set(c.width, c.height, 320.0f);
        Engine::GameObject* object = MakeCanvas("Canvas", 0, true);
        auto* scaler = object->GetComponent<UI::CanvasScaler>();
        scaler->crossMatchWidthOrHeight = c.cross;
        EXPECT_NEAR(scaler->ScaleFactor(), c.factor, 1e-4f);
    }
}

TEST_F(UiTest, TheScalerFollowsTheScreenEveryFrame) {
    Engine::Screen::Set(540, 960, 210.0f);
    Engine::GameObject* object = MakeCanvas("Canvas", 0, true);
    EXPECT_FLOAT_EQ(object->transform().LocalScale().y, 0.5f) << "refreshed when it wakes";
    Engine::Screen::Set(2160, 3840, 840.0f);
    // The scaler writes the object's scale as frames run, so a changed screen shows there only
    // after a frame.
    Frames(1);
    EXPECT_FLOAT_EQ(object->transform().LocalScale().y, 2.0f);
    // A screen without pixels (a minimised window) keeps the last factor.
    Engine::Screen::Set(0, 0, 210.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(object->transform().LocalScale().y, 2.0f);
    // Asked directly, the scaler answers 1 for a screen without pixels, as a ratio of zero has no
    // logarithm to blend. The last factor survives only in the object's scale.
    EXPECT_FLOAT_EQ(object->GetComponent<UI::CanvasScaler>()->ScaleFactor(), 1.0f);
}

TEST_F(UiTest, SafeAreaPanelKeepsClearOfTheTopInsetOnly) {
    // 540 x 960 pixels at 0.5 pixels per unit: a 48 px notch band is 96 units, a 24 px gesture bar 48.
    Engine::Screen::Set(540, 960, 210.0f, Engine::Rect{0, 24, 540, 960 - 24 - 48});
    Engine::GameObject* canvas = MakeCanvas("Canvas", 0, true);
    Engine::GameObject* panel = canvas->CreateChild("Safe");
    panel->AddComponent<UI::RectTransform>()->Stretch();
    Engine::GameObject* button = Widget(*panel, "Button", {0, 1}, {0, 1}, {150, 150}, {44, -44});
    Engine::GameObject* middle = Widget(*canvas, "Middle", {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 300});
    middle->AddComponent<UI::SafeAreaPanel>();
    // The component is added after Stretch, and the first check runs before any frame, so adding
    // it must already have fitted the panel.
    panel->AddComponent<UI::SafeAreaPanel>();

    // The button hangs from the panel's top-left corner, so its top shows that children follow the
    // shortened panel.
    auto check = [&](float top, const char* when) {
        const UI::LayoutRect r = Rect(panel)->Rect();
        EXPECT_NEAR(r.Max().y, top, 1e-3f) << when;
        EXPECT_NEAR(r.min.y, 0.0f, 1e-3f) << when << ": the bottom inset is the banner strip's";
        EXPECT_NEAR(Rect(button)->Rect().Max().y, top - 44.0f, 1e-3f) << when;
    };
    check(1920.0f - 96.0f, "on wake-up");
    Frames(3);
    // The inset has to be worked out from the panel's original rectangle. Taking 96 off the
    // current top each time would have brought it down to 1536 by now.
    check(1920.0f - 96.0f, "refreshed every frame without creeping");
    // The middle widget's top is at 1110, well under the safe top of 1824, so it keeps its centred
    // place.
    ExpectNear(Rect(middle)->Rect().min, {390, 810}, "a panel already clear of the inset is left alone");

    Engine::Screen::Set(540, 960, 210.0f);  // no notch
    Frames(1);
    // The panel has to grow back to full height, so its original layout must outlive the earlier
    // fitting.
    check(1920.0f, "the inset gone");
    Engine::Screen::Set(540, 960, 210.0f, Engine::Rect{0, 0, 540, 960 - 100});
    Frames(1);
    // The safe rectangle is measured from the bottom of the screen, so a height of 860 leaves 100
    // pixels above it, or 200 units.
    check(1920.0f - 200.0f, "a deeper inset");
}

}  // namespace
