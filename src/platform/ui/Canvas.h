#pragma once
// A screen: the root of a tree of widgets, drawn over the 3D scene.
//
// Canvas        the root object's component; its rectangle is the whole screen in layout units
//               (screen pixels divided by the scaler's factor). Canvases draw in sortingOrder,
//               then tree order; within one, widgets draw in tree order (parents under children).
// CanvasScaler  on the canvas object: keeps the object's local scale at the factor that maps
//               layout units to pixels, blending between matching the reference width (0) and
//               the reference height (1). The factor is refreshed every frame and on demand, so
//               the vertical scale of the object is what converts pixels to layout units.
// SafeAreaPanel a widget that keeps its rectangle clear of the screen's top safe-area inset
//               (the bottom inset belongs to the banner strip, which already holds it).

#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/scene/Component.h"

namespace UI {

class Graphic;

class Canvas : public Engine::Cloneable<Canvas> {
public:
    // Canvases from this order on are drawn over the ads' cover too (the keyboard's focus ring).
    static constexpr int OVER_ADS_SORTING_ORDER = 1000;

    int sortingOrder = 0;

    // The screen in layout units.
    glm::vec2 Size() const;
    float ScaleFactor() const;  // pixels per layout unit (the object's vertical scale; 1 without a scaler)

    // Its active, enabled graphics in draw order (tree order), without those of canvases nested in it.
    std::vector<Graphic*> Graphics() const;
};

// Every active, enabled canvas of the loaded scene in draw order: sortingOrder, then tree order.
std::vector<Canvas*> CanvasesInDrawOrder();
// The canvas a widget belongs to: the nearest one on its object or above, or null.
Canvas* CanvasOf(const Engine::GameObject* object);

class CanvasScaler : public Engine::Cloneable<CanvasScaler> {
public:
    glm::vec2 referenceResolution{1080.0f, 1920.0f};
    float matchWidthOrHeight = 0.5f;
    // The blend on a screen held the other way from the reference (a portrait layout on a
    // landscape screen); none: matchWidthOrHeight there too.
    std::optional<float> crossMatchWidthOrHeight;

    float ScaleFactor() const;  // for the current Engine::Screen
    void Refresh();             // writes the factor into the object's local scale

    void Awake() override { Refresh(); }
    void Update() override { Refresh(); }
};

class SafeAreaPanel : public Engine::Cloneable<SafeAreaPanel> {
public:
    void Refresh();  // sets the rectangle's top inset from Engine::Screen::SafeArea()

    void Awake() override { Refresh(); }
    void Update() override { Refresh(); }

private:
    float m_Applied = 0.0f;  // layout units taken off the top by the last Refresh, undone by the next
};

}  // namespace UI
