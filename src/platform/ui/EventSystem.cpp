#include "platform/ui/EventSystem.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace UI {

namespace {

// The nearest switched-on button on the object or above it, up to its canvas.
Button* NearestButton(Engine::GameObject* object) {
    for (Engine::GameObject* o = object; o; o = o->Parent()) {
        for (Button* button : o->GetComponents<Button>())
            if (button->Enabled()) return button;
        if (o->GetComponent<Canvas>()) break;
    }
    return nullptr;
}

}  // namespace

EventSystem* EventSystem::Current() {
    for (EventSystem* system : Engine::FindObjectsOfType<EventSystem>())
        if (system->Enabled()) return system;
    return nullptr;
}

EventSystem::Hit EventSystem::Pick(const glm::vec2& pixel) const {
    Hit hit;
    // The last graphic drawn under the pixel is the one on top.
    for (Canvas* canvas : CanvasesInDrawOrder()) {
        for (Graphic* graphic : canvas->Graphics()) {
            if (!graphic->raycastTarget) continue;
            const RectTransform* rect = graphic->GetComponent<RectTransform>();
            if (rect && rect->ContainsScreenPoint(pixel)) hit.graphic = graphic;
        }
    }
    if (hit.graphic) hit.button = NearestButton(hit.graphic->gameObject());
    return hit;
}

EventSystem::Hit EventSystem::PressAt(const glm::vec2& pixel) {
    if (!IsActiveAndEnabled()) return {};
    Hit hit = Pick(pixel);
    if (hit.button) hit.pressed = hit.button->Press();
    return hit;
}

}  // namespace UI
