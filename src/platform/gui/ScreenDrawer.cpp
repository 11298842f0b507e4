/*
 * Turns the UI widgets of the canvases into shapes, icons and text on an ImGui draw list. Draw
 * walks the canvases in draw order and hands each graphic to DrawGraphic, which converts its
 * layout rectangle into a turned Box and picks the Painter call. All of that works in frame
 * pixels; ToPoints then rescales the new vertices in one pass at the end. The draw list's growing
 * vertex and index buffers are the shared state, so sizes noted before and after a graphic tell
 * what it added.
 */
#include "platform/gui/ScreenDrawer.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>
#include <imgui.h>

#include "platform/gui/Painter.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/RunSettings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace Gui {

namespace {

// Filled buttons and badges rest on a soft shadow; see-through overlays and plain rectangles do not.
constexpr float SHADOW_ALPHA = 0.22f;

// Adds nothing for a graphic that is fully transparent, has no RectTransform or has an empty
// layout, nor for one that is neither an Image nor a Text.
void DrawGraphic(Painter& painter, const UI::Graphic& graphic, const glm::vec2& frameScale) {
    if (graphic.color.a <= 0.0f) return;
    const UI::RectTransform* rect = graphic.GetComponent<UI::RectTransform>();
    if (!rect) return;
    const UI::LayoutRect layout = rect->Rect();
    if (layout.size.x <= 0.0f || layout.size.y <= 0.0f) return;

    // The widget's upright box: its top-left corner, its axes and its size in frame pixels.
    const glm::mat3 toFrame(glm::vec3(frameScale.x, 0, 0), glm::vec3(0, frameScale.y, 0), glm::vec3(0, 0, 1));
    const glm::mat3 m = toFrame * rect->LayoutToScreen();
    // The matrix columns are the frame-pixel images of one layout unit along x and y. Layout y
    // runs up while a Box's y runs down, hence the minus here and Max().y for the top-left corner.
    const glm::vec2 across(m[0]);
    const glm::vec2 down = -glm::vec2(m[1]);
    const float sx = glm::length(across), sy = glm::length(down);
    // Written as a negated test so that NaN lengths leave here too, before the divisions below.
    if (!(sx > 1e-6f) || !(sy > 1e-6f)) return;  // scaled to nothing
    Box box;
    box.origin = glm::vec2(m * glm::vec3(layout.min.x, layout.Max().y, 1.0f));
    box.xAxis = across / sx;
    box.yAxis = down / sy;
    // Keep exactly upright boxes exactly upright: tiny float noise would defeat pixel snapping.
    if (std::abs(box.xAxis.y) < 1e-6f && box.xAxis.x > 0.0f && std::abs(box.yAxis.x) < 1e-6f && box.yAxis.y > 0.0f) {
        box.xAxis = {1.0f, 0.0f};
        box.yAxis = {0.0f, 1.0f};
    }
    box.size = layout.size * glm::vec2(sx, sy);
    // The smaller scale keeps corners and borders even under a lopsided stretch: with sx = 2 and
    // sy = 1, a corner radius of 10 stays 10 pixels.
    const float unit = std::min(sx, sy);  // pixels per layout unit for radii, borders and text
    const ImU32 color = ToColor(graphic.color);

    if (const auto* image = dynamic_cast<const UI::Image*>(&graphic)) {
        const float outline = image->outline * unit;
        const bool filled = outline <= 0.0f;
        const bool shadowed = filled && graphic.color.a >= 0.9f;
        switch (image->shape) {
            case UI::ImageShape::Rect:
                filled ? painter.FillRect(box, color) : painter.OutlineRect(box, color, 0.0f, outline);
                break;
            case UI::ImageShape::RoundedRect: {
                const float radius = image->cornerRadius * unit;
                if (shadowed) painter.Shadow(box, radius, SHADOW_ALPHA * graphic.color.a);
                filled ? painter.FillRect(box, color, radius) : painter.OutlineRect(box, color, radius, outline);
                break;
            }
            case UI::ImageShape::Circle: {
                const float side = std::min(box.size.x, box.size.y);
                if (shadowed) {
                    Box round = box;
                    // Moves along the box's own axes, so the square stays centred when turned: in
                    // a 100 x 60 box the side is 60 and the origin shifts 20 along xAxis, 0 along
                    // yAxis.
                    round.origin += (box.size.x - side) * 0.5f * box.xAxis + (box.size.y - side) * 0.5f * box.yAxis;
                    round.size = glm::vec2(side);
                    painter.Shadow(round, side * 0.5f, SHADOW_ALPHA * graphic.color.a);
                }
                filled ? painter.FillCircle(box, color) : painter.OutlineCircle(box, color, outline);
                break;
            }
            case UI::ImageShape::Icon: painter.Icon(box, image->icon, color); break;
        }
    } else if (const auto* text = dynamic_cast<const UI::Text*>(&graphic)) {
        // Text size follows the vertical scale alone; a sideways stretch only widens the wrapping
        // width.
        painter.Text(box, text->text, text->fontSize * sy, text->alignment, color);
    }
}

}  // namespace

// At 2 pixels per point a vertex at (300, 80) becomes (150, 40). A ratio of 1, zero, below zero or
// NaN leaves the list as it is.
void ToPoints(ImDrawList& list, int firstVertex, float pixelsPerPoint) {
    if (!(pixelsPerPoint > 0.0f) || pixelsPerPoint == 1.0f) return;
    for (int i = firstVertex; i < list.VtxBuffer.Size; ++i) {
        ImVec2& p = list.VtxBuffer[i].pos;
        p = ImVec2(p.x / pixelsPerPoint, p.y / pixelsPerPoint);
    }
}

// The result counts each graphic visited in the chosen layer, even one that added no vertices;
// spans get only those that did.
int ScreenDrawer::Draw(ImDrawList& list, const glm::vec2& framePixels, float pixelsPerPoint, Layer layer,
                       std::vector<Span>* spans) const {
    const glm::vec2 screen(static_cast<float>(Engine::Screen::Width()), static_cast<float>(Engine::Screen::Height()));
    if (screen.x <= 0.0f || screen.y <= 0.0f || framePixels.x <= 0.0f || framePixels.y <= 0.0f) return 0;
    const glm::vec2 frameScale = framePixels / screen;

    // Vertices already in the list belong to the caller and must not be rescaled below.
    const int firstVertex = list.VtxBuffer.Size;
    // A clip well beyond the frame: text is clipped line by line before it is turned and put in
    // points, so the frame itself would cut lines that end up on screen. The viewport clips.
    list.PushClipRect(ImVec2(-framePixels.x, -framePixels.y), ImVec2(2.0f * framePixels.x, 2.0f * framePixels.y), false);
    Painter painter(list, m_Fonts);
    int drawn = 0;
    for (const UI::Canvas* canvas : UI::CanvasesInDrawOrder()) {
        const bool over = canvas->sortingOrder >= UI::Canvas::OVER_ADS_SORTING_ORDER;
        // UnderAds and OverAds split the canvases without overlap, so one call for each covers the
        // same canvases as All.
        if ((layer == Layer::UnderAds && over) || (layer == Layer::OverAds && !over)) continue;
        for (const UI::Graphic* graphic : canvas->Graphics()) {
            const int vertices = list.VtxBuffer.Size, indices = list.IdxBuffer.Size;
            DrawGraphic(painter, *graphic, frameScale);
            if (spans && list.VtxBuffer.Size > vertices)
                spans->push_back({graphic, vertices, list.VtxBuffer.Size, indices, list.IdxBuffer.Size});
            ++drawn;
        }
    }
    // Changes positions but not buffer sizes, so the recorded spans still hold.
    ToPoints(list, firstVertex, pixelsPerPoint);
    list.PopClipRect();
    return drawn;
}

}  // namespace Gui
