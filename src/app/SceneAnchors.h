#pragma once
// Small scene components that keep an object placed against the camera or the board, which move
// whenever the camera refits to a new layout:
//   ViewBackdrop  a unit quad (or anything laid out in it) spread across a band of the view at a
//                 fixed distance in front of the main camera; bottom and top are view heights from
//                 -1 (bottom edge) to 1 (top edge)
//   TubeAnchor    above a tube of the board, clear of a ball lifted from it (the tutorial's and
//                 the hint's pointers)
//   BoardAnchor   above the middle of the board's shown tubes (the win confetti)
//   CentredOver   a widget of the screens centred on another one of the same canvas, wherever
//                 that one is laid out (the play screen's note over the level caption)

#include <glm/vec3.hpp>

#include "platform/scene/Component.h"

class LevelSprite;
namespace UI {
class RectTransform;
}

namespace app {

class ViewBackdrop : public Engine::Cloneable<ViewBackdrop> {
public:
    float distance = 150.0f;
    float bottom = -1.0f;
    float top = 1.0f;
    float overscan = 1.05f;  // a little wider than the view, so no edge shows

    void Place();

protected:
    void Start() override { Place(); }
    void Update() override { Place(); }
};

// The pointer a tutorial or hint step shows over a tube: drawn at SCALE of its shape, leaning
// its tail LEAN degrees away from the camera, its tip GAP above the tube's mouth, or above the
// top of a ball lifted from the tube.
struct TubePointer {
    static constexpr float SCALE = 0.8f;
    static constexpr float LEAN = 30.0f;
    static constexpr float GAP = 0.3f;
    // How far above its tip the pointer reaches at the top of its bob.
    static float Reach();
};

class TubeAnchor : public Engine::Cloneable<TubeAnchor> {
public:
    LevelSprite* board = nullptr;
    int tubeIndex = 0;
    float height = TubePointer::GAP;  // the gap between the tip and the mouth, or a lifted ball

    void Place();

protected:
    void OnEnable() override { Place(); }
    void Update() override { Place(); }
};

class BoardAnchor : public Engine::Cloneable<BoardAnchor> {
public:
    LevelSprite* board = nullptr;
    glm::vec3 offset{0.0f, 1.0f, -1.0f};

    void Place();

protected:
    void Update() override { Place(); }
};

class CentredOver : public Engine::Cloneable<CentredOver> {
public:
    UI::RectTransform* target = nullptr;

    void Place();

protected:
    void OnEnable() override { Place(); }
    void Update() override { Place(); }
};

}  // namespace app
