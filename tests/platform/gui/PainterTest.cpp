// The painter's layout inside a widget's box: shapes and icons keep to the box (turned with it),
// the circle and the icon take the largest centred square, text wraps at the box's width, sits
// as a block centred in its height and aligns left, centre or right. Headless: the vertices of
// an ImGui draw list are read back, nothing is rasterised.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include <imgui.h>

#include "platform/gui/Painter.h"
#include "platform/ui/Graphic.h"

namespace {

using Gui::Box;
using Gui::Painter;

constexpr ImU32 WHITE = IM_COL32(255, 255, 255, 255);
constexpr float FRINGE = 1.0f;  // antialiasing adds up to a pixel of fringe outside a shape

struct Bounds {
    glm::vec2 min{std::numeric_limits<float>::infinity()};
    glm::vec2 max{-std::numeric_limits<float>::infinity()};
    bool Empty() const { return min.x > max.x; }
};

// A box of w x h turned by `degrees` about its origin (y down, so positive turns clockwise).
Box Turned(glm::vec2 origin, glm::vec2 size, float degrees) {
    const float a = glm::radians(degrees);
    const glm::vec2 x{std::cos(a), std::sin(a)};
    return Box{origin, x, {-x.y, x.x}, size};
}

class PainterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(1000.0f, 1000.0f);
        io.IniFilename = nullptr;
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);  // the default font, built
        ImGui::NewFrame();
        m_List = ImGui::GetBackgroundDrawList();
    }
    void TearDown() override {
        ImGui::EndFrame();
        ImGui::DestroyContext();
    }

    // Runs the drawing and answers its vertices in the box's own frame (x along, y down it).
    std::vector<glm::vec2> Local(const Box& box, const std::function<void(Painter&)>& draw) {
        const int start = m_List->VtxBuffer.Size;
        Painter painter(*m_List, nullptr);
        draw(painter);
        std::vector<glm::vec2> points;
        for (int i = start; i < m_List->VtxBuffer.Size; ++i) {
            const glm::vec2 d = glm::vec2(m_List->VtxBuffer[i].pos.x, m_List->VtxBuffer[i].pos.y) - box.origin;
            points.push_back({glm::dot(d, box.xAxis), glm::dot(d, box.yAxis)});
        }
        return points;
    }
    static Bounds Of(const std::vector<glm::vec2>& points) {
        Bounds b;
        for (const glm::vec2& p : points) {
            b.min = glm::min(b.min, p);
            b.max = glm::max(b.max, p);
        }
        return b;
    }

    ImDrawList* m_List = nullptr;
};

TEST_F(PainterTest, ShapesFillTheirBoxAndTurnWithIt) {
    struct Case {
        const char* name;
        std::function<void(Painter&, const Box&)> draw;
        bool square;  // the largest square centred in the box, not the whole box
    };
    const Case shapes[] = {
        {"FillRect", [](Painter& p, const Box& b) { p.FillRect(b, WHITE); }, false},
        {"FillRectRounded", [](Painter& p, const Box& b) { p.FillRect(b, WHITE, 12.0f); }, false},
        {"OutlineRect", [](Painter& p, const Box& b) { p.OutlineRect(b, WHITE, 8.0f, 6.0f); }, false},
        {"FillCircle", [](Painter& p, const Box& b) { p.FillCircle(b, WHITE); }, true},
        {"OutlineCircle", [](Painter& p, const Box& b) { p.OutlineCircle(b, WHITE, 5.0f); }, true},
    };
    const glm::vec2 size{160.0f, 60.0f};
    for (const Case& shape : shapes) {
        for (const float degrees : {0.0f, 90.0f, 180.0f, 30.0f, -135.0f}) {
            SCOPED_TRACE(std::string(shape.name) + " turned " + std::to_string(degrees));
            const Box box = Turned({500.0f, 400.0f}, size, degrees);
            const Bounds b = Of(Local(box, [&](Painter& p) { shape.draw(p, box); }));
            ASSERT_FALSE(b.Empty());
            const glm::vec2 low = shape.square ? glm::vec2((size.x - size.y) * 0.5f, 0.0f) : glm::vec2(0.0f);
            const glm::vec2 high = shape.square ? low + glm::vec2(size.y) : size;
            // Inside the box (or square) and reaching each of its edges.
            EXPECT_GE(b.min.x, low.x - FRINGE);
            EXPECT_GE(b.min.y, low.y - FRINGE);
            EXPECT_LE(b.max.x, high.x + FRINGE);
            EXPECT_LE(b.max.y, high.y + FRINGE);
            EXPECT_LE(b.min.x, low.x + 0.5f);
            EXPECT_LE(b.min.y, low.y + 0.5f);
            EXPECT_GE(b.max.x, high.x - 0.5f);
            EXPECT_GE(b.max.y, high.y - 0.5f);
        }
    }
}

TEST_F(PainterTest, EveryIconKeepsToTheLargestCentredSquare) {
    const glm::vec2 size{240.0f, 120.0f};
    const float left = (size.x - size.y) * 0.5f;
    for (int i = static_cast<int>(UI::Icon::Undo); i <= static_cast<int>(UI::Icon::Gear); ++i) {
        const auto icon = static_cast<UI::Icon>(i);
        for (const float degrees : {0.0f, 90.0f, 45.0f}) {
            SCOPED_TRACE("icon " + std::to_string(i) + " turned " + std::to_string(degrees));
            const Box box = Turned({500.0f, 500.0f}, size, degrees);
            const Bounds b = Of(Local(box, [&](Painter& p) { p.Icon(box, icon, WHITE); }));
            ASSERT_FALSE(b.Empty()) << "the icon is drawn";
            EXPECT_GE(b.min.x, left - FRINGE);
            EXPECT_LE(b.max.x, left + size.y + FRINGE);
            EXPECT_GE(b.min.y, -FRINGE);
            EXPECT_LE(b.max.y, size.y + FRINGE);
            // Not a speck: it spans most of the square one way or the other.
            EXPECT_GT(std::max(b.max.x - b.min.x, b.max.y - b.min.y), size.y * 0.5f);
        }
    }
    // Nothing to draw: no icon, or a box without area.
    const Box box = Box::Upright({10.0f, 10.0f}, size);
    EXPECT_TRUE(Local(box, [&](Painter& p) { p.Icon(box, UI::Icon::None, WHITE); }).empty());
    const Box flat = Box::Upright({10.0f, 10.0f}, {50.0f, 0.0f});
    EXPECT_TRUE(Local(flat, [&](Painter& p) { p.Icon(flat, UI::Icon::Star, WHITE); }).empty());
}

TEST_F(PainterTest, TextAlignsWithinTheBoxAndIsCentredAsABlock) {
    const glm::vec2 size{400.0f, 100.0f};
    const float px = 20.0f;
    struct Case {
        const char* name;
        UI::TextAlign align;
    };
    for (const Case c : {Case{"Left", UI::TextAlign::Left}, Case{"Center", UI::TextAlign::Center},
                         Case{"Right", UI::TextAlign::Right}}) {
        SCOPED_TRACE(c.name);
        const Box box = Box::Upright({100.0f, 200.0f}, size);
        const Bounds b = Of(Local(box, [&](Painter& p) { p.Text(box, "Level 12", px, c.align, WHITE); }));
        ASSERT_FALSE(b.Empty());
        const float width = b.max.x - b.min.x;
        EXPECT_GT(width, px) << "the text has some width";
        EXPECT_LT(width, size.x * 0.5f);
        // One line, in the middle band of the box's height.
        EXPECT_GE(b.min.y, (size.y - px) * 0.5f - 1.0f);
        EXPECT_LE(b.max.y, (size.y + px) * 0.5f + 1.0f);
        const float tolerance = px * 0.25f;  // a glyph's side bearing
        if (c.align == UI::TextAlign::Left) {
            EXPECT_NEAR(b.min.x, 0.0f, tolerance);
        }
        if (c.align == UI::TextAlign::Right) {
            EXPECT_NEAR(b.max.x, size.x, tolerance);
        }
        if (c.align == UI::TextAlign::Center) {
            EXPECT_NEAR(b.min.x + b.max.x, size.x, 2.0f * tolerance);
        }
    }
}

TEST_F(PainterTest, TextWrapsAtTheBoxWidthAndBreaksAWordWiderThanIt) {
    const float px = 16.0f;
    struct Case {
        const char* name;
        std::string text;
        float width;
        int minLines;  // at least this many lines of px
    };
    const Case cases[] = {
        {"Words", "one two three four", 60.0f, 4},
        {"NewLines", "a\nb\n\nc", 300.0f, 4},  // the empty line counts
        {"WordWiderThanTheBox", "abcdefghijklmnop", 30.0f, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Box box = Box::Upright({200.0f, 300.0f}, {c.width, 200.0f});
        const Bounds b = Of(Local(box, [&](Painter& p) { p.Text(box, c.text, px, UI::TextAlign::Left, WHITE); }));
        ASSERT_FALSE(b.Empty());
        EXPECT_GE(b.min.x, -1.0f);
        EXPECT_LE(b.max.x, c.width + 1.0f) << "no line runs past the box's width";
        const float height = b.max.y - b.min.y;
        EXPECT_GT(height, px * static_cast<float>(c.minLines - 1)) << "wrapped onto " << c.minLines << " lines";
        // The block is centred in the box's height.
        EXPECT_NEAR((b.min.y + b.max.y) * 0.5f, box.size.y * 0.5f, px * 0.5f);
    }
    // Turned with its box: a quarter turn puts the lines' run along the box's y axis.
    const Box turned = Turned({500.0f, 500.0f}, {60.0f, 200.0f}, 90.0f);
    const Bounds b = Of(Local(turned, [&](Painter& p) { p.Text(turned, "one two three four", px, UI::TextAlign::Left, WHITE); }));
    EXPECT_LE(b.max.x, 60.0f + 1.0f);
    EXPECT_GT(b.max.y - b.min.y, px * 3.0f);
}

TEST_F(PainterTest, ARingCoversItsFractionOfTheTurnFromTheTop) {
    const glm::vec2 centre{500.0f, 500.0f};
    const float r = 50.0f;
    const Box screen = Box::Upright({0.0f, 0.0f}, {1000.0f, 1000.0f});
    // A quarter from the top, clockwise on screen (y down): the upper right quadrant only.
    const Bounds quarter = Of(Local(screen, [&](Painter& p) { p.Ring(centre, r, 0.25f, WHITE, 4.0f); }));
    ASSERT_FALSE(quarter.Empty());
    EXPECT_GE(quarter.min.x, centre.x - 4.0f);
    EXPECT_LE(quarter.max.y, centre.y + 4.0f);
    EXPECT_NEAR(quarter.max.x, centre.x + r, 4.0f);
    EXPECT_NEAR(quarter.min.y, centre.y - r, 4.0f);
    // Nothing below zero; the whole circle from one on.
    EXPECT_TRUE(Local(screen, [&](Painter& p) { p.Ring(centre, r, 0.0f, WHITE, 4.0f); }).empty());
    const Bounds full = Of(Local(screen, [&](Painter& p) { p.Ring(centre, r, 1.5f, WHITE, 4.0f); }));
    EXPECT_NEAR(full.min.x, centre.x - r, 4.0f);
    EXPECT_NEAR(full.max.y, centre.y + r, 4.0f);
}

}  // namespace
