#pragma once
// The colour-blind symbol on a ball: while the player's settings ask for symbols, the ball
// carries the symbol of its colour id (BallSymbols), light on a dark rim, on the side of the ball
// that faces the camera and turned towards it. The symbol is a child object "Symbol" (with its
// "Rim"), made the first time it is wanted and switched off while it is not.

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Engine {
class GameObject;
}

class BallSymbol : public Engine::Cloneable<BallSymbol> {
public:
    float size = 0.72f;  // across, as a share of the ball's diameter

    void Update() override;
    void OnCloned(const Engine::CloneMap&) override {
        m_Symbol = {};
        m_Shown = -1;
    }

    Engine::GameObject* Symbol() const { return m_Symbol.Get(); }  // null before it was first wanted
    int Shown() const { return m_Shown; }  // the symbol index on the ball, -1 when none is

private:
    Engine::GameObject* MakeSymbol();
    Engine::Ref<Engine::GameObject> m_Symbol;
    int m_Shown = -1;
};
