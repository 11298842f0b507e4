/*
 * Works out the panel's rectangles from the screen size, the text widths and the command records;
 * it draws nothing and changes none of its inputs. CheatCodeMetrics::For() derives the font size
 * and row unit that the other methods scale by. Row() answers in the scroll view's content pixels,
 * and OptionList() turns such a position back into frame pixels, so it relies on the view's top
 * edge set in CommandList().
 */
#include "devtools/CheatCodeLayout.h"

#include <algorithm>
#include <cmath>

namespace ZEQModules {

// The integer division drops the fraction: width 1080 gives font size 40 and a row unit of 80,
// width 1920 gives 71 and 142. Below 27 pixels the font size is 0.
CheatCodeMetrics CheatCodeMetrics::For(int width, int height) {
    CheatCodeMetrics m;
    m.width = width;
    m.height = height;
    m.fontSize = width / 27;
    m.buttonWidth = static_cast<float>(m.fontSize) * 10.0f;
    m.buttonHeight = static_cast<float>(m.fontSize) * 2.0f;
    return m;
}

CheatCodeLayout::CheatCodeLayout(const CheatCodeMetrics& metrics, TextMeasure measure)
    : m_Metrics(metrics), m_Measure(std::move(measure)) {}

// Calling an empty std::function would throw, so without a measure every text counts as 0 wide and
// an automatic button shrinks to its 50 pixels of padding.
float CheatCodeLayout::Measure(const std::string& text) const {
    return m_Measure ? m_Measure(text, static_cast<float>(m_Metrics.fontSize)) : 0.0f;
}

Gui::PixelRect CheatCodeLayout::AutoButton(float x, float y, float height, const std::string& text) const {
    Gui::PixelRect r{x, y, Measure(text) + 50.0f, height};
    // Whole pixels: the centre is W / 2 rounded down.
    if (x == 0.0f) r.x = static_cast<float>(m_Metrics.width / 2) - r.w / 2.0f;  // NOLINT(bugprone-integer-division)
    return r;
}

PasswordScreenLayout CheatCodeLayout::PasswordScreen() const {
    const float W = static_cast<float>(m_Metrics.width), H = static_cast<float>(m_Metrics.height);
    const float B = m_Metrics.buttonHeight;
    PasswordScreenLayout p;
    // The field ends at y 350, so on screens lower than 1400 pixels this area overlaps it, and the
    // drawing order decides which of them takes a press.
    p.closeArea = {0.0f, 0.25f * H, W, 0.75f * H};
    p.field = {(W - 0.5f * W) / 2.0f, 50.0f, 0.5f * W, 300.0f};
    p.send = AutoButton(0.0f, p.field.y + p.field.h + 0.5f * B, B, "Send");
    return p;
}

CommandListLayout CheatCodeLayout::CommandList(std::size_t shownCommands) const {
    const float W = static_cast<float>(m_Metrics.width), H = static_cast<float>(m_Metrics.height);
    const float B = m_Metrics.buttonHeight;
    CommandListLayout l;
    l.close = AutoButton(20.0f, 20.0f, B, "Close");
    l.search = {W - 320.0f, 20.0f, 300.0f, B};
    l.searchLabel = {W - 470.0f, 20.0f, 150.0f, B};
    l.view = {0.0f, 0.1f * H, W, 0.9f * H};
    l.scrollbarWidth = 0.05f * W;
    // Seven spare rows let the last commands scroll well up the view, and the content is never
    // shorter than the view. At 1080 x 1920 rows lie 96 apart: 9 commands need 1536 and get the
    // view's 1728, while 20 commands get 2592.
    l.contentHeight = std::max(0.9f * H, 1.2f * B * static_cast<float>(shownCommands + 7));
    return l;
}

RowLayout CheatCodeLayout::Row(const CheatCodeParam& command, std::size_t index) const {
    const float W = static_cast<float>(m_Metrics.width);
    const float B = m_Metrics.buttonHeight;
    const float top = 1.2f * B * static_cast<float>(index);
    RowLayout row;
    switch (command.type) {
        case CheatCodeType::Button:
            row.button = AutoButton(0.0f, top, B, command.buttonText);
            break;
        case CheatCodeType::ButtonWithInputText: {
            const std::size_t n = command.inputParams.size();
            const float G = n < 2 ? 0.5f * W : 2.0f / 3.0f * W;
            row.button = AutoButton(G + 10.0f, top, B, command.buttonText);
            // The button is already placed; leaving here avoids dividing by zero inputs below.
            if (n == 0) break;
            std::vector<float> labelWidths;
            float sum = 0.0f;
            for (const InputParam& input : command.inputParams) {
                labelWidths.push_back(std::floor(Measure(input.label + ": ")));
                sum += labelWidths.back();
            }
            // The fields share what the labels leave of G, up to a quarter of the screen each. At
            // width 1080, two inputs with labels 100 and 60 wide have G = 720, so each could have
            // 280 and is held to 270.
            const float fieldWidth =
                // NOLINTNEXTLINE(bugprone-integer-division): a field is at most W / 4 whole pixels
                std::min(static_cast<float>(m_Metrics.width / 4), (G - sum) / static_cast<float>(n));
            row.inputs.resize(n);
            float right = G;
            // Placed from right to left, so the last input ends at G and any slack stays on the
            // left. In the example above the second field starts at 450 with its label at 390, and
            // the first field at 120 with its label at 20.
            for (std::size_t k = n; k-- > 0;) {
                InputPlacement& p = row.inputs[k];
                p.field = {right - fieldWidth, top, fieldWidth, B};
                if (!command.inputParams[k].label.empty())
                    p.label = {right - fieldWidth - labelWidths[k], top, labelWidths[k], B};
                else
                    p.label = {right - fieldWidth, top, 0.0f, B};
                right -= fieldWidth + labelWidths[k];
            }
            break;
        }
        case CheatCodeType::ButtonWithDropdown: {
            float widest = 0.0f;
            for (const std::string& option : command.dropdownParam.options) widest = std::max(widest, Measure(option));
            // std::clamp needs its lower bound not to exceed the upper one. That holds at any
            // width, as 3 B is at most 6/27 of W; at 1080 the bounds are 240 and 486.
            const float width = std::clamp(widest, 3.0f * B, 0.45f * W);
            row.button = {0.5f * W, top, width, B};
            const float labelWidth = Measure(command.buttonText + ": ");
            row.label = {0.5f * W - labelWidth, top, labelWidth, B};
            break;
        }
    }
    return row;
}

Gui::PixelRect CheatCodeLayout::OptionList(const DropdownParam& dropdown, const Gui::PixelRect& dropdownRect,
                                           const glm::vec2& listScroll) const {
    const float H = static_cast<float>(m_Metrics.height);
    const float rows = static_cast<float>(std::min<std::size_t>(MAX_OPTION_ROWS, dropdown.options.size()));
    // 0.1 H is the top of the scroll view in CommandList(), so the two must change together. At
    // 1080 x 1920 a drop-down at content y 288, 80 high, with the list scrolled by 100, opens its
    // options at 192 + 288 + 80 - 100 = 460.
    return {dropdownRect.x - listScroll.x, 0.1f * H + dropdownRect.y + dropdownRect.h - listScroll.y, dropdownRect.w,
            rows * OptionRowHeight()};
}

}  // namespace ZEQModules
