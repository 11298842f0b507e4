/*
 * Wraps Dear ImGui so that callers can place widgets in frame pixels, while ImGui itself works in
 * points. Calls convert their rectangles through Points(), act on ImGui's current window and rely
 * on the font that UseFont pushed when that window began. The shared state is the current ImGui
 * context and the s_Fonts pointer. The Begin functions return false outside a frame, and the End
 * functions do not check, so an End call belongs only after a Begin that returned true.
 */
#include "platform/gui/ImmediateGui.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cfloat>

#include "platform/gui/Fonts.h"

namespace Gui::Immediate {

namespace {

// Not owned: the fonts must stay alive until SetFonts replaces them. Null means ImGui's current
// font.
const Fonts* s_Fonts = nullptr;

// Falls back to 1 when the scale is not set, so the divisions by it hold. At a scale of 2, 300
// pixels are 150 points.
float PixelsPerPoint() {
    const ImGuiIO& io = ImGui::GetIO();
    return io.DisplayFramebufferScale.y > 0.0f ? io.DisplayFramebufferScale.y : 1.0f;
}

ImVec2 Points(float x, float y) {
    const float ppp = PixelsPerPoint();
    return {x / ppp, y / ppp};
}

ImFont* FontFor(float pixelSize) {
    if (s_Fonts) return s_Fonts->Pick(pixelSize);
    return ImGui::GetFont();
}

ImVec4 Color(const glm::vec4& c) { return {c.r, c.g, c.b, c.a}; }

// Every window of ours uses one font size for all it holds.
void UseFont(float fontPixels) {
    // A 30-pixel text at 2 pixels per point, drawn from a 48-pixel copy, gets the scale 30 / 2 /
    // 48 = 0.3125, which is 15 points. The scale belongs to the current window, so this must run
    // after Begin.
    ImFont* font = FontFor(fontPixels);
    if (!font) return;
    ImGui::PushFont(font);
    ImGui::SetWindowFontScale(fontPixels / PixelsPerPoint() / font->FontSize);
}

void DropFont() {
    // Pops only if UseFont pushed. Any size will do for the test, since whether Pick finds a font
    // does not depend on it; the answer must not change between the two calls.
    if (FontFor(1.0f)) ImGui::PopFont();
}

constexpr ImGuiWindowFlags BARE = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                  ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBackground;

}  // namespace

void SetFonts(const Fonts* fonts) { s_Fonts = fonts; }

bool InFrame() {
    ImGuiContext* context = ImGui::GetCurrentContext();
    // An ImGui internal flag, set between NewFrame and EndFrame.
    return context && context->WithinFrameScope;
}

// Takes and returns pixels, with no conversion to points. The estimate counts bytes: 10 of them at
// size 20 give 110.
float TextWidth(const std::string& text, float pixelSize) {
    if (!ImGui::GetCurrentContext() || !ImGui::GetIO().Fonts->IsBuilt()) {
        return 0.55f * pixelSize * static_cast<float>(text.size());  // no font to ask: a fair estimate
    }
    ImFont* font = FontFor(pixelSize);
    if (!font) return 0.55f * pixelSize * static_cast<float>(text.size());
    return font->CalcTextSizeA(pixelSize, FLT_MAX, 0.0f, text.c_str()).x;
}

bool BeginPanel(const char* id, float fontPixels) {
    if (!InFrame()) return false;
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos({0, 0});
    // DisplaySize is already in points, so it is not converted.
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    // The panel stays under its own floating lists when clicked.
    ImGui::Begin(id, nullptr, BARE | ImGuiWindowFlags_NoBringToFrontOnFocus);
    // Begin has taken the padding and border by now; popping here keeps them from reaching the
    // widgets inside.
    ImGui::PopStyleVar(2);
    UseFont(fontPixels);
    return true;
}

void EndPanel() {
    // The font was pushed inside the window, so it has to go before the window ends.
    DropFont();
    ImGui::End();
}

bool BeginFloating(const std::string& id, const PixelRect& rect, float fontPixels) {
    if (!InFrame()) return false;
    ImGui::SetNextWindowPos(Points(rect.x, rect.y));
    ImGui::SetNextWindowSize(Points(rect.w, rect.h));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::Begin(id.c_str(), nullptr, BARE);
    ImGui::PopStyleVar(2);
    // Repeated on each call, so of several floating windows the one begun last lies on top.
    ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
    UseFont(fontPixels);
    return true;
}

void EndFloating() {
    DropFont();
    ImGui::End();
}

bool BeginScroll(const std::string& id, const PixelRect& rect, float contentHeight, float scrollbarWidth,
                 glm::vec2& scroll) {
    if (!InFrame()) return false;
    ImGui::SetCursorPos(Points(rect.x, rect.y));
    ImGui::PushStyleVar(ImGuiStyleVar_ScrollbarSize, scrollbarWidth / PixelsPerPoint());
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
    ImGui::BeginChild(id.c_str(), Points(rect.w, rect.h), false, ImGuiWindowFlags_NoBackground);
    ImGui::PopStyleVar(2);
    ImGui::SetCursorPos({0, 0});
    // An invisible item as tall as the content sets the scroll range, even if the caller draws
    // only the visible rows. Content of 1000 in a view of 300 scrolls up to 700.
    ImGui::Dummy(Points(1.0f, contentHeight));
    const float ppp = PixelsPerPoint();
    // Output only: the value passed in is ignored, and it stays untouched outside a frame.
    scroll = {ImGui::GetScrollX() * ppp, ImGui::GetScrollY() * ppp};
    return true;
}

void EndScroll() { ImGui::EndChild(); }

// The draw list wants absolute positions, unlike widgets, so the window's origin is added and its
// scroll taken off. With the window at y = 100, scrolled by 40, a box at 50 lands at 110 (in
// points).
void FillRect(const PixelRect& rect, const glm::vec4& rgba) {
    if (!InFrame()) return;
    const ImVec2 origin = ImGui::GetWindowPos();
    const ImVec2 scroll{ImGui::GetScrollX(), ImGui::GetScrollY()};
    const ImVec2 min = Points(rect.x, rect.y);
    const ImVec2 max = Points(rect.x + rect.w, rect.y + rect.h);
    ImGui::GetWindowDrawList()->AddRectFilled({origin.x - scroll.x + min.x, origin.y - scroll.y + min.y},
                                              {origin.x - scroll.x + max.x, origin.y - scroll.y + max.y},
                                              ImGui::ColorConvertFloat4ToU32(Color(rgba)));
}

void Label(const PixelRect& rect, const std::string& text, const glm::vec4& rgba) {
    if (!InFrame()) return;
    const float lineHeight = ImGui::GetTextLineHeight() * PixelsPerPoint();
    // A 20-pixel line in a 40-pixel box starts 10 below its top; a line taller than the box spills
    // equally above and below.
    ImGui::SetCursorPos(Points(rect.x, rect.y + (rect.h - lineHeight) * 0.5f));
    ImGui::PushStyleColor(ImGuiCol_Text, Color(rgba));
    ImGui::TextUnformatted(text.c_str());
    ImGui::PopStyleColor();
}

bool Button(const std::string& id, const std::string& text, const PixelRect& rect, const glm::vec4& textRgba) {
    if (!InFrame()) return false;
    ImGui::SetCursorPos(Points(rect.x, rect.y));
    ImGui::PushStyleColor(ImGuiCol_Text, Color(textRgba));
    // ImGui hides what follows "##" but identifies the button by the whole string, so equal texts
    // stay apart and a changed text makes a different button.
    const bool pressed = ImGui::Button((text + "##" + id).c_str(), Points(rect.w, rect.h));
    ImGui::PopStyleColor();
    return pressed;
}

bool InvisibleButton(const std::string& id, const PixelRect& rect) {
    if (!InFrame()) return false;
    ImGui::SetCursorPos(Points(rect.x, rect.y));
    // ImGui asserts on a zero width or height here.
    return ImGui::InvisibleButton(id.c_str(), Points(rect.w, rect.h));
}

bool TextField(const std::string& id, const PixelRect& rect, std::string& text) {
    if (!InFrame()) return false;
    ImGui::SetCursorPos(Points(rect.x, rect.y));
    // The field's height follows from the font and the vertical padding.
    const float lineHeight = ImGui::GetTextLineHeight();
    // A 40-pixel field with a 20-pixel line gets 10 above and below. A rectangle lower than the
    // line gets no padding, and the field is then as high as the line.
    const float padY = std::max(0.0f, (rect.h / PixelsPerPoint() - lineHeight) * 0.5f);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, {ImGui::GetStyle().FramePadding.x, padY});
    ImGui::SetNextItemWidth(rect.w / PixelsPerPoint());
    const bool changed = ImGui::InputText(("##" + id).c_str(), &text);
    ImGui::PopStyleVar();
    return changed;
}

void OutlinedText(const glm::vec2& at, const std::string& text, float pixelSize, const glm::vec4& rgba,
                  const glm::vec4& outlineRgba) {
    if (!InFrame()) return;
    ImFont* font = FontFor(pixelSize);
    // The foreground list lies over the windows and takes frame positions, so no window origin or
    // scroll is applied.
    ImDrawList* list = ImGui::GetForegroundDrawList();
    const float size = pixelSize / PixelsPerPoint();
    const ImVec2 p = Points(at.x, at.y);
    const ImU32 outline = ImGui::ColorConvertFloat4ToU32(Color(outlineRgba));
    const float one = 1.0f / PixelsPerPoint();
    // Four copies, one frame pixel off in each direction, go first so that the text itself covers
    // their middle.
    for (const ImVec2 d : {ImVec2{-one, 0}, ImVec2{one, 0}, ImVec2{0, -one}, ImVec2{0, one}})
        list->AddText(font, size, {p.x + d.x, p.y + d.y}, outline, text.c_str());
    list->AddText(font, size, p, ImGui::ColorConvertFloat4ToU32(Color(rgba)), text.c_str());
}

}  // namespace Gui::Immediate
