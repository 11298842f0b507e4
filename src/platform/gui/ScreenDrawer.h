#pragma once
// Draws the screens: every active canvas of the loaded scene, in draw order (sortingOrder, then
// tree order; within a canvas, tree order), onto an ImGui draw list. Images draw their shape or
// icon, texts their lines; each in its colour with alpha, scaled and turned as its widget is.
//
// Layouts are in Engine::Screen pixels; `framePixels` is the size of the frame being drawn
// (normally the same), and ImGui's own coordinates are frame pixels / pixelsPerPoint.

#include <vector>

#include <glm/vec2.hpp>

struct ImDrawList;

namespace Gui {

class Fonts;

class ScreenDrawer {
public:
    explicit ScreenDrawer(const Fonts* fonts) : m_Fonts(fonts) {}

    // Which canvases: those under the ads, those over them (sortingOrder from
    // UI::Canvas::OVER_ADS_SORTING_ORDER on), or all of them.
    enum class Layer { UnderAds, OverAds, All };

    // What one graphic added to the list: its vertices and indices, [first, end).
    struct Span {
        const void* graphic = nullptr;
        int firstVertex = 0, vertexEnd = 0, firstIndex = 0, indexEnd = 0;
    };

    // The number of graphics drawn; with `spans`, what each graphic that drew anything added is
    // appended to it, in draw order (so a caller can tell which of them changed).
    int Draw(ImDrawList& list, const glm::vec2& framePixels, float pixelsPerPoint = 1.0f, Layer layer = Layer::All,
             std::vector<Span>* spans = nullptr) const;

private:
    const Fonts* m_Fonts;
};

// Scales what was added to `list` since vertex `firstVertex` from frame pixels to ImGui's points.
void ToPoints(ImDrawList& list, int firstVertex, float pixelsPerPoint);

}  // namespace Gui
