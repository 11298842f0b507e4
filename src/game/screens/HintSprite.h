#pragma once
// What the hint shows: the tutorial's bobbing pointer over the tube to tap (step 0) and then over
// the tube to drop on (step 1), or a hand over the undo button with the number of undos to take.
// The hint set is a TutorialLevel of two steps, so the pointers bob as the tutorial's do; the
// scene places a step over a tube through `aim`.

#include <functional>

#include "framework/BaseBehaviour.h"
#include "game/screens/TutorialLevel.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"

class HintSprite : public BaseBehaviour {
public:
    TutorialLevel* pointers = nullptr;           // steps 0 and 1
    std::function<void(int step, int tube)> aim;  // puts that step's pointer over the tube
    Engine::GameObject* undoPointer = nullptr;   // the hand over the undo button
    UI::Text* textUndoCount = nullptr;           // beside it: the undos to take

    void PointAt(int step, int tube);  // shows that step's pointer over the tube, and only it
    void PointAtUndo(int undos);       // shows the hand over undo with the count
    void Hide();                       // hides both
    int ShownStep() const { return m_Step; }  // -1 when no tube pointer shows
    int ShownTube() const { return m_Tube; }
    bool UndoShown() const;

    void Awake() override;  // starts the hand's bob

private:
    int m_Step = -1;
    int m_Tube = -1;
    Tween::TweenerHandle m_Bob;
};
