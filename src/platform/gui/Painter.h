#pragma once
// Shapes, icons and text on an ImGui draw list, inside a widget's box.
//
// A Box is w x h pixels with its top-left corner at `origin` and its own x and y axes (unit
// vectors; y runs down the box). Everything is drawn upright at the origin and then turned into
// place, so shapes, icons and glyphs turn with their widget while antialiasing stays one pixel
// wide. Filled shapes are antialiased; corners are rounded with ImGui's arcs.

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <imgui.h>

#include "platform/ui/Graphic.h"

namespace Gui {

class Fonts;

struct Box {
    glm::vec2 origin{0.0f};
    glm::vec2 xAxis{1.0f, 0.0f};
    glm::vec2 yAxis{0.0f, 1.0f};
    glm::vec2 size{0.0f};

    static Box Upright(const glm::vec2& min, const glm::vec2& size) { return {min, {1.0f, 0.0f}, {0.0f, 1.0f}, size}; }
};

ImU32 ToColor(const glm::vec4& rgba);  // 0..1 RGBA, clamped

class Painter {
public:
    Painter(ImDrawList& list, const Fonts* fonts) : m_List(list), m_Fonts(fonts) {}

    // rounding and thickness in pixels; thickness lies inside the box.
    void FillRect(const Box& box, ImU32 color, float rounding = 0.0f);
    void OutlineRect(const Box& box, ImU32 color, float rounding, float thickness);
    // The largest circle centred in the box.
    void FillCircle(const Box& box, ImU32 color);
    void OutlineCircle(const Box& box, ImU32 color, float thickness);
    // A soft shadow under a rounded shape, a little below it.
    void Shadow(const Box& box, float rounding, float alpha);
    // The icon in the largest square centred in the box.
    void Icon(const Box& box, UI::Icon icon, ImU32 color);
    // Lines wrapped at the box's width, centred as a block in its height.
    void Text(const Box& box, const std::string& text, float pixelSize, UI::TextAlign align, ImU32 color);
    // A ring from the top, clockwise, over `fraction` of the turn.
    void Ring(const glm::vec2& center, float radius, float fraction, ImU32 color, float thickness);

    ImDrawList& List() { return m_List; }

private:
    ImDrawList& m_List;
    const Fonts* m_Fonts;
};

}  // namespace Gui
