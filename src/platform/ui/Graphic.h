#pragma once
// What widgets draw: images (filled shapes and drawn icons) and text labels. Each fills its
// object's RectTransform. A graphic whose raycastTarget is set takes presses over its area: the
// press goes to the nearest Button on it or above it, and is never also a tap on the board.

#include <string>

#include <glm/vec4.hpp>

#include "platform/scene/Component.h"

namespace UI {

class Graphic : public Engine::Component {
public:
    glm::vec4 color{1.0f};  // RGBA 0..1
    bool raycastTarget = true;
};

// Icons drawn as vector shapes inside the image's rectangle, in its colour.
enum class Icon {
    None,
    Undo,        // a curved arrow turning back
    Replay,      // a circular arrow
    Skip,        // a double chevron to the right
    AddTube,     // a tube with a plus
    RemoveBall,  // a ball with a cross
    Play,        // a triangle (the advertisement badge)
    Next,        // an arrow to the right
    Crown,
    Hand,        // the tutorial pointer: a finger pointing down
    Star,
    Gear,        // the settings: a toothed wheel
};

enum class ImageShape { Rect, RoundedRect, Circle, Icon };

class Image : public Engine::Cloneable<Image, Graphic> {
public:
    ImageShape shape = ImageShape::Rect;
    float cornerRadius = 0.0f;  // layout units, RoundedRect only
    Icon icon = Icon::None;     // ImageShape::Icon only
    float outline = 0.0f;       // layout units; 0 fills the shape, more draws only its border
};

enum class TextAlign { Left, Center, Right };

class Text : public Engine::Cloneable<Text, Graphic> {
public:
    Text() { raycastTarget = false; }
    std::string text;
    float fontSize = 48.0f;  // layout units
    TextAlign alignment = TextAlign::Center;
    bool bold = true;
};

}  // namespace UI
