/*
 * Shows one hint at a time, a tube pointer or the hand over undo: each call that shows one first
 * switches the other off.
 */
#include "game/screens/HintSprite.h"

#include <string>

namespace {
constexpr float HAND_BOB = 0.12f;       // of its own size, up and down
constexpr float HAND_BOB_TIME = 0.5f;  // seconds each way, as the tutorial's pointers
}  // namespace

void HintSprite::Awake() {
    if (!undoPointer) return;
    // The hand reaches scale 1.12 in half a second and returns in the next, without end.
    m_Bob = Tween::Scale(undoPointer->transform(), 1.0f + HAND_BOB, HAND_BOB_TIME)
                ->SetLoops(-1, Tween::LoopType::Yoyo);
}

void HintSprite::PointAt(int step, int tube) {
    if (undoPointer) undoPointer->SetActive(false);
    if (!pointers) return;
    // Aimed before the step is switched on, so the pointer never appears over the previous tube.
    if (aim) aim(step, tube);
    pointers->StartTutorial(step);
    m_Step = step;
    m_Tube = tube;
}

void HintSprite::PointAtUndo(int undos) {
    if (pointers) pointers->StopTutorial();
    m_Step = -1;
    m_Tube = -1;
    if (!undoPointer) return;
    if (textUndoCount) textUndoCount->text = std::to_string(undos);
    undoPointer->SetActive(true);
}

void HintSprite::Hide() {
    if (pointers) pointers->StopTutorial();
    if (undoPointer) undoPointer->SetActive(false);
    m_Step = -1;
    m_Tube = -1;
}

bool HintSprite::UndoShown() const { return undoPointer && undoPointer->ActiveSelf(); }
