#pragma once
// Small scene components that keep an object placed against the camera or the board, which move
// whenever the camera refits to a new layout:
//   ViewBackdrop  a unit quad (or anything laid out in it) spread across a band of the view at a
//                 fixed distance in front of the main camera; bottom and top are view heights from
//                 -1 (bottom edge) to 1 (top edge)
//   TubeAnchor    above a tube of the board, clear of a ball lifted from it (the tutorial's pointers)
//   BoardAnchor   above the middle of the board's shown tubes (the win confetti)

#include <glm/vec3.hpp>

#include "platform/scene/Component.h"

class LevelSprite;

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

class TubeAnchor : public Engine::Cloneable<TubeAnchor> {
public:
    LevelSprite* board = nullptr;
    int tubeIndex = 0;
    float height = 0.3f;  // the gap above the top of a ball lifted from the tube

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

}  // namespace app
