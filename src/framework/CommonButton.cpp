/*
 * Ties a button's clicks to one named event: SetEvent stores the name and leaves a single handler
 * that raises it through EventController.
 */
#include "framework/CommonButton.h"

#include "framework/EventController.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Log.h"

namespace ZEQ {

UI::Button* CommonButton::Button() {
    if (!m_Button && gameObject()) m_Button = gameObject()->GetComponent<UI::Button>();
    return m_Button.Get();
}

void CommonButton::SetEvent(const std::string& eventName) {
    m_EventName = eventName;
    UI::Button* button = Button();
    if (!button) {
        Engine::Log::Error("CommonButton on " + (gameObject() ? gameObject()->Name() : std::string("?")) +
                           " has no button");
        return;
    }
    button->onClick.RemoveAllListeners();
    m_IsEventSet = true;
    // The handler holds a reference instead of a bare pointer, so a click after this component is
    // destroyed raises nothing.
    Engine::Ref<CommonButton> self(this);
    button->onClick.AddListener([self] {
        if (CommonButton* me = self.Get()) EventController::RaiseEvent(me->m_EventName, EventParam{});
    });
}

}  // namespace ZEQ
