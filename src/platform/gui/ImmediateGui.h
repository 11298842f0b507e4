#pragma once
// Immediate-mode widgets for developer windows, over Dear ImGui, in frame pixels with the origin
// at the top left. Call them only inside the window's GUI handler (InFrame() is true there);
// outside a frame every drawing call does nothing and every widget reports no press.
//
//   SetFonts(fonts)            the window's fonts, so text of any size is drawn sharp
//   TextWidth(text, px)        the text's width at that size (an estimate without a frame)
//   BeginPanel / EndPanel      a borderless window over the whole frame; widgets inside it are
//                              placed in frame pixels
//   BeginFloating / End…       a borderless window at a rectangle of the frame, above the panel
//   BeginScroll / EndScroll    a vertical scroll view at a rectangle of the current window; the
//                              widgets inside it are placed in content pixels
//   FillRect, Label            a filled box; text left-aligned and centred in its height
//   Button, InvisibleButton    true on the frame the press is released over them
//   TextField                  edits `text`; true when this frame changed it
//   OutlinedText               text with a one-pixel outline, at a point of the frame

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace Gui {

class Fonts;

struct PixelRect {
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    bool Contains(const glm::vec2& p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
};

namespace Immediate {

void SetFonts(const Fonts* fonts);
bool InFrame();
float TextWidth(const std::string& text, float pixelSize);

// fontPixels: the size of every widget's text inside.
bool BeginPanel(const char* id, float fontPixels);
void EndPanel();
bool BeginFloating(const std::string& id, const PixelRect& rect, float fontPixels);
void EndFloating();
bool BeginScroll(const std::string& id, const PixelRect& rect, float contentHeight, float scrollbarWidth,
                 glm::vec2& scroll);
void EndScroll();

void FillRect(const PixelRect& rect, const glm::vec4& rgba);
void Label(const PixelRect& rect, const std::string& text, const glm::vec4& rgba);
bool Button(const std::string& id, const std::string& text, const PixelRect& rect, const glm::vec4& textRgba);
bool InvisibleButton(const std::string& id, const PixelRect& rect);
bool TextField(const std::string& id, const PixelRect& rect, std::string& text);
void OutlinedText(const glm::vec2& at, const std::string& text, float pixelSize, const glm::vec4& rgba,
                  const glm::vec4& outlineRgba);

}  // namespace Immediate
}  // namespace Gui
