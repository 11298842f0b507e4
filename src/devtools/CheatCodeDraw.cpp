// The panel's drawing, in the window's GUI frame.
#include "devtools/CheatCode.h"
#include "devtools/FrameTimeDisplay.h"
#include "devtools/LogViewer.h"
#include "platform/gui/ImmediateGui.h"
#include "platform/scene/GameObject.h"

namespace ZEQModules {

namespace {
const glm::vec4 WHITE{1.0f, 1.0f, 1.0f, 1.0f};
const glm::vec4 CYAN{0.0f, 1.0f, 1.0f, 1.0f};
namespace G = Gui::Immediate;
}  // namespace

// Runs once per GUI frame and draws whatever the current state calls for. The frame time display
// and the log viewer come before the Hide check, so they can be on screen while the panel itself
// is closed.
void CheatCode::DrawGui() {
    if (!G::InFrame()) return;
    if (auto* display = gameObject()->GetComponentInChildren<FrameTimeDisplay>(); display) display->DrawGui();
    if (auto* viewer = gameObject()->GetComponentInChildren<LogViewer>(); viewer) viewer->DrawGui();
    if (m_ShowCheatCodeState == ShowCheatCodeState::Hide) return;
    const CheatCodeLayout layout = Layout();
    // Every path after this must reach EndPanel(), which is why the password branch calls it
    // before its early return.
    G::BeginPanel("##CheatCode", static_cast<float>(layout.Metrics().fontSize));
    if (m_ShowCheatCodeState == ShowCheatCodeState::ShowPasswordInput) {
        DrawPasswordScreen(layout);
        G::EndPanel();
        return;
    }
    DrawCommandList(layout);
    G::EndPanel();
    // The open lists float above the panel, each in its own window.
    std::size_t index = 0;
    // The commands are fetched again because an action run in DrawCommandList() may have added or
    // removed some. The index counts every shown command, not just the open drop-downs, so a
    // list's window id does not depend on which others are open.
    for (CheatCodeParam* command : ShownCommands()) {
        if (command->type == CheatCodeType::ButtonWithDropdown && command->dropdownParam.isShowOption)
            DrawOptionList(layout, *command, index);
        ++index;
    }
}

void CheatCode::DrawPasswordScreen(const CheatCodeLayout& layout) {
    const PasswordScreenLayout p = layout.PasswordScreen();
    // The field and "Send" first: the first widget under a press takes it, and on a short
    // screen the closing area reaches up over the field.
    std::string text = m_PasswordInputEditString;
    // The field edits a copy, and OnPasswordEdited() decides what becomes of the new text.
    if (G::TextField("CheatCodePassword", p.field, text)) OnPasswordEdited(text);
    // The edit may have changed the state. The rest of this screen is then skipped, so its button
    // and closing area cannot act on a screen that is no longer current.
    if (m_ShowCheatCodeState != ShowCheatCodeState::ShowPasswordInput) return;
    if (G::Button("CheatCodeSend", "Send", p.send, WHITE)) {
        SetCheatCodeState(ShowCheatCodeState::Hide);
        return;
    }
    if (G::InvisibleButton("CheatCodeCloseArea", p.closeArea)) SetCheatCodeState(ShowCheatCodeState::Hide);
}

// Draws the fixed controls first, then the rows inside a scroll view. Pressing "Close" returns
// before the scroll view is begun, so no EndScroll() is owed there.
void CheatCode::DrawCommandList(const CheatCodeLayout& layout) {
    const CheatCodeMetrics& m = layout.Metrics();
    const float W = static_cast<float>(m.width), H = static_cast<float>(m.height);
    G::FillRect({0.0f, 0.0f, W, H}, {0.0f, 0.0f, 0.0f, 0.5f});
    const std::vector<CheatCodeParam*> shown = ShownCommands();
    const CommandListLayout l = layout.CommandList(shown.size());
    if (G::Button("CheatCodeClose", "Close", l.close, WHITE)) {
        SetCheatCodeState(ShowCheatCodeState::Hide);
        return;
    }
    G::Label(l.searchLabel, "Search", WHITE);
    // The rows were fetched before this field is drawn, so text typed now can affect them from the
    // next frame at the earliest.
    G::TextField("CheatCodeSearch", l.search, m_InputSearchString);
    if (!G::BeginScroll("CheatCodeList", l.view, l.contentHeight, l.scrollbarWidth, m_ScrollviewVector2)) return;
    // Actions may add or remove commands: the records of this pass stay alive until it ends.
    std::vector<std::shared_ptr<CheatCodeParam>> keep;
    keep.reserve(shown.size());
    // Swaps each raw pointer for a shared one, so a record removed by an action stays valid for
    // the rest of the loop. Shared() may give null, which the loop checks.
    for (CheatCodeParam* c : shown) keep.push_back(Shared(*c));
    // The state is tested before each row, so once an action closes the panel no further rows are
    // drawn. The loop ends rather than returning, and EndScroll() still runs.
    for (std::size_t i = 0; i < keep.size() && m_ShowCheatCodeState == ShowCheatCodeState::ShowCheatCode; ++i)
        if (keep[i]) DrawRow(layout, *keep[i], i);
    G::EndScroll();
}

void CheatCode::DrawRow(const CheatCodeLayout& layout, CheatCodeParam& command, std::size_t index) {
    const RowLayout row = layout.Row(command, index);
    // The row number keeps ids apart when two commands have the same text. Row 3 might be "3/Set
    // Level", and its first input field "3/Set Level/0".
    const std::string id = std::to_string(index) + "/" + command.buttonText;
    switch (command.type) {
        case CheatCodeType::Button:
            if (G::Button(id, command.buttonText, row.button, WHITE)) Press(command);
            break;
        case CheatCodeType::ButtonWithInputText:
            for (std::size_t k = 0; k < row.inputs.size() && k < command.inputParams.size(); ++k) {
                InputParam& input = command.inputParams[k];
                if (!input.label.empty()) G::Label(row.inputs[k].label, input.label + ": ", WHITE);
                // Edits the value in the record itself, before the button is drawn, so an action
                // pressed in this pass reads the latest text.
                G::TextField(id + "/" + std::to_string(k), row.inputs[k].field, input.value);
            }
            if (G::Button(id, command.buttonText, row.button, WHITE)) Press(command);
            break;
        case CheatCodeType::ButtonWithDropdown: {
            DropdownParam& d = command.dropdownParam;
            // Kept for DrawOptionList(), which runs later in the same frame, after the scroll view
            // has ended. The position is in content pixels, so the scroll offset still has to be
            // taken off there.
            d.dropdownRect = row.button;
            G::Label(row.label, command.buttonText + ": ", WHITE);
            // While the list is open the button reads "Close" in place of the chosen option; the
            // same press handler opens and closes it.
            if (G::Button(id, d.isShowOption ? std::string("Close") : d.selected(), row.button, WHITE))
                ToggleDropdown(command);
            break;
        }
    }
}

void CheatCode::DrawOptionList(const CheatCodeLayout& layout, CheatCodeParam& command, std::size_t index) {
    DropdownParam& d = command.dropdownParam;
    const Gui::PixelRect rect = layout.OptionList(d, d.dropdownRect, m_ScrollviewVector2);
    const float rowHeight = layout.OptionRowHeight();
    const std::string id = "##CheatCodeOptions" + std::to_string(index);
    if (!G::BeginFloating(id, rect, static_cast<float>(layout.Metrics().fontSize))) return;
    // The full height of all options, while rect stops at ten rows. With 72-pixel rows, 12 options
    // make 864 pixels of content in a 720-pixel window, and the rest is reached by scrolling.
    const float content = rowHeight * static_cast<float>(d.options.size());
    if (G::BeginScroll(id + "/view", {0.0f, 0.0f, rect.w, rect.h}, content, 0.05f * static_cast<float>(layout.Metrics().width),
                       d.scrollViewVector)) {
        G::FillRect({0.0f, 0.0f, rect.w, content}, {0.2f, 0.2f, 0.2f, 1.0f});
        for (std::size_t j = 0; j < d.options.size(); ++j) {
            const Gui::PixelRect option{0.0f, rowHeight * static_cast<float>(j), rect.w, rowHeight};
            const bool selected = static_cast<int>(j) == d.value;
            if (G::Button(id + "/" + std::to_string(j), d.options[j], option, selected ? CYAN : WHITE)) {
                PickOption(command, static_cast<int>(j));
                // Picking may change the command, so the loop does not go on over its options. A
                // break rather than a return lets EndScroll() and EndFloating() still close what
                // was begun.
                break;
            }
        }
        G::EndScroll();
    }
    G::EndFloating();
}

}  // namespace ZEQModules
