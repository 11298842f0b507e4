/*
 * Computes widget layout on demand and stores no result, so a query climbs the object tree again
 * and sees the current anchors, positions and screen size. Rect and ParentRect call each other up
 * the ancestors until a canvas, or the bare screen, ends the climb. Rect leaves scales and turns
 * out; LayoutToScreen gathers those into one matrix, which ScreenQuad, ScreenScale and, through
 * the quad, the hit test build on.
 */
#include "platform/ui/RectTransform.h"

#include <cmath>
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/GameObject.h"
#include "platform/scene/RunSettings.h"
#include "platform/ui/Canvas.h"

namespace UI {

namespace {

glm::vec2 ScreenSize() {
    return {static_cast<float>(Engine::Screen::Width()), static_cast<float>(Engine::Screen::Height())};
}

glm::mat3 Translation(const glm::vec2& t) {
    glm::mat3 m(1.0f);
    m[2] = glm::vec3(t, 1.0f);
    return m;
}

// Scale, then turn counter-clockwise (layout y points up), about a point.
glm::mat3 ScaleRotateAbout(const glm::vec2& point, const glm::vec2& scale, float degrees) {
    const float r = glm::radians(degrees);
    const float c = std::cos(r), s = std::sin(r);
    glm::mat3 turn(1.0f);
    turn[0] = glm::vec3(c * scale.x, s * scale.x, 0.0f);
    turn[1] = glm::vec3(-s * scale.y, c * scale.y, 0.0f);
    // Read right to left: the point moves to the origin, is scaled and turned there, then moves
    // back, so it stays fixed.
    return Translation(point) * turn * Translation(-point);
}

glm::vec2 Apply(const glm::mat3& m, const glm::vec2& p) { return glm::vec2(m * glm::vec3(p, 1.0f)); }

float Cross(const glm::vec2& a, const glm::vec2& b) { return a.x * b.y - a.y * b.x; }

}  // namespace

void RectTransform::Stretch(float inset) {
    anchorMin = glm::vec2(0.0f);
    anchorMax = glm::vec2(1.0f);
    sizeDelta = glm::vec2(-2.0f * inset);
    // The offset that puts the rectangle `inset` in from every edge whatever the pivot.
    if (Engine::GameObject* object = gameObject()) {
        // With inset 10 and pivot (0, 0) the offset is (10, 10); with a centred pivot it is zero,
        // since the smaller size alone leaves equal margins.
        const glm::vec2 offset = inset * (glm::vec2(1.0f) - 2.0f * pivot);
        const glm::vec3 p = object->transform().LocalPosition();
        object->transform().SetLocalPosition({offset.x, offset.y, p.z});
    }
}

LayoutRect RectTransform::ParentRect() const {
    const Engine::GameObject* object = gameObject();
    // Rect answers for a canvas object without calling back here, so the two cannot recurse
    // forever.
    if (object && object->GetComponent<Canvas>()) return Rect();
    for (const Engine::GameObject* p = object ? object->Parent() : nullptr; p; p = p->Parent()) {
        if (const Canvas* canvas = p->GetComponent<Canvas>()) return {glm::vec2(0.0f), canvas->Size()};
        if (const RectTransform* rect = p->GetComponent<RectTransform>()) return rect->Rect();
    }
    return {glm::vec2(0.0f), ScreenSize()};  // outside any canvas: the screen, one unit per pixel
}

glm::vec2 RectTransform::Size() const { return Rect().size; }

void RectTransform::SetSize(const glm::vec2& size) {
    const LayoutRect parent = ParentRect();
    // Anchors 0 to 1 in a parent 1080 wide and a wanted width of 1000 give -80. With spread
    // anchors the size holds only until the parent's size changes.
    sizeDelta = size - (anchorMax - anchorMin) * parent.size;
}

LayoutRect RectTransform::Rect() const {
    const Engine::GameObject* object = gameObject();
    // A canvas's own rectangle is its screen.
    if (object)
        if (const Canvas* canvas = object->GetComponent<Canvas>()) return {glm::vec2(0.0f), canvas->Size()};
    const LayoutRect parent = ParentRect();
    const glm::vec2 boxMin = parent.min + anchorMin * parent.size;
    const glm::vec2 boxSize = (anchorMax - anchorMin) * parent.size;
    const glm::vec2 offset = object ? glm::vec2(object->transform().LocalPosition()) : glm::vec2(0.0f);
    LayoutRect rect;
    rect.size = boxSize + sizeDelta;
    const glm::vec2 pivotPoint = boxMin + boxSize * pivot + offset;
    rect.min = pivotPoint - rect.size * pivot;
    return rect;
}

glm::mat3 RectTransform::LayoutToScreen() const {
    const Engine::GameObject* object = gameObject();
    const Canvas* canvas = CanvasOf(object);
    const float factor = canvas ? canvas->ScaleFactor() : 1.0f;
    // Layout units, y up, to pixels, y down from the top.
    glm::mat3 m(1.0f);
    m[0] = glm::vec3(factor, 0.0f, 0.0f);
    m[1] = glm::vec3(0.0f, -factor, 0.0f);
    // Layout y = 0 lands on the bottom pixel edge: at factor 2 and height 1920, y = 100 becomes
    // 1920 - 200 = 1720.
    m[2] = glm::vec3(0.0f, static_cast<float>(Engine::Screen::Height()), 1.0f);

    // The widgets from just below the canvas down to this one; the canvas's own transform is
    // the factor and nothing else.
    std::vector<const RectTransform*> chain;
    for (const Engine::GameObject* o = object; o; o = o->Parent()) {
        if (o->GetComponent<Canvas>()) break;
        if (const RectTransform* rect = o->GetComponent<RectTransform>()) chain.push_back(rect);
    }
    // The chain was gathered from the widget upwards, so it is walked backwards: ancestors
    // multiply first and a point meets the widget's own scale and turn before theirs.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const RectTransform& r = **it;
        const Engine::Transform& t = r.gameObject()->transform();
        const glm::vec2 scale(t.LocalScale());
        const float turn = t.LocalEulerAngles().z;
        if (scale == glm::vec2(1.0f) && turn == 0.0f) continue;
        const LayoutRect rect = r.Rect();
        m = m * ScaleRotateAbout(rect.min + rect.size * r.pivot, scale, turn);
    }
    return m;
}

glm::vec2 RectTransform::ScreenScale() const {
    const glm::mat3 m = LayoutToScreen();
    // The columns are the images of one unit along x and y; their lengths ignore rotation and lose
    // the sign of a mirroring scale.
    return {glm::length(glm::vec2(m[0])), glm::length(glm::vec2(m[1]))};
}

RectTransform::Quad RectTransform::ScreenQuad() const {
    const glm::mat3 m = LayoutToScreen();
    const LayoutRect rect = Rect();
    const glm::vec2 max = rect.Max();
    Quad quad;
    quad.corner[0] = Apply(m, rect.min);
    quad.corner[1] = Apply(m, {max.x, rect.min.y});
    quad.corner[2] = Apply(m, max);
    quad.corner[3] = Apply(m, {rect.min.x, max.y});
    return quad;
}

bool RectTransform::ContainsScreenPoint(const glm::vec2& pixel) const {
    const Quad quad = ScreenQuad();
    // Inside a convex quad: on the same side of every edge. A flattened quad contains nothing.
    const float area = Cross(quad.corner[2] - quad.corner[0], quad.corner[3] - quad.corner[1]);
    // Written as a negated test so that a NaN area is rejected too.
    if (!(std::abs(area) > 1e-6f)) return false;
    // The y flip makes an unmirrored quad's area negative (100 by 50 pixels gives -10000), and a
    // mirroring scale reverses it; the sign lets one edge test serve both.
    const float sign = area > 0.0f ? 1.0f : -1.0f;
    for (int i = 0; i < 4; ++i) {
        const glm::vec2& a = quad.corner[i];
        const glm::vec2& b = quad.corner[(i + 1) % 4];
        // Zero means on the edge's line, so border pixels count as inside.
        if (sign * Cross(b - a, pixel - a) < 0.0f) return false;
    }
    return true;
}

}  // namespace UI
