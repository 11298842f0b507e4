#pragma once
// The input event system of the screens: a press at a screen pixel goes to the topmost graphic
// with raycastTarget under it (later canvases and later widgets are on top), then up the tree
// to the nearest Button, which takes it when interactable. Switching the component off stops
// every widget press (the board's taps are not the event system's).

#include <glm/vec2.hpp>

#include "platform/scene/Component.h"

namespace UI {

class Button;
class Graphic;

class EventSystem : public Engine::Cloneable<EventSystem> {
public:
    // The first active, enabled event system of the loaded scene, or null.
    static EventSystem* Current();

    struct Hit {
        Graphic* graphic = nullptr;  // what was under the press; null: nothing, the board may take it
        Button* button = nullptr;    // the button it reached, if any
        bool pressed = false;        // the button took the press
    };

    // A press at a pixel (origin top-left). A hit graphic swallows the press even when no button
    // took it, so a press on a widget is never also a tap behind it.
    Hit PressAt(const glm::vec2& pixel);
    // What is under a pixel, without pressing.
    Hit Pick(const glm::vec2& pixel) const;
};

}  // namespace UI
