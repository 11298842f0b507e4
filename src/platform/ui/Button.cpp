/*
 * Stores click listeners and runs them when a press is accepted.
 */
#include "platform/ui/Button.h"

#include "platform/scene/GameObject.h"

namespace UI {

void ClickEvent::AddListener(std::function<void()> listener) {
    if (listener) m_Listeners.push_back(std::move(listener));
}

void ClickEvent::Invoke() const {
    // Looping over the member itself would break if a listener added or cleared entries.
    const auto listeners = m_Listeners;
    for (auto& listener : listeners) listener();
}

bool Button::Press() {
    if (!m_Interactable || !IsActiveAndEnabled()) return false;
    onClick.Invoke();
    return true;
}

}  // namespace UI
