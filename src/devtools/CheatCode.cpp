/*
 * Keeps a list of named developer commands and runs the panel that shows them, from the corner
 * gesture or password that opens it to the press that closes it. Releases in the screen corners
 * are counted until they lead to the password screen or straight to the commands. Each change of
 * screen goes through SetCheatCodeState, which tells the subscribers and switches the game's input
 * off on opening and back on at closing. Commands and subscribers can have an owner and are
 * dropped once it is gone; a command's label is also its key in the list.
 */
#include "devtools/CheatCode.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "devtools/FrameTimeDisplay.h"
#include "devtools/LogViewer.h"
#include "framework/LogFilter.h"
#include "platform/gui/ImmediateGui.h"
#include "platform/input/TapTarget.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Log.h"
#include "platform/scene/RunSettings.h"
#include "platform/scene/Time.h"
#include "platform/scene/World.h"
#include "platform/ui/EventSystem.h"
#include "platform/text/NumberText.h"

namespace ZEQModules {

namespace {

// Works byte by byte. The cast to unsigned char is needed because std::tolower is undefined for
// negative values, which a plain char can hold for bytes above 127.
std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool Space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string Trim(const std::string& text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && Space(text[begin])) ++begin;
    while (end > begin && Space(text[end - 1])) --end;
    // For text of spaces only, begin has run up to end, so this is an empty string; begin is at
    // most size(), so substr does not throw.
    return text.substr(begin, end - begin);
}


}  // namespace

const char* ShowCheatCodeStateName(ShowCheatCodeState state) {
    switch (state) {
        case ShowCheatCodeState::Hide: return "Hide";
        case ShowCheatCodeState::ShowPasswordInput: return "ShowPasswordInput";
        case ShowCheatCodeState::ShowCheatCode: return "ShowCheatCode";
    }
    // Reached only when the value is none of the named states, for example after a cast from an
    // integer.
    return "Hide";
}

// Used both when the password is set and when typed text is compared with it, so case and outer
// spaces do not matter: " AbC " and "abc" are the same password.
std::string NormalisePassword(const std::string& text) { return Lower(Trim(text)); }

// ---- notifications ---------------------------------------------------------------------------

void CheatCodeNotification::Add(std::function<void()> callback, Engine::Object* owner) {
    if (!callback) return;
    // The flag records whether an owner was given at all. Without it, an entry that never had an
    // owner would look the same as one whose owner is gone, and would be dropped.
    m_Entries.push_back({std::move(callback), Engine::Ref<Engine::Object>(owner), owner != nullptr});
}

void CheatCodeNotification::Raise() {
    std::erase_if(m_Entries, [](const Entry& e) { return e.owned && !e.owner; });
    // A subscriber may subscribe or close the panel while it is told: tell the ones there now.
    const std::vector<Entry> now = m_Entries;
    // Entries added during the calls wait for the next Raise, since they are not in the copy. The
    // owner is tested again here because an earlier callback may have destroyed it.
    for (const Entry& e : now)
        if (!e.owned || e.owner) e.callback();
}

// Counts without erasing, so entries of vanished owners that still wait for the next Raise are
// left out.
std::size_t CheatCodeNotification::Count() const {
    return static_cast<std::size_t>(
        std::count_if(m_Entries.begin(), m_Entries.end(), [](const Entry& e) { return !e.owned || e.owner; }));
}

// ---- settings and registration ---------------------------------------------------------------

bool CheatCode::SetPassword(const std::string& password) {
    const std::string normalised = NormalisePassword(password);
    // Tested after trimming, so a password of spaces only is refused too. An empty one would match
    // an empty input field.
    if (normalised.empty()) {
        Engine::Log::Error("CheatCode: an empty password is refused; the panel keeps its password");
        return false;
    }
    m_Password = normalised;
    return true;
}

CheatCodeParam* CheatCode::AddCheatCode(CheatCodeType type, const std::string& buttonText, Engine::Object* owner) {
    // Labels stay unique on adding: a command with the same label is replaced, and the new one
    // goes to the end of the list. A pointer to the old one held elsewhere must not be used after
    // this.
    RemoveCheatCodeButtonByName(buttonText);
    auto param = std::make_shared<CheatCodeParam>();
    param->type = type;
    param->buttonText = buttonText;
    param->owner = Engine::Ref<Engine::Object>(owner);
    param->owned = owner != nullptr;
    m_CheatCodeParamList.push_back(param);
    // The list owns the record; the caller gets a plain pointer to fill in, good only while the
    // command stays in the list.
    return param.get();
}

CheatCodeParam* CheatCode::AddCheatCodeButton(const std::string& buttonText, Action onClick, Engine::Object* owner) {
    CheatCodeParam* param = AddCheatCode(CheatCodeType::Button, buttonText, owner);
    param->action = std::move(onClick);
    return param;
}

CheatCodeParam* CheatCode::AddCheatCodeButtonWithInput(const std::string& buttonText, Action onClick,
                                                       std::vector<InputParam> inputParams, Engine::Object* owner) {
    CheatCodeParam* param = AddCheatCode(CheatCodeType::ButtonWithInputText, buttonText, owner);
    param->action = std::move(onClick);
    param->inputParams = std::move(inputParams);
    return param;
}

CheatCodeParam* CheatCode::AddCheatCodeButtonWithDropdown(const std::string& buttonText, Action onClick,
                                                          std::vector<std::string> options, int defaultValue,
                                                          Engine::Object* owner) {
    // Both checks come before AddCheatCode, which would first remove a command of the same label.
    // A refused drop-down therefore leaves the existing command in place, and the caller gets
    // null.
    if (options.empty()) {
        Engine::Log::Error("CheatCode: the drop-down \"" + buttonText + "\" has no options; it is not added");
        return nullptr;
    }
    // The default is an index from zero: with 3 options, 0 to 2 pass and 3 is refused.
    if (defaultValue < 0 || defaultValue >= static_cast<int>(options.size())) {
        Engine::Log::Error("CheatCode: the drop-down \"" + buttonText + "\" selects option " +
                           std::to_string(defaultValue) + " of " + std::to_string(options.size()) +
                           "; it is not added");
        return nullptr;
    }
    CheatCodeParam* param = AddCheatCode(CheatCodeType::ButtonWithDropdown, buttonText, owner);
    param->action = std::move(onClick);
    param->dropdownParam.options = std::move(options);
    param->dropdownParam.value = defaultValue;
    return param;
}

void CheatCode::Prune() {
    std::erase_if(m_CheatCodeParamList, [](const std::shared_ptr<CheatCodeParam>& p) { return p->OwnerGone(); });
}

// Compares with the present label, case included. A command whose action changes its label, as
// ToggleFps does, is found only under the new one.
CheatCodeParam* CheatCode::GetCheatCodeParam(const std::string& buttonText) {
    Prune();
    for (auto& p : m_CheatCodeParamList)
        if (p->buttonText == buttonText) return p.get();
    return nullptr;
}

void CheatCode::RemoveCheatCodeButtonByName(const std::string& buttonText) {
    std::erase_if(m_CheatCodeParamList,
                  [&](const std::shared_ptr<CheatCodeParam>& p) { return p->buttonText == buttonText; });
}

void CheatCode::RemoveCheatCodesOf(const Engine::Object* owner) {
    if (!owner) return;
    std::erase_if(m_CheatCodeParamList, [&](const std::shared_ptr<CheatCodeParam>& p) {
        return p->OwnerGone() || (p->owned && p->owner.Get() == owner);
    });
}

// The pointers are for use at once: removing a command, or a later prune, can end the record
// behind one.
std::vector<CheatCodeParam*> CheatCode::Commands() {
    Prune();
    std::vector<CheatCodeParam*> out;
    for (auto& p : m_CheatCodeParamList) out.push_back(p.get());
    return out;
}

std::vector<CheatCodeParam*> CheatCode::ShownCommands() {
    Prune();
    // The search ignores case and matches anywhere in the label, so "fps" finds "Show FPS". Spaces
    // in the search text count, as it is not trimmed.
    const std::string search = Lower(m_InputSearchString);
    std::vector<CheatCodeParam*> out;
    for (auto& p : m_CheatCodeParamList)
        if (search.empty() || Lower(p->buttonText).find(search) != std::string::npos) out.push_back(p.get());
    return out;
}

// Finds the list's own shared pointer by address, not by label. Null means the command is not in
// the list, and Press then does nothing.
std::shared_ptr<CheatCodeParam> CheatCode::Shared(const CheatCodeParam& command) const {
    for (const auto& p : m_CheatCodeParamList)
        if (p.get() == &command) return p;
    return nullptr;
}

// ---- presses ---------------------------------------------------------------------------------

void CheatCode::Press(CheatCodeParam& command) {
    // The record stays alive while its action runs, even if the action removes the command.
    std::shared_ptr<CheatCodeParam> keep = Shared(command);
    if (!keep || keep->OwnerGone()) return;
    if (keep->action) keep->action(*keep);
}

void CheatCode::ToggleDropdown(CheatCodeParam& command) {
    if (command.type != CheatCodeType::ButtonWithDropdown) return;
    command.dropdownParam.isShowOption = !command.dropdownParam.isShowOption;
}

bool CheatCode::PickOption(CheatCodeParam& command, int option) {
    DropdownParam& d = command.dropdownParam;
    if (command.type != CheatCodeType::ButtonWithDropdown || option < 0 || option >= static_cast<int>(d.options.size()))
        return false;
    d.isShowOption = false;
    // The new value is stored before Press, so the action reads the option just picked. Picking
    // the option already selected runs the action again.
    d.value = option;
    Press(command);
    return true;
}

// ---- state -----------------------------------------------------------------------------------

void CheatCode::ToggleEventSystem(bool toggle) {
    if (!toggle) {
        InputState saved;
        const auto systems = Engine::FindObjectsOfType<UI::EventSystem>();
        if (!systems.empty()) {
            saved.eventSystem = systems.front();
            // The earlier setting is kept rather than assumed to be on, so an event system that
            // was already disabled stays disabled after the panel closes. The same holds for touch
            // input below.
            saved.eventSystemEnabled = systems.front()->Enabled();
            systems.front()->SetEnabled(false);
        }
        saved.touchEnabled = Input::TapTarget::InputEnabled();
        Input::TapTarget::SetInputEnabled(false);
        m_InputBeforeOpen = saved;
        return;
    }
    if (!m_InputBeforeOpen) return;  // nothing was switched off by the panel
    // The event system may have been destroyed while the panel was open; then only touch input is
    // restored.
    if (UI::EventSystem* system = m_InputBeforeOpen->eventSystem.Get())
        system->SetEnabled(m_InputBeforeOpen->eventSystemEnabled);
    Input::TapTarget::SetInputEnabled(m_InputBeforeOpen->touchEnabled);
    // Clearing the saved state makes a second close harmless: it finds nothing to restore and
    // leaves the input settings alone.
    m_InputBeforeOpen.reset();
}

void CheatCode::SetCheatCodeState(ShowCheatCodeState state) {
    const ShowCheatCodeState old = m_ShowCheatCodeState;
    // Stored before the subscribers are told, so one that reads the state sees the new one.
    m_ShowCheatCodeState = state;
    onCheatCodeStateChange.Raise();
    // Input is restored before the close subscribers run, so they find it as it was before
    // opening.
    if (state == ShowCheatCodeState::Hide) {
        ToggleEventSystem(true);
        onCheatCodeClose.Raise();
    }
    // Only the step out of Hide saves the input state. Going from the password screen to the
    // commands must not, or the switched-off input would be saved as the state to restore.
    if (old == ShowCheatCodeState::Hide && state != ShowCheatCodeState::Hide) {
        haveOpenedCheatCode = true;
        ToggleEventSystem(false);
        onCheatCodeOpen.Raise();
    }
}

bool CheatCode::OnPointerRelease(const glm::vec2& p, bool taken) {
    const float W = static_cast<float>(Engine::Screen::Width());
    const float H = static_cast<float>(Engine::Screen::Height());
    // Corners are a fifth of the screen each way, with y growing upwards: at 1000 by 2000, bottom
    // left is x below 200 and y below 400. The bottom right corner does not count.
    const bool bottomLeft = p.x < 0.2f * W && p.y < 0.2f * H;
    const bool topLeft = p.x < 0.2f * W && p.y > 0.8f * H;
    const bool topRight = p.x > 0.8f * W && p.y > 0.8f * H;
    // A press that replay or skip took is the game's, not part of the gesture.
    if (taken || !(bottomLeft || topLeft || topRight)) {
        // A release elsewhere starts the count afresh, so the corner releases must follow one
        // another without a break. Their order is free, and the same corner may be used
        // repeatedly.
        m_TestIndex = 0;
        return false;
    }
    const int k = m_TestIndex;
    ++m_TestIndex;
    const bool allowed = m_HaveInputPassword || Engine::Application::IsEditor();
    // k is the count before this release, so 2 means the third in a row. Without the password
    // entered or the editor, the third passes and counting goes on to the eighth, which opens the
    // password screen.
    if (k == 2 && allowed) {
        m_TestIndex = 0;
        SetCheatCodeState(ShowCheatCodeState::ShowCheatCode);
    } else if (k == 7) {
        m_TestIndex = 0;
        SetCheatCodeState(allowed ? ShowCheatCodeState::ShowCheatCode : ShowCheatCodeState::ShowPasswordInput);
    }
    return true;
}

void CheatCode::OnPasswordEdited(const std::string& text) {
    m_PasswordInputEditString = text;
    // The text is compared on each edit, so the commands appear as soon as it matches, with no
    // need to press "Send". Edits while another screen is up are stored but never unlock.
    if (m_ShowCheatCodeState != ShowCheatCodeState::ShowPasswordInput) return;
    if (NormalisePassword(text) != m_Password) return;
    m_HaveInputPassword = true;
    m_PasswordInputEditString.clear();  // the password is not kept on screen or in memory
    SetCheatCodeState(ShowCheatCodeState::ShowCheatCode);
}

CheatCodeLayout CheatCode::Layout() const {
    return CheatCodeLayout(CheatCodeMetrics::For(Engine::Screen::Width(), Engine::Screen::Height()),
                           [](const std::string& text, float px) { return Gui::Immediate::TextWidth(text, px); });
}

// The result says whether the panel took the press. While it is open it takes them all, even where
// nothing is hit, so they do not fall through to what lies below.
bool CheatCode::PressAt(const glm::vec2& pixel) {
    const CheatCodeLayout layout = Layout();
    switch (m_ShowCheatCodeState) {
        case ShowCheatCodeState::Hide: return false;
        case ShowCheatCodeState::ShowPasswordInput: {
            const PasswordScreenLayout p = layout.PasswordScreen();
            // The field and "Send" take their presses before the closing area under them.
            if (p.field.Contains(pixel)) return true;
            if (p.send.Contains(pixel) || p.closeArea.Contains(pixel)) SetCheatCodeState(ShowCheatCodeState::Hide);
            return true;
        }
        case ShowCheatCodeState::ShowCheatCode:
            // The layout gets the number of commands left after the search, not of all commands,
            // so the close area is tested against the filtered list.
            if (layout.CommandList(ShownCommands().size()).close.Contains(pixel))
                SetCheatCodeState(ShowCheatCodeState::Hide);
            return true;
    }
    return false;
}

// ---- built-ins -------------------------------------------------------------------------------

void CheatCode::Awake() {
    AddCheatCodeButton("Show Reporter", [this](CheatCodeParam&) { ShowReporter(); });
    AddCheatCodeButton("Show FPS", [this](CheatCodeParam& c) { ToggleFps(c); });
    AddCheatCodeButton("Toggle Debug Log", [this](CheatCodeParam& c) { ToggleDebugLog(c); });
    AddCheatCodeButtonWithInput("Time Scale", [](CheatCodeParam& c) { TimeScale(c); }, {InputParam{"", "2"}});
}

void CheatCode::ShowReporter() {
    if (auto* viewer = gameObject()->GetComponentInChildren<LogViewer>(true)) {
        viewer->gameObject()->SetActive(true);
    } else {
        Engine::Log::Warning("CheatCode: there is no log viewer below the panel");
    }
    // The panel closes whether or not a viewer was found, and closing gives the input back.
    SetCheatCodeState(ShowCheatCodeState::Hide);
}

void CheatCode::ToggleFps(CheatCodeParam& command) {
    auto* display = gameObject()->GetComponentInChildren<FrameTimeDisplay>(true);
    if (!display) {
        Engine::Log::Warning("CheatCode: there is no frame-time display below the panel");
        return;
    }
    const bool show = !display->gameObject()->ActiveSelf();
    display->gameObject()->SetActive(show);
    // The label names what the next press will do, and it is also the key by which the command is
    // looked up or removed.
    command.buttonText = show ? "Hide FPS" : "Show FPS";
}

void CheatCode::ToggleDebugLog(CheatCodeParam& command) {
    // Switches between two filters only; one that is neither goes to Warning first. The label and
    // the stored value are taken from the filter read back afterwards.
    if (Engine::Log::Filter() == Engine::LogSeverity::Warning) {
        Engine::Log::SetFilter(Engine::LogSeverity::Message);
    } else {
        Engine::Log::SetFilter(Engine::LogSeverity::Warning);
    }
    const bool enabled = Engine::Log::Filter() == Engine::LogSeverity::Message;
    command.buttonText = std::string("Debug Log: ") + (enabled ? "enabled" : "disabled");
    auto& store = Platform::Preferences::Store();
    store.SetInt(ZEQ::LogFilter::LOG_ENABLED_KEY, enabled ? 1 : 0);
    // Written through at once: the next start reads it even if the app is killed.
    if (!store.Flush()) Engine::Log::Error("CheatCode: the debug-log switch could not be stored");
}

bool CheatCode::TimeScale(CheatCodeParam& command) {
    const std::string text = command.inputParams.empty() ? std::string() : Trim(command.inputParams[0].value);
    const double value = Platform::Text::ParseDouble(text).value_or(std::nan(""));
    // Text that is not a number becomes NaN, which fails both comparisons, so this negated form
    // refuses it; testing for below 0 or above the maximum would let it through. Zero is accepted.
    if (!(value >= 0.0 && value <= MAX_TIME_SCALE)) {
        Engine::Log::Warning("CheatCode: Time Scale takes a number from 0 to " + std::to_string(static_cast<int>(MAX_TIME_SCALE)) +
                             "; \"" + text + "\" is refused and the time scale stays " +
                             std::to_string(Engine::Time::TimeScale()));
        return false;
    }
    Engine::Time::SetTimeScale(static_cast<float>(value));
    Engine::Log::Message("CheatCode: time scale " + text);
    return true;
}

}  // namespace ZEQModules
