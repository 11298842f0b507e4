#pragma once
// Small builders for widget trees: a canvas, widgets placed by anchor, pivot, size and offset,
// and images with buttons that count their presses.

#include <string>

#include <glm/glm.hpp>

#include "platform/scene/GameObject.h"
#include "platform/scene/RunSettings.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "support/TestSupport.h"

namespace uitest {

class UiTest : public testsupport::EngineTest {
protected:
    Engine::GameObject* MakeCanvas(const std::string& name, int sortingOrder = 0, bool scaler = false) {
        Engine::GameObject* object = Engine::World::Instance().CreateObject(name);
        object->AddComponent<UI::Canvas>()->sortingOrder = sortingOrder;
        if (scaler) object->AddComponent<UI::CanvasScaler>();
        return object;
    }
    static Engine::GameObject* Widget(Engine::GameObject& parent, const std::string& name, glm::vec2 anchor,
                                      glm::vec2 pivot, glm::vec2 size, glm::vec2 position = {0.0f, 0.0f}) {
        Engine::GameObject* object = parent.CreateChild(name);
        auto* rect = object->AddComponent<UI::RectTransform>();
        rect->SetAnchor(anchor);
        rect->pivot = pivot;
        rect->sizeDelta = size;
        object->transform().SetLocalPosition({position.x, position.y, 0.0f});
        return object;
    }
    static UI::RectTransform* Rect(Engine::GameObject* object) { return object->GetComponent<UI::RectTransform>(); }

    // An image that is a button counting its presses into `presses`.
    static UI::Button* ButtonImage(Engine::GameObject& object, int& presses) {
        object.AddComponent<UI::Image>();
        auto* button = object.AddComponent<UI::Button>();
        button->onClick.AddListener([&presses] { ++presses; });
        return button;
    }
};

}  // namespace uitest
