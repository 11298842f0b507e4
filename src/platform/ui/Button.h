#pragma once
// A pressable widget. Presses reach its listeners only while it is interactable, enabled and
// its object is active. Listeners are called in the order they were added.

#include <cstddef>
#include <functional>
#include <vector>

#include "platform/scene/Component.h"

namespace UI {

class ClickEvent {
public:
    void AddListener(std::function<void()> listener);
    void RemoveAllListeners() { m_Listeners.clear(); }
    std::size_t ListenerCount() const { return m_Listeners.size(); }
    // A listener that changes the listeners while it runs affects the next press, not this one.
    void Invoke() const;

private:
    std::vector<std::function<void()>> m_Listeners;
};

class Button : public Engine::Cloneable<Button> {
public:
    ClickEvent onClick;

    bool Interactable() const { return m_Interactable; }
    void SetInteractable(bool interactable) { m_Interactable = interactable; }

    // A press from the input system, the driver or a test; false when it was not taken.
    bool Press();

private:
    bool m_Interactable = true;
};

}  // namespace UI
