/*
 * Turns shapes, icons and text into vertices on an ImGui draw list. The box-based methods compute
 * their geometry as if the box were upright, while a scope guard notes where their vertices begin
 * and moves them onto the box's axes when the method returns, so the guard has to be constructed
 * before the first draw call. Icons go through one more step: a centred square maps fractions of
 * its side to pixels, and one helper per icon draws in those fractions. Rings take a plain centre
 * and radius and skip the turning.
 */
#include "platform/gui/Painter.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <vector>

#include <glm/glm.hpp>

#include "platform/gui/Fonts.h"

namespace Gui {

namespace {

constexpr float PI = std::numbers::pi_v<float>;

ImVec2 V(const glm::vec2& p) { return {p.x, p.y}; }
glm::vec2 G(const ImVec2& p) { return {p.x, p.y}; }

// Just a full alpha byte of 255 counts; 254 is already see-through.
bool Opaque(ImU32 color) { return ((color >> IM_COL32_A_SHIFT) & 0xFF) == 0xFF; }

// Everything drawn while it lives is turned from the box's upright frame onto the box's axes.
class Turn {
public:
    // Vertices already on the list lie before m_Start and are left alone, so several shapes with
    // different boxes can share one list.
    Turn(ImDrawList& list, const Box& box) : m_List(list), m_Box(box), m_Start(list.VtxBuffer.Size) {}
    ~Turn() {
        // The comparison is exact: an upright box leaves its vertices untouched, bit for bit.
        if (m_Box.xAxis == glm::vec2(1.0f, 0.0f) && m_Box.yAxis == glm::vec2(0.0f, 1.0f)) return;
        for (int i = m_Start; i < m_List.VtxBuffer.Size; ++i) {
            ImVec2& p = m_List.VtxBuffer[i].pos;
            const glm::vec2 local = G(p) - m_Box.origin;
            // With origin (100, 50), xAxis (0, 1) and yAxis (-1, 0), a vertex at (110, 55) has
            // local (10, 5) and lands on (95, 60).
            p = V(m_Box.origin + local.x * m_Box.xAxis + local.y * m_Box.yAxis);
        }
    }
    // A copy would turn the same vertices a second time when it is destroyed.
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;

private:
    ImDrawList& m_List;
    Box m_Box;
    // An index, not a pointer, because the vertex buffer may move in memory as it grows.
    int m_Start;
};

// An icon's drawing square: points in 0..1 across it, x right, y down.
struct IconSquare {
    glm::vec2 min;
    float side;
    // With min (10, 20) and side 40, P(0.5, 0.25) is (30, 30).
    glm::vec2 P(float u, float v) const { return min + glm::vec2(u, v) * side; }
    float L(float length) const { return length * side; }
};

// Antialiased convex fills want their points clockwise on screen (y down).
void MakeClockwise(std::vector<glm::vec2>& points) {
    // Shoelace sum, twice the signed area. With y down a positive sum means clockwise: (0,0),
    // (1,0), (1,1) gives 1 and keeps its order.
    float area = 0.0f;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const glm::vec2& a = points[i];
        const glm::vec2& b = points[(i + 1) % points.size()];
        area += a.x * b.y - b.x * a.y;
    }
    if (area < 0.0f) std::reverse(points.begin(), points.end());
}

// Round caps and joins: ImGui's thick lines end square and join mitred.
void RoundEnds(ImDrawList& list, const std::vector<glm::vec2>& points, ImU32 color, float thickness) {
    if (!Opaque(color)) return;  // the overlaps would show through a see-through stroke
    // A disc as wide as the stroke on each point rounds the ends and fills the outer side of the
    // joins.
    for (const glm::vec2& p : points) list.AddCircleFilled(V(p), thickness * 0.5f, color);
}

void Polyline(ImDrawList& list, std::initializer_list<glm::vec2> points, ImU32 color, float thickness,
              bool closed = false) {
    std::vector<ImVec2> v;
    for (const glm::vec2& p : points) v.push_back(V(p));
    list.AddPolyline(v.data(), static_cast<int>(v.size()), color, closed ? ImDrawFlags_Closed : 0, thickness);
    RoundEnds(list, points, color, thickness);
}

// A convex polygon with its corners rounded by `radius` (less where an edge is too short).
void FillRoundedConvex(ImDrawList& list, std::vector<glm::vec2> points, float radius, ImU32 color) {
    MakeClockwise(points);
    const std::size_t n = points.size();
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec2 p = points[i];
        const glm::vec2 a = points[(i + n - 1) % n];
        const glm::vec2 b = points[(i + 1) % n];
        const float la = glm::length(a - p), lb = glm::length(b - p);
        // Without this, a corner that coincides with a neighbour would divide by zero below.
        if (radius <= 0.0f || la < 1e-4f || lb < 1e-4f) {
            list.PathLineTo(V(p));
            continue;
        }
        const glm::vec2 d1 = (a - p) / la, d2 = (b - p) / lb;
        const float angle = std::acos(std::clamp(glm::dot(d1, d2), -1.0f, 1.0f));
        // A folded corner makes the tangent division blow up, and a straight one makes d1 + d2
        // almost zero, which cannot be normalized. Both keep their sharp point.
        if (angle < 1e-3f || angle > PI - 1e-3f) {
            list.PathLineTo(V(p));
            continue;
        }
        // Distance from the corner to where the arc touches each edge.
        float tangent = radius / std::tan(angle * 0.5f);
        // Each corner may use at most half of its shorter edge, so the arcs at both ends of an
        // edge cannot overlap. A right angle with radius 10 and edges 12 and 30 gets a tangent of
        // 6, hence a radius of 6.
        tangent = std::min(tangent, std::min(la, lb) * 0.5f);
        const float r = tangent * std::tan(angle * 0.5f);
        const glm::vec2 centre = p + glm::normalize(d1 + d2) * (r / std::sin(angle * 0.5f));
        const glm::vec2 t1 = p + d1 * tangent - centre, t2 = p + d2 * tangent - centre;
        const float a0 = std::atan2(t1.y, t1.x);
        // atan2 jumps at half a turn, so the angle is shifted by whole turns until the arc takes
        // the short way: from 170 to -170 degrees becomes 170 to 190.
        float a1 = std::atan2(t2.y, t2.x);
        while (a1 - a0 > PI) a1 -= 2.0f * PI;
        while (a1 - a0 < -PI) a1 += 2.0f * PI;
        list.PathArcTo(V(centre), r, a0, a1);
    }
    list.PathFillConvex(color);
}

// A polygon every point of which the centre sees (a star, a crown): the fan is filled without
// antialiasing, so its inner seams do not show, and a thin antialiased line smooths the rim.
void FillStarShaped(ImDrawList& list, const glm::vec2& centre, const std::vector<glm::vec2>& points, ImU32 color) {
    const ImDrawListFlags flags = list.Flags;
    list.Flags &= ~ImDrawListFlags_AntiAliasedFill;
    for (std::size_t i = 0; i < points.size(); ++i)
        list.AddTriangleFilled(V(centre), V(points[i]), V(points[(i + 1) % points.size()]), color);
    // Restored in full, so later fills on this list behave as they did before the fan.
    list.Flags = flags;
    std::vector<ImVec2> rim;
    rim.reserve(points.size());
    for (const glm::vec2& p : points) rim.push_back(V(p));
    list.AddPolyline(rim.data(), static_cast<int>(rim.size()), color, ImDrawFlags_Closed, 1.0f);
}

// A filled arrowhead: its tip, the way it points, its length and half its width.
void ArrowHead(ImDrawList& list, const glm::vec2& tip, const glm::vec2& direction, float length, float halfWidth,
               ImU32 color) {
    // The direction may have any length except zero.
    const glm::vec2 d = glm::normalize(direction);
    // Which side comes first does not matter, as the fill sorts out the winding.
    const glm::vec2 n(-d.y, d.x);
    const glm::vec2 base = tip - d * length;
    FillRoundedConvex(list, {tip, base + n * halfWidth, base - n * halfWidth}, length * 0.12f, color);
}

void DrawUndo(ImDrawList& list, const IconSquare& s, ImU32 color) {
    const float t = s.L(0.12f);
    const glm::vec2 centre = s.P(0.56f, 0.56f);
    const float r = s.L(0.22f);
    // The tail at the bottom, round the right-hand side, back along the top into the head.
    list.PathLineTo(V(s.P(0.34f, 0.78f)));
    // With y down, PI/2 is the bottom and -PI/2 the top; the falling angle passes through 0, the
    // right-hand side. The arc's ends, at 0.56 ± 0.22, meet the tail at 0.78 and the head at 0.34.
    list.PathArcTo(V(centre), r, PI * 0.5f, -PI * 0.5f);
    // The head's base is at 0.08 + 0.26 = 0.34, so the shaft runs 0.04 into it and leaves no gap.
    list.PathLineTo(V(s.P(0.30f, 0.34f)));
    list.PathStroke(color, 0, t);
    RoundEnds(list, {s.P(0.34f, 0.78f)}, color, t);
    ArrowHead(list, s.P(0.08f, 0.34f), {-1.0f, 0.0f}, s.L(0.26f), s.L(0.19f), color);
}

void DrawReplay(ImDrawList& list, const IconSquare& s, ImU32 color) {
    const float t = s.L(0.12f);
    const glm::vec2 centre = s.P(0.5f, 0.54f);
    const float r = s.L(0.28f);
    // The arc sweeps 275 degrees clockwise, from the upper right round the bottom to the upper
    // left, leaving 85 degrees open for the head.
    const float a0 = glm::radians(-30.0f), a1 = glm::radians(245.0f);
    list.PathArcTo(V(centre), r, a0, a1);
    list.PathStroke(color, 0, t);
    RoundEnds(list, {centre + r * glm::vec2(std::cos(a0), std::sin(a0))}, color, t);
    // The head at the open end, pointing on round the circle.
    const glm::vec2 end = centre + r * glm::vec2(std::cos(a1), std::sin(a1));
    const glm::vec2 along(-std::sin(a1), std::cos(a1));
    // The tip lies 0.18 past the arc's end and the head is 0.24 long, so its base reaches 0.06
    // back over the square end of the stroke.
    ArrowHead(list, end + along * s.L(0.18f), along, s.L(0.24f), s.L(0.17f), color);
}

void DrawSkip(ImDrawList& list, const IconSquare& s, ImU32 color) {
    const float t = s.L(0.13f);
    for (const float x : {0.24f, 0.52f})
        Polyline(list, {s.P(x, 0.24f), s.P(x + 0.24f, 0.5f), s.P(x, 0.76f)}, color, t);
}

void DrawAddTube(ImDrawList& list, const IconSquare& s, ImU32 color) {
    const float t = s.L(0.09f);
    // The tube: two walls and a round bottom, a rim across the top, a ball inside.
    list.PathLineTo(V(s.P(0.20f, 0.16f)));
    // From PI down to 0 the arc passes PI/2, the bottom. Its ends, 0.36 ± 0.16, fall on the walls
    // at 0.20 and 0.52.
    list.PathArcTo(V(s.P(0.36f, 0.70f)), s.L(0.16f), PI, 0.0f);
    list.PathLineTo(V(s.P(0.52f, 0.16f)));
    list.PathStroke(color, 0, t);
    Polyline(list, {s.P(0.13f, 0.15f), s.P(0.59f, 0.15f)}, color, t);
    // The wall's inner edge is 0.16 - 0.045 = 0.115 from this centre, so a ball of 0.085 keeps a
    // gap of 0.03.
    list.AddCircleFilled(V(s.P(0.36f, 0.70f)), s.L(0.085f), color);
    // The plus.
    const float arm = 0.13f, tp = s.L(0.11f);
    Polyline(list, {s.P(0.77f - arm, 0.34f), s.P(0.77f + arm, 0.34f)}, color, tp);
    Polyline(list, {s.P(0.77f, 0.34f - arm), s.P(0.77f, 0.34f + arm)}, color, tp);
}

void DrawRemoveBall(ImDrawList& list, const IconSquare& s, ImU32 color) {
    list.AddCircleFilled(V(s.P(0.42f, 0.44f)), s.L(0.30f), color);
    // The cross at the lower right, where a badge would sit, clear of the ball.
    const float half = 0.105f, t = s.L(0.10f);
    // The cross's nearest end is about 0.375 from the ball's centre; less 0.05 for its round cap,
    // that still clears the ball's radius of 0.30.
    const glm::vec2 c(0.80f, 0.80f);
    Polyline(list, {s.P(c.x - half, c.y - half), s.P(c.x + half, c.y + half)}, color, t);
    Polyline(list, {s.P(c.x + half, c.y - half), s.P(c.x - half, c.y + half)}, color, t);
}

void DrawPlay(ImDrawList& list, const IconSquare& s, ImU32 color) {
    // The corners' mean x is (0.32 + 0.86 + 0.32) / 3 = 0.5, so the triangle is centred by its
    // mass, not by its extent.
    FillRoundedConvex(list, {s.P(0.32f, 0.18f), s.P(0.86f, 0.50f), s.P(0.32f, 0.82f)}, s.L(0.08f), color);
}

void DrawNext(ImDrawList& list, const IconSquare& s, ImU32 color) {
    // The shaft ends inside the head, which starts at 0.52, so its round cap is hidden.
    Polyline(list, {s.P(0.16f, 0.5f), s.P(0.60f, 0.5f)}, color, s.L(0.14f));
    FillRoundedConvex(list, {s.P(0.52f, 0.20f), s.P(0.88f, 0.50f), s.P(0.52f, 0.80f)}, s.L(0.05f), color);
}

void DrawCrown(ImDrawList& list, const IconSquare& s, ImU32 color) {
    const std::vector<glm::vec2> body = {s.P(0.16f, 0.76f), s.P(0.10f, 0.30f), s.P(0.33f, 0.50f), s.P(0.50f, 0.20f),
                                         s.P(0.67f, 0.50f), s.P(0.90f, 0.30f), s.P(0.84f, 0.76f)};
    // The fan's centre sits low so that it sees the outer tips beneath the notches: its line to
    // (0.10, 0.30) passes x = 0.33 at y = 0.53, just under the notch at 0.50. From y = 0.50 it
    // would cut outside the crown.
    FillStarShaped(list, s.P(0.50f, 0.70f), body, color);
    for (const glm::vec2 tip : {glm::vec2(0.10f, 0.30f), glm::vec2(0.50f, 0.20f), glm::vec2(0.90f, 0.30f)})
        list.AddCircleFilled(V(s.P(tip.x, tip.y)), s.L(0.065f), color);
    list.AddRectFilled(V(s.P(0.16f, 0.80f)), V(s.P(0.84f, 0.90f)), color, s.L(0.03f));
}

void DrawHand(ImDrawList& list, const IconSquare& s, ImU32 color) {
    // The back of a hand pointing down: the palm, the index finger reaching down on the left,
    // the knuckles of the folded fingers beside it and the thumb along the right.
    list.AddRectFilled(V(s.P(0.28f, 0.06f)), V(s.P(0.76f, 0.50f)), color, s.L(0.14f));
    // The rounding is half the finger's width of 0.17, so the fingertip is a full half circle.
    list.AddRectFilled(V(s.P(0.28f, 0.30f)), V(s.P(0.45f, 0.95f)), color, s.L(0.085f));
    list.AddCircleFilled(V(s.P(0.53f, 0.53f)), s.L(0.085f), color);
    list.AddCircleFilled(V(s.P(0.63f, 0.52f)), s.L(0.08f), color);
    list.AddCircleFilled(V(s.P(0.71f, 0.47f)), s.L(0.07f), color);
    Polyline(list, {s.P(0.74f, 0.18f), s.P(0.86f, 0.40f)}, color, s.L(0.14f));
}

void DrawStar(ImDrawList& list, const IconSquare& s, ImU32 color) {
    const glm::vec2 centre = s.P(0.5f, 0.54f);
    std::vector<glm::vec2> points;
    for (int i = 0; i < 10; ++i) {
        // Ten points 36 degrees apart, starting straight up; even ones are tips and odd ones the
        // notches between them.
        const float a = glm::radians(-90.0f + 36.0f * static_cast<float>(i));
        const float r = s.L(i % 2 == 0 ? 0.47f : 0.22f);
        points.push_back(centre + r * glm::vec2(std::cos(a), std::sin(a)));
    }
    FillStarShaped(list, centre, points, color);
}

// A wheel with eight square teeth; its hole shows whatever is behind, as the ring is only drawn.
void DrawGear(ImDrawList& list, const IconSquare& s, ImU32 color) {
    const glm::vec2 centre = s.P(0.5f, 0.5f);
    constexpr int TEETH = 8;
    for (int i = 0; i < TEETH; ++i) {
        const float a = 2.0f * PI * static_cast<float>(i) / TEETH;
        const glm::vec2 d(std::cos(a), std::sin(a));
        list.AddLine(V(centre + d * s.L(0.26f)), V(centre + d * s.L(0.47f)), color, s.L(0.15f));
    }
    // The ring covers radii 0.165 to 0.335, hiding the teeth's inner ends at 0.26.
    list.AddCircle(V(centre), s.L(0.25f), color, 0, s.L(0.17f));
}

}  // namespace

ImU32 ToColor(const glm::vec4& rgba) {
    const glm::vec4 c = glm::clamp(rgba, glm::vec4(0.0f), glm::vec4(1.0f));
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

void Painter::FillRect(const Box& box, ImU32 color, float rounding) {
    Turn turn(m_List, box);
    // A rounding beyond half the shorter side gives a pill. The size must not be negative, since
    // std::clamp needs an upper bound no lower than 0.
    const float r = std::clamp(rounding, 0.0f, std::min(box.size.x, box.size.y) * 0.5f);
    m_List.AddRectFilled(V(box.origin), V(box.origin + box.size), color, r);
}

void Painter::OutlineRect(const Box& box, ImU32 color, float rounding, float thickness) {
    const float t = std::min(thickness, std::min(box.size.x, box.size.y) * 0.5f);
    if (t <= 0.0f) return;
    Turn turn(m_List, box);
    // A stroke straddles its path, so the path moves in by half the thickness, and the radius
    // shrinks with it: rounding 10 and thickness 4 give a path radius of 8 and an outer curve of
    // 10.
    const glm::vec2 half(t * 0.5f);
    const float r = std::clamp(rounding - t * 0.5f, 0.0f, std::min(box.size.x, box.size.y) * 0.5f);
    m_List.AddRect(V(box.origin + half), V(box.origin + box.size - half), color, r, 0, t);
}

void Painter::FillCircle(const Box& box, ImU32 color) {
    Turn turn(m_List, box);
    m_List.AddCircleFilled(V(box.origin + box.size * 0.5f), std::min(box.size.x, box.size.y) * 0.5f, color);
}

void Painter::OutlineCircle(const Box& box, ImU32 color, float thickness) {
    const float radius = std::min(box.size.x, box.size.y) * 0.5f;
    const float t = std::min(thickness, radius);
    if (t <= 0.0f) return;
    Turn turn(m_List, box);
    // A 40 pixel box with thickness 6 gets a path radius of 17, so the stroke covers 14 to 20. At
    // the largest thickness, the radius itself, the hole closes.
    m_List.AddCircle(V(box.origin + box.size * 0.5f), radius - t * 0.5f, color, 0, t);
}

void Painter::Shadow(const Box& box, float rounding, float alpha) {
    if (alpha <= 0.0f) return;
    Turn turn(m_List, box);
    // A twentieth of the height within limits: 100 pixels drop by 5, 30 by 2 and 200 by 9. As it
    // is added before the turn, the shadow falls along the box's own y axis.
    const float drop = std::clamp(box.size.y * 0.05f, 2.0f, 9.0f);
    // Three widening layers fake a blur.
    const float layers[][2] = {{0.0f, 0.45f}, {drop * 0.35f, 0.30f}, {drop * 0.7f, 0.25f}};
    for (const auto& layer : layers) {
        const glm::vec2 grow(layer[0]);
        const glm::vec2 min = box.origin + glm::vec2(0.0f, drop) - grow;
        const glm::vec2 max = box.origin + box.size + glm::vec2(0.0f, drop) + grow;
        // The radius grows with the layer, so the outlines stay parallel at the corners.
        const float r = std::min(rounding + layer[0], std::min(max.x - min.x, max.y - min.y) * 0.5f);
        m_List.AddRectFilled(V(min), V(max), ToColor({0.0f, 0.0f, 0.0f, alpha * layer[1]}), r);
    }
}

void Painter::Icon(const Box& box, UI::Icon icon, ImU32 color) {
    const float side = std::min(box.size.x, box.size.y);
    if (side <= 0.0f || icon == UI::Icon::None) return;
    Turn turn(m_List, box);
    // The spare length is split evenly: a 60 x 40 box gives a side of 40, starting 10 pixels in.
    const IconSquare s{box.origin + (box.size - glm::vec2(side)) * 0.5f, side};
    switch (icon) {
        case UI::Icon::None: break;
        case UI::Icon::Undo: DrawUndo(m_List, s, color); break;
        case UI::Icon::Replay: DrawReplay(m_List, s, color); break;
        case UI::Icon::Skip: DrawSkip(m_List, s, color); break;
        case UI::Icon::AddTube: DrawAddTube(m_List, s, color); break;
        case UI::Icon::RemoveBall: DrawRemoveBall(m_List, s, color); break;
        case UI::Icon::Play: DrawPlay(m_List, s, color); break;
        case UI::Icon::Next: DrawNext(m_List, s, color); break;
        case UI::Icon::Crown: DrawCrown(m_List, s, color); break;
        case UI::Icon::Hand: DrawHand(m_List, s, color); break;
        case UI::Icon::Star: DrawStar(m_List, s, color); break;
        case UI::Icon::Gear: DrawGear(m_List, s, color); break;
    }
}

void Painter::Text(const Box& box, const std::string& text, float pixelSize, UI::TextAlign align, ImU32 color) {
    // Written as a negation so that a NaN size is turned away too.
    if (text.empty() || !(pixelSize > 0.5f)) return;
    const ImFont* font = m_Fonts ? m_Fonts->Pick(pixelSize) : nullptr;
    // ImGui's current font stands in when there is no font set or it offers nothing for this size.
    if (!font) font = ImGui::GetFont();
    if (!font || font->FontSize <= 0.0f) return;
    // The wrapping call wants a factor on the font's own size: 24 pixels from a font of size 16 is
    // 1.5.
    const float scale = pixelSize / font->FontSize;

    // Points into `text`, which outlives the call, so no line is copied.
    struct Line {
        const char* begin;
        const char* end;
    };
    std::vector<Line> lines;
    const char* paragraph = text.data();
    const char* const end = text.data() + text.size();
    while (true) {
        const char* const stop = std::find(paragraph, end, '\n');
        // Blank lines keep their height: "a\n\nb" makes three lines, and a trailing newline adds
        // an empty one.
        if (paragraph == stop) lines.push_back({paragraph, stop});
        for (const char* p = paragraph; p < stop;) {
            // A box without width turns wrapping off, leaving breaks at newlines alone.
            const char* e = box.size.x > 0.0f ? font->CalcWordWrapPositionA(scale, p, stop, box.size.x) : stop;
            if (e <= p) {  // a word wider than the box: at least one character per line
                // Without a forced step the loop would never end. The bytes skipped next are UTF-8
                // continuation bytes (10xxxxxx), so no character is split.
                e = p + 1;
                while (e < stop && (static_cast<unsigned char>(*e) & 0xC0) == 0x80) ++e;
            }
            lines.push_back({p, e});
            // Blanks at a wrap are dropped, so the next line does not start indented; those that
            // open a paragraph stay.
            p = e;
            while (p < stop && (*p == ' ' || *p == '\t')) ++p;
        }
        // Tested before moving on, so that text ending in a newline still gets its last, empty
        // line.
        if (stop == end) break;
        paragraph = stop + 1;
    }

    Turn turn(m_List, box);
    // Each line is pixelSize high: three lines of 20 in a height of 100 start 20 down. A block
    // taller than the box sticks out equally above and below.
    float y = box.origin.y + (box.size.y - pixelSize * static_cast<float>(lines.size())) * 0.5f;
    const bool upright = box.xAxis == glm::vec2(1.0f, 0.0f) && box.yAxis == glm::vec2(0.0f, 1.0f);
    for (const Line& line : lines) {
        // Trailing blanks are left out of the width, or they would push centred and right-aligned
        // lines to the left.
        const char* last = line.end;
        while (last > line.begin && (last[-1] == ' ' || last[-1] == '\t')) --last;
        // The huge limit and the zero wrap width give the line's natural width; the breaks are
        // already chosen.
        const float width = font->CalcTextSizeA(pixelSize, 1e9f, 0.0f, line.begin, last).x;
        float x = box.origin.x;
        if (align == UI::TextAlign::Center) x += (box.size.x - width) * 0.5f;
        if (align == UI::TextAlign::Right) x += box.size.x - width;
        // Upright text sits on whole pixels, so its glyphs stay crisp.
        const ImVec2 at = upright ? ImVec2(std::round(x), std::round(y)) : ImVec2(x, y);
        m_List.AddText(font, pixelSize, at, color, line.begin, last);
        // Advances the unrounded y, so rounding errors do not add up from line to line.
        y += pixelSize;
    }
}

// The stroke straddles `radius`, reaching half the thickness beyond it, unlike the box outlines,
// which stay inside.
void Painter::Ring(const glm::vec2& center, float radius, float fraction, ImU32 color, float thickness) {
    const float f = std::clamp(fraction, 0.0f, 1.0f);
    if (f <= 0.0f || radius <= 0.0f) return;
    // A full turn is drawn as a closed circle, so no seam shows where an arc's two ends would
    // meet.
    if (f >= 1.0f) {
        m_List.AddCircle(V(center), radius, color, 0, thickness);
        return;
    }
    // A fraction of 0.25 runs from -PI/2 to 0, from the top to the right-hand side.
    m_List.PathArcTo(V(center), radius, -PI * 0.5f, -PI * 0.5f + 2.0f * PI * f);
    m_List.PathStroke(color, 0, thickness);
}

}  // namespace Gui
