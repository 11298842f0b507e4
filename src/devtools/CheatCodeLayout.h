#pragma once
// Where the cheat panel puts everything, in frame pixels with the origin at the top left, for a
// screen W x H. Text widths come from `measure` (the GUI's in the window; any stand-in in tests),
// so the numbers can be checked without drawing.
//
//   FontSize = W / 27 (whole)   B = 2 FontSize, the row unit; rows lie 1.2 B apart
//   password screen  the closing area (0, H/4, W, 3H/4), the field ((W - W/2)/2, 50, W/2, 300) and
//                    "Send" centred, its top B/2 below the field
//   command list     "Close" at (20, 20), the search field (W-320, 20, 300, B) with its label at
//                    (W-470, 20, 150, B), the view (0, H/10, W, 9H/10)
//   rows             a button centred; inputs left of G (W/2, or 2W/3 from two inputs) with the
//                    action button at G + 10; a drop-down at W/2, its width the widest option
//                    clamped to [3B, 0.45 W], its label right-aligned at W/2, its open list
//                    0.9 B per option and at most ten options tall

#include <functional>
#include <string>
#include <vector>

#include "devtools/CheatCodeParam.h"
#include "platform/gui/ImmediateGui.h"

namespace ZEQModules {

using TextMeasure = std::function<float(const std::string& text, float pixelSize)>;

struct CheatCodeMetrics {
    int width = 0, height = 0;
    int fontSize = 0;
    float buttonWidth = 0.0f, buttonHeight = 0.0f;  // ButtonSize; its height is B

    static CheatCodeMetrics For(int width, int height);
};

struct PasswordScreenLayout {
    Gui::PixelRect closeArea, field, send;
};

struct InputPlacement {
    Gui::PixelRect label;  // zero width when the input has no label
    Gui::PixelRect field;
};

struct RowLayout {
    Gui::PixelRect button;  // the action button, or the drop-down button
    Gui::PixelRect label;   // a drop-down's "text: ", right-aligned at W/2
    std::vector<InputPlacement> inputs;
};

struct CommandListLayout {
    Gui::PixelRect close, search, searchLabel, view;
    float scrollbarWidth = 0.0f;
    float contentHeight = 0.0f;
};

class CheatCodeLayout {
public:
    CheatCodeLayout(const CheatCodeMetrics& metrics, TextMeasure measure);

    const CheatCodeMetrics& Metrics() const { return m_Metrics; }
    float Measure(const std::string& text) const;

    // A button of automatic width: the text's width plus 50; with x 0 as well it is centred.
    Gui::PixelRect AutoButton(float x, float y, float height, const std::string& text) const;

    PasswordScreenLayout PasswordScreen() const;
    CommandListLayout CommandList(std::size_t shownCommands) const;
    // Row `index` of the list, in the view's content pixels.
    RowLayout Row(const CheatCodeParam& command, std::size_t index) const;
    // The open option list of a drop-down drawn at `dropdownRect` (content pixels), in frame
    // pixels once the list's scroll position is taken off.
    Gui::PixelRect OptionList(const DropdownParam& dropdown, const Gui::PixelRect& dropdownRect,
                              const glm::vec2& listScroll) const;
    float OptionRowHeight() const { return 0.9f * m_Metrics.buttonHeight; }

    static constexpr int MAX_OPTION_ROWS = 10;

private:
    CheatCodeMetrics m_Metrics;
    TextMeasure m_Measure;
};

}  // namespace ZEQModules
