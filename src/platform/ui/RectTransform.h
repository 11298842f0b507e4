#pragma once
// A widget's rectangle on its canvas, in layout units (y up, origin at the canvas's bottom-left).
//
// The rectangle is placed against its parent's rectangle (the nearest ancestor with a
// RectTransform; the canvas's whole screen at the top):
//   anchor box  = parent.min + anchorMin * parent.size .. parent.min + anchorMax * parent.size
//   size        = anchor box size + sizeDelta
//   pivot point = anchor box min + anchor box size * pivot + the object's local position (x, y)
//   rect min    = pivot point - size * pivot
// so with both anchors at one point the local position is the offset of the pivot from it, and
// tweens that move the local position move the widget. The object's local scale and its z
// rotation scale and turn the drawing (and the press area) about the pivot; parents' scales and
// rotations carry down to children.

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>

#include "platform/scene/Component.h"

namespace UI {

struct LayoutRect {
    glm::vec2 min{0.0f};
    glm::vec2 size{0.0f};
    glm::vec2 Max() const { return min + size; }
    glm::vec2 Center() const { return min + size * 0.5f; }
    bool Contains(const glm::vec2& p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
    }
};

class RectTransform : public Engine::Cloneable<RectTransform> {
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 sizeDelta{100.0f, 100.0f};

    // Both anchors at one point of the parent (the common case: a widget of fixed size).
    void SetAnchor(const glm::vec2& anchor) { anchorMin = anchorMax = anchor; }
    // Stretched over the whole parent, inset by `inset` on every side.
    void Stretch(float inset = 0.0f);

    // The laid-out size and rectangle, unscaled and unrotated, in canvas layout units.
    glm::vec2 Size() const;
    void SetSize(const glm::vec2& size);  // changes sizeDelta so that Size() becomes `size`
    LayoutRect Rect() const;
    LayoutRect ParentRect() const;

    // The four corners as drawn, after every scale and z rotation, in screen pixels with the
    // origin at the top-left (bottom-left, bottom-right, top-right, top-left of the rectangle).
    struct Quad {
        glm::vec2 corner[4];
    };
    Quad ScreenQuad() const;
    bool ContainsScreenPoint(const glm::vec2& pixel) const;

    // The map from canvas layout units to screen pixels (origin top-left) that ScreenQuad uses:
    // the canvas's factor with every scale and z rotation from the canvas down to this widget.
    glm::mat3 LayoutToScreen() const;
    // Pixels per layout unit along the widget's own x and y axes, after every scale.
    glm::vec2 ScreenScale() const;
};

}  // namespace UI
