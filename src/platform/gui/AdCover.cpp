/*
 * Lays out ads over the game, paints them and takes the clicks that land on them. Arrange works
 * out the geometry, and both Draw and PressAt call it afresh, so a click is tested against the
 * places that were painted while the SDK's state, the screen and the frame size stay the same.
 * Nothing is cached here: what is on screen comes from the SDK. Banners are read from Sdk() and
 * the full-screen ad from ScreenSdk(), which may be two different instances. Positions are frame
 * pixels with y running down, and Draw hands its vertices to ToPoints as its last step before
 * restoring the clip.
 */
#include "platform/gui/AdCover.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>
#include <imgui.h>

#include "platform/gui/Painter.h"
#include "platform/gui/ScreenDrawer.h"
#include "platform/scene/RunSettings.h"
#include "platform/scene/World.h"
#include "platform/sdk/AdMediationSdk.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace Gui {

namespace {

using Platform::Sdk::AdMediationSdk;
using Platform::Sdk::BannerPosition;
using Platform::Sdk::ScreenAd;

// At 320 dpi, with a frame the size of the screen, one dp is 2 pixels: the radius is 44, the
// centre lies (14 + 22) * 2 = 72 in from the edges, and presses count up to 57.2 from it.
constexpr float CLOSE_RADIUS_DP = 22.0f;
constexpr float CLOSE_MARGIN_DP = 14.0f;
constexpr float CLOSE_HIT_SLOP = 1.3f;  // fingers are wider than the drawn cross
constexpr float CLOSE_CLEARANCE_DP = 8.0f;  // between the cross's hit circle and a button below

// Alpha just below one, so a trace of the screen underneath still shows.
const glm::vec4 COVER{0.03f, 0.04f, 0.07f, 0.97f};
const glm::vec4 CARD{0.15f, 0.18f, 0.29f, 1.0f};
const glm::vec4 GOLD{0.99f, 0.77f, 0.22f, 1.0f};
const glm::vec4 WHITE{1.0f, 1.0f, 1.0f, 1.0f};
const glm::vec4 MUTED{1.0f, 1.0f, 1.0f, 0.55f};
const glm::vec4 FAINT{1.0f, 1.0f, 1.0f, 0.16f};
const glm::vec4 STRIP{0.96f, 0.96f, 0.97f, 1.0f};
const glm::vec4 STRIP_LINE{0.78f, 0.79f, 0.82f, 1.0f};
const glm::vec4 STRIP_TEXT{0.25f, 0.27f, 0.33f, 1.0f};
const glm::vec4 TAG{0.99f, 0.80f, 0.25f, 1.0f};

bool AtTop(BannerPosition position) {
    return position == BannerPosition::TopLeft || position == BannerPosition::TopCenter ||
           position == BannerPosition::TopRight;
}

// The defaults stand for a screen that reports no size: frame and screen pixels are then taken as
// equal.
struct ScreenMetrics {
    glm::vec2 frameScale{1.0f};  // frame pixels per screen pixel
    float dp = 1.0f;             // frame pixels per dp
    float topInset = 0.0f;       // frame pixels
    float bottomInset = 0.0f;
};

// Ties the frame to the real screen, since the frame may be rendered at another size. A 1080 x
// 2400 screen at 320 dpi drawn into a 540 x 1200 frame gives a scale of 0.5 and a dp of 320 / 160
// * 0.5 = 1 frame pixel.
ScreenMetrics Metrics(const glm::vec2& frame) {
    ScreenMetrics m;
    const float width = static_cast<float>(Engine::Screen::Width());
    const float height = static_cast<float>(Engine::Screen::Height());
    // A zero width or height keeps the scale of 1 instead of dividing by zero.
    if (width > 0.0f && height > 0.0f) m.frameScale = frame / glm::vec2(width, height);
    // The floor of 1 keeps dp above zero when no density is reported.
    m.dp = std::max(Engine::Screen::Dpi(), 1.0f) / 160.0f * m.frameScale.y;
    const Engine::Rect safe = Engine::Screen::SafeArea();
    // The safe area's y counts up from the bottom edge, so the top inset is what remains above it.
    // With height 2400, safe.y 60 and safe.height 2220, the insets are 120 at the top and 60 at
    // the bottom, before scaling.
    m.topInset = std::max(0.0f, height - (safe.y + safe.height)) * m.frameScale.y;
    m.bottomInset = std::max(0.0f, safe.y) * m.frameScale.y;
    return m;
}

struct Box2 {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
};

// Climbs from the object through its parents until an enabled button turns up. Disabled buttons do
// not count.
bool PartOfAButton(const Engine::GameObject* object) {
    for (const Engine::GameObject* o = object; o; o = o->Parent()) {
        for (const UI::Button* button : o->GetComponents<UI::Button>())
            if (button->Enabled()) return true;
        // Checked after the buttons of the same object, so a button on the canvas object itself
        // still counts, while one above a nested canvas does not.
        if (o->GetComponent<UI::Canvas>()) break;
    }
    return false;
}

// Where a press on the screen under the cover would reach a button (the button's own graphic
// and those of its parts, such as a badge on its corner), in frame pixels.
std::vector<Box2> ButtonBoxes(const glm::vec2& frameScale) {
    std::vector<Box2> boxes;
    for (const UI::Graphic* graphic : Engine::FindObjectsOfType<UI::Graphic>()) {
        // A graphic that is no raycast target cannot receive the press, so it needs no room.
        if (!graphic->raycastTarget || !PartOfAButton(graphic->gameObject())) continue;
        const auto* rect = graphic->GetComponent<UI::RectTransform>();
        if (!rect) continue;
        const UI::RectTransform::Quad quad = rect->ScreenQuad();
        // Starting from a real corner rather than from zero keeps the origin out of the box.
        Box2 box{quad.corner[0], quad.corner[0]};
        // The quad may be turned, so the box is its upright bounds; for a turned button that is
        // larger than the button itself.
        for (const glm::vec2& corner : quad.corner) {
            box.min = glm::min(box.min, corner);
            box.max = glm::max(box.max, corner);
        }
        // Scaled but not flipped: the corners are used as already measured down from the top, like
        // the layout.
        boxes.push_back({box.min * frameScale, box.max * frameScale});
    }
    return boxes;
}

// The close button's centre: the top-right corner, or, when a button of the screen below lies
// under it, lower down the right edge, just below that button. A player who taps twice on the
// button that asked for the ad would otherwise close it with the second tap. With no clear place
// on that edge it stays in the corner.
glm::vec2 ClearCloseCenter(const glm::vec2& corner, float hitRadius, float clearance, float lowest,
                           const std::vector<Box2>& buttons) {
    // Slides down from the corner until no box is touched. With a hit radius of 57.2 and a
    // clearance of 16, a touched button ending at y = 100 moves the centre to 173.2. A step is at
    // least one pixel, so the search ends, either in a clear place or past the lowest one allowed.
    glm::vec2 centre = corner;
    for (;;) {
        // Negative means that no button was touched in this pass.
        float below = -1.0f;
        for (const Box2& box : buttons) {
            // The point of the box nearest to the centre; a centre inside the box gives itself, so
            // the distance is zero and the box counts as touched.
            const glm::vec2 nearest = glm::clamp(centre, box.min, box.max);
            if (glm::length(centre - nearest) < hitRadius + clearance) below = std::max(below, box.max.y);
        }
        if (below < 0.0f) return centre;
        // Each step goes lower, past the bottom of a button it touched.
        centre.y = std::max(centre.y + 1.0f, below + clearance + hitRadius);
        if (centre.y > lowest) return corner;
    }
}

// half is the reach along x and y from the centre, not the length of a stroke.
void DrawCross(ImDrawList& list, const glm::vec2& c, float half, ImU32 color, float thickness) {
    list.AddLine(ImVec2(c.x - half, c.y - half), ImVec2(c.x + half, c.y + half), color, thickness);
    list.AddLine(ImVec2(c.x + half, c.y - half), ImVec2(c.x - half, c.y + half), color, thickness);
}

}  // namespace

// Both pointers are kept without ownership, so the fonts and a given SDK must outlive the cover.
AdCover::AdCover(const Fonts* fonts, AdMediationSdk* sdk) : m_Fonts(fonts), m_Sdk(sdk) {}

// Looked up on each call, so no reference to the process-wide instance is held.
AdMediationSdk& AdCover::Sdk() const { return m_Sdk ? *m_Sdk : AdMediationSdk::Instance(); }

// The full-screen ad may come from any SDK of the process: the waterfall's units run their own.
AdMediationSdk& AdCover::ScreenSdk() const {
    // An SDK given to the constructor wins, even if another one has an ad on screen.
    if (m_Sdk) return *m_Sdk;
    AdMediationSdk* onScreen = AdMediationSdk::WithAdOnScreen();
    // With no ad up this still yields an SDK, and the callers learn from AdShown() that there is
    // nothing to cover.
    return onScreen ? *onScreen : AdMediationSdk::Instance();
}

AdCoverLayout AdCover::Arrange(const glm::vec2& framePixels) const {
    AdCoverLayout layout;
    const ScreenMetrics m = Metrics(framePixels);
    const AdMediationSdk& sdk = Sdk();
    // Without an ad the layout keeps its defaults, and PressAt relies on cover being None to let
    // clicks through to the banners.
    if (const auto shown = ScreenSdk().AdShown()) {
        layout.cover = shown->kind;
        layout.closeShown = shown->closeButtonShown;
        layout.closeRadius = CLOSE_RADIUS_DP * m.dp;
        const float inset = (CLOSE_MARGIN_DP + CLOSE_RADIUS_DP) * m.dp;
        // Placed even before the button may be shown, because Draw puts the countdown there. The
        // radius passed is the one that takes presses, not the smaller drawn one.
        layout.closeCenter = ClearCloseCenter({framePixels.x - inset, m.topInset + inset},
                                              layout.closeRadius * CLOSE_HIT_SLOP, CLOSE_CLEARANCE_DP * m.dp,
                                              framePixels.y - m.bottomInset - inset, ButtonBoxes(m.frameScale));
    }
    // These two edges move inwards as strips are added, so banners on one edge stack in list
    // order. With a frame 2400 high, a bottom inset of 60 and strips of 100, the first bottom
    // strip starts at 2240 and the next at 2140.
    float bottom = framePixels.y - m.bottomInset;
    float top = m.topInset;
    const float height = static_cast<float>(sdk.BannerHeightDp()) * m.dp;
    for (const AdMediationSdk::BannerView& banner : sdk.Banners()) {
        if (!banner.shown || !banner.loaded) continue;  // an empty banner view shows nothing
        AdCoverLayout::Strip strip{banner.adUnitId, {0.0f, 0.0f}, {framePixels.x, height}};
        if (AtTop(banner.position)) {
            strip.min.y = top;
            top += height;
        } else {
            bottom -= height;
            strip.min.y = bottom;
        }
        layout.banners.push_back(strip);
    }
    return layout;
}

void AdCover::Draw(ImDrawList& list, const glm::vec2& framePixels, float pixelsPerPoint) const {
    if (framePixels.x <= 0.0f || framePixels.y <= 0.0f) return;
    const AdCoverLayout layout = Arrange(framePixels);
    const ScreenMetrics m = Metrics(framePixels);
    // Marks where the cover's own vertices begin, for the conversion at the end; it has to be read
    // before anything is drawn.
    const int firstVertex = list.VtxBuffer.Size;
    // A whole frame to spare on each side, so nothing inside the frame is cut; false keeps the
    // list's current clip from narrowing it.
    list.PushClipRect(ImVec2(-framePixels.x, -framePixels.y), ImVec2(2.0f * framePixels.x, 2.0f * framePixels.y), false);
    Painter painter(list, m_Fonts);

    for (const AdCoverLayout::Strip& strip : layout.banners) {
        painter.FillRect(Box::Upright(strip.min, strip.size), ToColor(STRIP));
        // Half a dp, but at least one pixel so that the line does not vanish at low density.
        const float line = std::max(1.0f, m.dp * 0.5f);
        painter.FillRect(Box::Upright(strip.min, {strip.size.x, line}), ToColor(STRIP_LINE));
        const float tagHeight = strip.size.y * 0.42f;
        const glm::vec2 tagMin(strip.min.x + 8.0f * m.dp, strip.min.y + (strip.size.y - tagHeight) * 0.5f);
        const Box tag = Box::Upright(tagMin, {tagHeight * 1.6f, tagHeight});
        painter.FillRect(tag, ToColor(TAG), tagHeight * 0.25f);
        painter.Text(tag, "Ad", tagHeight * 0.7f, UI::TextAlign::Center, ToColor(STRIP_TEXT));
        painter.Text(Box::Upright(strip.min, strip.size), Platform::Sdk::LocalAdNetwork::NETWORK_NAME,
                     strip.size.y * 0.34f, UI::TextAlign::Center, ToColor(STRIP_TEXT));
    }

    // Painted after the strips so that it lies over them, matching PressAt, which tests the cover
    // first.
    if (const auto shown = ScreenSdk().AdShown()) {
        painter.FillRect(Box::Upright({0.0f, 0.0f}, framePixels), ToColor(COVER));
        const bool rewarded = shown->kind == ScreenAd::Rewarded;
        // The card: most of the width on a phone, no more than a phone's width on a tablet.
        const float cardWidth = std::min(framePixels.x * 0.78f, 360.0f * m.dp);
        const glm::vec2 cardSize(cardWidth, cardWidth * 1.1f);
        // Centred, then raised by 8% of its height. On a 1080 x 2400 frame with dp 2 the card is
        // 720 x 792 and its top is at 804 - 63.36 = 740.64.
        const glm::vec2 cardMin = (framePixels - cardSize) * 0.5f - glm::vec2(0.0f, cardSize.y * 0.08f);
        const Box card = Box::Upright(cardMin, cardSize);
        painter.Shadow(card, cardWidth * 0.08f, 0.5f);
        painter.FillRect(card, ToColor(CARD), cardWidth * 0.08f);

        // A full-width band of the card, its top and height given as fractions of the card's
        // height, so the text scales with the card.
        const auto row = [&](float top, float height) {
            return Box::Upright(cardMin + glm::vec2(0.0f, cardSize.y * top), {cardSize.x, cardSize.y * height});
        };
        painter.Text(row(0.06f, 0.36f), "AD", cardWidth * 0.34f, UI::TextAlign::Center, ToColor(GOLD));
        painter.Text(row(0.42f, 0.12f), rewarded ? "Rewarded video" : "Interstitial", cardWidth * 0.085f,
                     UI::TextAlign::Center, ToColor(WHITE));
        painter.Text(row(0.53f, 0.08f), shown->ad.networkName, cardWidth * 0.05f, UI::TextAlign::Center,
                     ToColor(MUTED));
        if (rewarded) {
            const double total = ScreenSdk().Network().Settings().rewardWatchSeconds;
            // Rounded up, so 4.2 seconds read as 5 and zero appears only once the watch time has
            // run out, together with "Reward earned".
            const int secondsLeft = static_cast<int>(std::ceil(shown->watchSecondsLeft));
            const glm::vec2 centre = cardMin + cardSize * glm::vec2(0.5f, 0.72f);
            const float radius = cardWidth * 0.085f, thickness = cardWidth * 0.018f;
            list.AddCircle(ImVec2(centre.x, centre.y), radius, ToColor(FAINT), 0, thickness);
            // The share still to watch: 7.5 of 30 seconds gives a quarter ring. A total of zero
            // draws an empty ring instead of dividing by it.
            painter.Ring(centre, radius, total > 0.0 ? static_cast<float>(shown->watchSecondsLeft / total) : 0.0f,
                         ToColor(GOLD), thickness);
            painter.Text(Box::Upright(centre - glm::vec2(radius), glm::vec2(radius * 2.0f)), std::to_string(secondsLeft),
                         radius * 0.9f, UI::TextAlign::Center, ToColor(WHITE));
            painter.Text(row(0.84f, 0.1f), secondsLeft > 0 ? "Reward in " + std::to_string(secondsLeft) + " s" : "Reward earned",
                         cardWidth * 0.065f, UI::TextAlign::Center, ToColor(MUTED));
        } else {
            const float side = cardWidth * 0.2f;
            painter.Icon(Box::Upright(cardMin + cardSize * glm::vec2(0.5f, 0.72f) - glm::vec2(side * 0.5f), glm::vec2(side)),
                         UI::Icon::Play, ToColor(FAINT));
            painter.Text(row(0.84f, 0.1f), shown->closeButtonShown ? "Close it at the top right" : "You can close it soon",
                         cardWidth * 0.055f, UI::TextAlign::Center, ToColor(MUTED));
        }

        const glm::vec2 c = layout.closeCenter;
        const float r = layout.closeRadius;
        if (layout.closeShown) {
            list.AddCircleFilled(ImVec2(c.x, c.y), r, ToColor(FAINT));
            DrawCross(list, c, r * 0.38f, ToColor(WHITE), std::max(1.5f, r * 0.14f));
        } else if (rewarded) {
            // The first moments, when a fresh ad takes no press: the button's place only.
            list.AddCircle(ImVec2(c.x, c.y), r, ToColor(FAINT), 0, std::max(1.0f, r * 0.1f));
        } else {
            // An interstitial counts down to its close button in the button's place.
            const double delay = std::max(ScreenSdk().Network().Settings().interstitialCloseDelaySeconds,
                                          AdMediationSdk::PRESS_GUARD_SECONDS);
            // Clamped so the count stops at zero. With a delay of 5 and 3.2 seconds on screen, 1.8
            // are left: the ring shows 0.36 and the number reads 2.
            const double left = std::max(0.0, delay - shown->secondsOnScreen);
            list.AddCircle(ImVec2(c.x, c.y), r, ToColor(FAINT), 0, std::max(1.0f, r * 0.1f));
            painter.Ring(c, r, delay > 0.0 ? static_cast<float>(left / delay) : 0.0f, ToColor(MUTED),
                         std::max(1.0f, r * 0.1f));
            painter.Text(Box::Upright(c - glm::vec2(r), glm::vec2(2.0f * r)),
                         std::to_string(static_cast<int>(std::ceil(left))), r * 0.9f, UI::TextAlign::Center,
                         ToColor(MUTED));
        }
    }
    // Sizes and places above are in frame pixels, so this must follow the last drawing call.
    ToPoints(list, firstVertex, pixelsPerPoint);
    list.PopClipRect();
}

bool AdCover::PressAt(const glm::vec2& pixel, const glm::vec2& framePixels) const {
    const AdCoverLayout layout = Arrange(framePixels);
    if (layout.cover != ScreenAd::None) {
        // Before the button is shown a press here is swallowed without closing the ad.
        if (layout.closeShown && glm::length(pixel - layout.closeCenter) <= layout.closeRadius * CLOSE_HIT_SLOP)
            ScreenSdk().Close();
        return true;  // the ad covers the game: nothing under it takes the click
    }
    // The edges are inclusive, so where two strips meet the one listed first takes the click.
    for (const AdCoverLayout::Strip& strip : layout.banners) {
        const glm::vec2 max = strip.min + strip.size;
        if (pixel.x >= strip.min.x && pixel.y >= strip.min.y && pixel.x <= max.x && pixel.y <= max.y) {
            Sdk().ClickBanner(strip.adUnitId);
            return true;
        }
    }
    // No ad was hit, so the click is left to the caller.
    return false;
}

}  // namespace Gui
