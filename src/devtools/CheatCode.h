#pragma once
// The developer panel: a hidden list of commands drawn over the game. It opens after a run of
// taps in the screen corners (and, outside the editor, a password), then shows a searchable,
// scrollable list. Other parts register their commands in it; it brings a few of its own.
//
// Gesture    releases in the bottom-left, top-left and top-right regions of 0.2 W x 0.2 H (y from
//            the bottom) count; any other release, or one a screen widget took, starts again.
//            The third counted release opens the list once the password was entered (or in the
//            editor); the eighth starts again and opens the list, or asks for the password.
// States     Hide, ShowPasswordInput, ShowCheatCode. Every Hide raises onCheatCodeClose; leaving
//            Hide raises onCheatCodeOpen. While the panel is up neither the screens nor the
//            board take presses; closing puts both back as they were.
// Password   the setting, trimmed and lower-cased, against the field, trimmed and lower-cased,
//            on every keystroke; never logged. It holds for the run.
// Commands   AddCheatCode drops commands of the same text, then appends; a command registered
//            with an owner goes when the owner is destroyed. Search: lower-cased substring.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devtools/CheatCodeLayout.h"
#include "devtools/CheatCodeParam.h"
#include "framework/DeveloperModules.h"
#include "platform/scene/Component.h"

namespace UI {
class EventSystem;
}

namespace ZEQModules {

// Subscribers of one of the panel's notifications; one whose owner is destroyed is dropped.
class CheatCodeNotification {
public:
    void Add(std::function<void()> callback, Engine::Object* owner = nullptr);
    void Raise();
    std::size_t Count() const;

private:
    struct Entry {
        std::function<void()> callback;
        Engine::Ref<Engine::Object> owner;
        bool owned = false;
    };
    std::vector<Entry> m_Entries;
};

struct CheatCodeSettings {
    static constexpr const char* DEFAULT_PASSWORD = "mox907318";
    std::string password = DEFAULT_PASSWORD;  // compared trimmed and lower-cased
};

class CheatCode : public Engine::Component, public ICheatCode {
public:
    using Action = std::function<void(CheatCodeParam&)>;

    CheatCodeNotification onCheatCodeOpen;
    CheatCodeNotification onCheatCodeClose;
    CheatCodeNotification onCheatCodeStateChange;
    bool haveOpenedCheatCode = false;

    // False (the setting unchanged) for a password that is empty once trimmed.
    bool SetPassword(const std::string& password);

    // ---- registration ----
    CheatCodeParam* AddCheatCode(CheatCodeType type, const std::string& buttonText, Engine::Object* owner = nullptr);
    CheatCodeParam* AddCheatCodeButton(const std::string& buttonText, Action onClick, Engine::Object* owner = nullptr);
    CheatCodeParam* AddCheatCodeButtonWithInput(const std::string& buttonText, Action onClick,
                                                std::vector<InputParam> inputParams, Engine::Object* owner = nullptr);
    // Null (logged, nothing registered) without options or with a default outside them.
    CheatCodeParam* AddCheatCodeButtonWithDropdown(const std::string& buttonText, Action onClick,
                                                   std::vector<std::string> options, int defaultValue,
                                                   Engine::Object* owner = nullptr);
    CheatCodeParam* GetCheatCodeParam(const std::string& buttonText);
    void RemoveCheatCodeButtonByName(const std::string& buttonText);
    void RemoveCheatCodesOf(const Engine::Object* owner);

    // Every command in registration order, and those the search shows.
    std::vector<CheatCodeParam*> Commands();
    std::vector<CheatCodeParam*> ShownCommands();
    const std::string& SearchText() const { return m_InputSearchString; }
    void SetSearchText(std::string text) { m_InputSearchString = std::move(text); }

    // ---- presses (the window's widgets and the driver both come here) ----
    void Press(CheatCodeParam& command);  // runs the action with the command's record
    // Holds a command's record alive (for callers reading it after its action ran).
    std::shared_ptr<CheatCodeParam> Keep(const CheatCodeParam& command) const { return Shared(command); }
    void ToggleDropdown(CheatCodeParam& command);
    // Option j of a drop-down: closes its list, selects j, runs the action. False when out of range.
    bool PickOption(CheatCodeParam& command, int option);

    // ---- state ----
    ShowCheatCodeState showCheatCodeState() const { return m_ShowCheatCodeState; }
    void SetCheatCodeState(ShowCheatCodeState state);
    bool HaveInputPassword() const { return m_HaveInputPassword; }
    int TestIndex() const { return m_TestIndex; }

    // A release of the primary touch at a pixel measured from the bottom-left corner; `taken`
    // when a screen widget or the ad took its press. True when it counted as a corner tap.
    bool OnPointerRelease(const glm::vec2& pixelFromBottomLeft, bool taken);
    // The password field's text after a keystroke.
    void OnPasswordEdited(const std::string& text);
    const std::string& PasswordText() const { return m_PasswordInputEditString; }
    // A press on the panel at a frame pixel (origin top-left) without the GUI, as the window's
    // widgets would take it: the password screen's field, "Send" and closing area, the list's
    // "Close". True when the panel is up (it takes every press then).
    bool PressAt(const glm::vec2& pixel);

    // The layout for the screen as it is now, measuring text as the GUI does.
    CheatCodeLayout Layout() const;

    // Draws the panel with the immediate-mode GUI; the window calls it inside its GUI frame.
    void DrawGui();

    // ---- built-in commands ----
    void ShowReporter();
    void ToggleFps(CheatCodeParam& command);
    void ToggleDebugLog(CheatCodeParam& command);
    static bool TimeScale(CheatCodeParam& command);  // false (logged) for a refused input
    // The largest time scale a developer may set (the panel and the headless driver alike):
    // beyond it a frame skips whole animations.
    static constexpr double MAX_TIME_SCALE = 100.0;

protected:
    void Awake() override;

private:
    void Prune();
    void ToggleEventSystem(bool toggle);
    void DrawPasswordScreen(const CheatCodeLayout& layout);
    void DrawCommandList(const CheatCodeLayout& layout);
    void DrawRow(const CheatCodeLayout& layout, CheatCodeParam& command, std::size_t index);
    void DrawOptionList(const CheatCodeLayout& layout, CheatCodeParam& command, std::size_t index);
    std::shared_ptr<CheatCodeParam> Shared(const CheatCodeParam& command) const;

    ShowCheatCodeState m_ShowCheatCodeState = ShowCheatCodeState::Hide;
    std::vector<std::shared_ptr<CheatCodeParam>> m_CheatCodeParamList;
    int m_TestIndex = 0;
    bool m_HaveInputPassword = false;
    glm::vec2 m_ScrollviewVector2{0.0f};
    std::string m_PasswordInputEditString;
    std::string m_InputSearchString;
    std::string m_Password = CheatCodeSettings::DEFAULT_PASSWORD;

    // What the panel switched off when it opened, to put back when it closes.
    struct InputState {
        Engine::Ref<UI::EventSystem> eventSystem;
        bool eventSystemEnabled = false;
        bool touchEnabled = true;
    };
    std::optional<InputState> m_InputBeforeOpen;
};

// Trimmed (ASCII white space) and lower-cased (ASCII).
std::string NormalisePassword(const std::string& text);

}  // namespace ZEQModules
