#pragma once
// Small builders the scene's screens share: a widget placed by anchor, pivot, size and offset, a
// filled image on it, a label on it.

#include <string>

#include <glm/glm.hpp>

#include "platform/scene/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace app::widgets {

// A child of `parent` with a rectangle anchored at `anchor`, its `pivot` `position` away from it.
inline Engine::GameObject* Widget(Engine::GameObject& parent, const std::string& name, glm::vec2 anchor,
                                  glm::vec2 pivot, glm::vec2 size, glm::vec2 position) {
    Engine::GameObject* object = parent.CreateChild(name);
    auto* rect = object->AddComponent<UI::RectTransform>();
    rect->SetAnchor(anchor);
    rect->pivot = pivot;
    rect->sizeDelta = size;
    object->transform().SetLocalPosition({position.x, position.y, 0.0f});
    return object;
}

// The same, pivoted at its centre.
inline Engine::GameObject* Widget(Engine::GameObject& parent, const std::string& name, glm::vec2 anchor,
                                  glm::vec2 size, glm::vec2 position) {
    return Widget(parent, name, anchor, {0.5f, 0.5f}, size, position);
}

inline UI::Image* Fill(Engine::GameObject& object, glm::vec4 color, UI::ImageShape shape = UI::ImageShape::Rect,
                       float radius = 0.0f) {
    auto* image = object.AddComponent<UI::Image>();
    image->color = color;
    image->shape = shape;
    image->cornerRadius = radius;
    return image;
}

inline UI::Text* Label(Engine::GameObject& object, const std::string& text, float size, glm::vec4 color,
                       bool bold = true) {
    auto* label = object.AddComponent<UI::Text>();
    label->text = text;
    label->fontSize = size;
    label->color = color;
    label->bold = bold;
    return label;
}

}  // namespace app::widgets
