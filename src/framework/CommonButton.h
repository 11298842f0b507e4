#pragma once
// A button that raises a named event on the bus at every click.

#include <string>

#include "platform/scene/Component.h"
#include "platform/ui/Button.h"

namespace ZEQ {

class CommonButton : public Engine::Cloneable<CommonButton> {
public:
    // Replaces every click handler of the button (scene-set ones too) with one that raises
    // the name held at the moment of the click, with an empty parameter.
    void SetEvent(const std::string& eventName);
    const std::string& EventName() const { return m_EventName; }

    // The copied button holds the template's handler, bound to the template: bind our own.
    void OnCloned(const Engine::CloneMap& map) override {
        map.Remap(m_Button);
        if (m_IsEventSet) SetEvent(m_EventName);
    }

private:
    UI::Button* Button();

    Engine::Ref<UI::Button> m_Button;
    std::string m_EventName;
    bool m_IsEventSet = false;  // SetEvent replaced the button's handlers
};

}  // namespace ZEQ
