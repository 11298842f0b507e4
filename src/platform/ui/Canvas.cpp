/*
 * Derives UI scale and layout from the screen and gathers what is to be drawn. CanvasScaler stores
 * its factor as the object's local scale, and Canvas reads it back from there to give its size in
 * canvas units. SafeAreaPanel converts pixels with that same stored factor, so the scaler has to
 * be refreshed first.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/GameObject.h"
#include "platform/scene/RunSettings.h"
#include "platform/scene/World.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace UI {

namespace {

// Rejects zero, negatives, NaN and infinity, which would spoil the divisions and logarithms below.
bool Usable(float value) { return std::isfinite(value) && value > 0.0f; }

void CollectGraphics(const Engine::GameObject& object, std::vector<Graphic*>& out, bool root) {
    // An inactive or dying object hides its whole subtree, while a disabled graphic hides only
    // itself.
    if (!object.ActiveInHierarchy() || object.IsDestroyPending()) return;
    // The starting object carries a Canvas itself, so without the root flag nothing would be
    // collected.
    if (!root && object.GetComponent<Canvas>()) return;  // a nested canvas draws on its own
    for (Graphic* graphic : object.GetComponents<Graphic>())
        if (graphic->Enabled()) out.push_back(graphic);
    for (const auto& child : object.Children()) CollectGraphics(*child, out, false);
}

}  // namespace

float Canvas::ScaleFactor() const {
    const Engine::GameObject* object = gameObject();
    if (!object || !object->GetComponent<CanvasScaler>()) return 1.0f;
    // Refresh writes the same factor to all axes, so reading y alone is enough.
    const float scale = object->transform().LocalScale().y;
    return Usable(scale) ? scale : 1.0f;
}

glm::vec2 Canvas::Size() const {
    return glm::vec2(static_cast<float>(Engine::Screen::Width()), static_cast<float>(Engine::Screen::Height())) /
           ScaleFactor();
}

std::vector<Graphic*> Canvas::Graphics() const {
    std::vector<Graphic*> out;
    if (const Engine::GameObject* object = gameObject()) CollectGraphics(*object, out, true);
    return out;
}

std::vector<Canvas*> CanvasesInDrawOrder() {
    std::vector<Canvas*> canvases = Engine::FindObjectsOfType<Canvas>();  // tree order
    std::erase_if(canvases, [](const Canvas* c) { return !c->Enabled(); });
    // The stable sort keeps tree order among canvases with equal sortingOrder.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return canvases;
}

Canvas* CanvasOf(const Engine::GameObject* object) {
    for (const Engine::GameObject* o = object; o; o = o->Parent())
        if (Canvas* canvas = o->GetComponent<Canvas>()) return canvas;
    return nullptr;
}

float CanvasScaler::ScaleFactor() const {
    const float width = static_cast<float>(Engine::Screen::Width());
    const float height = static_cast<float>(Engine::Screen::Height());
    if (!Usable(width) || !Usable(height) || !Usable(referenceResolution.x) || !Usable(referenceResolution.y))
        return 1.0f;
    // Blends in log space, so a screen twice as wide and half as high comes out at 1 with 0.5.
    const bool crossed = (width > height) != (referenceResolution.x > referenceResolution.y);
    // The cross value applies only if it is set and the screen and reference differ in
    // orientation; a square counts as not wider than high.
    const float match = std::clamp(crossed && crossMatchWidthOrHeight ? *crossMatchWidthOrHeight : matchWidthOrHeight, 0.0f, 1.0f);
    const float logWidth = std::log(width / referenceResolution.x);
    const float logHeight = std::log(height / referenceResolution.y);
    // Match 0 follows the width and 1 the height. With width ratio 2 and height ratio 1, a match
    // of 0.5 gives about 1.41.
    return std::exp(logWidth + (logHeight - logWidth) * match);
}

void CanvasScaler::Refresh() {
    Engine::GameObject* object = gameObject();
    if (!object) return;
    // A minimised window has no pixels: keep the last factor rather than fall back to 1.
    if (Engine::Screen::Width() <= 0 || Engine::Screen::Height() <= 0) return;
    const float factor = ScaleFactor();
    object->transform().SetLocalScale(glm::vec3(factor));
}

void SafeAreaPanel::Refresh() {
    Engine::GameObject* object = gameObject();
    RectTransform* rect = object ? object->GetComponent<RectTransform>() : nullptr;
    if (!rect) return;
    auto& transform = object->transform();
    auto shiftTop = [&](float amount) {  // moves the top edge down by amount, the bottom edge stays
        rect->sizeDelta.y -= amount;
        glm::vec3 p = transform.LocalPosition();
        // With pivot.y 0.5 and amount 40, the height loses 40 and the pivot drops 20, so the
        // bottom edge stays put.
        p.y -= amount * (1.0f - rect->pivot.y);
        transform.SetLocalPosition(p);
    };
    // Undoes the previous trim first, so repeated refreshes do not add up.
    shiftTop(-m_Applied);
    m_Applied = 0.0f;

    const Canvas* canvas = CanvasOf(object);
    const float factor = canvas ? canvas->ScaleFactor() : 1.0f;
    const Engine::Rect safe = Engine::Screen::SafeArea();
    const float screenHeight = static_cast<float>(Engine::Screen::Height());
    // On a screen 2400 high, a safe area with y 60 and height 2240 leaves an inset of 100 pixels.
    // At factor 2, top is 1200 - 50 = 1150.
    const float insetPixels = std::max(0.0f, screenHeight - (safe.y + safe.height));
    const float top = screenHeight / factor - insetPixels / factor;
    const float over = rect->Rect().Max().y - top;
    if (over > 0.0f) {
        shiftTop(over);
        m_Applied = over;
    }
}

}  // namespace UI
