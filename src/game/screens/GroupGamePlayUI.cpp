#include "game/screens/GroupGamePlayUI.h"

#include <string>

namespace {
constexpr float AD_ICON_ANGLE = 20.0f;      // degrees either side of upright
constexpr float AD_ICON_SWING_TIME = 0.7f;  // seconds from one side to the other
}  // namespace

void GroupGamePlayUI::SetNumberUndo(int undoCount) {
    if (buttonUndoTextCount) buttonUndoTextCount->text = std::to_string(undoCount);
    // With no undos left the badge offers a refill through an advertisement.
    if (showAdUndo) showAdUndo->SetActive(undoCount == 0);
}

void GroupGamePlayUI::EnableButtonAddTube(bool enable) {
    if (buttonShowAdAddTube) buttonShowAdAddTube->SetInteractable(enable);
    if (buttonShowAdAddTubeDisable) buttonShowAdAddTubeDisable->gameObject()->SetActive(!enable);
}

void GroupGamePlayUI::EnableButtonRemoveBall(bool enable) {
    if (buttonShowAdRemoveBall) buttonShowAdRemoveBall->SetInteractable(enable);
    if (buttonShowAdRemoveBallDisable) buttonShowAdRemoveBallDisable->gameObject()->SetActive(!enable);
}

void GroupGamePlayUI::Awake() {
    if (!adIconUndo) return;
    Engine::Transform& icon = adIconUndo->transform();
    icon.SetLocalEulerAngles(glm::vec3(0.0f, 0.0f, -AD_ICON_ANGLE));
    m_TweenAdIcon = Tween::LocalRotate(icon, glm::vec3(0.0f, 0.0f, AD_ICON_ANGLE), AD_ICON_SWING_TIME)
                        ->SetEase(Tween::Ease::Linear)
                        ->SetLoops(-1, Tween::LoopType::Yoyo);
}
