#pragma once
// The win banner: two panels slide in from the sides while the praise message and the crown grow.

#include <optional>

#include <glm/vec3.hpp>

#include "framework/BaseBehaviour.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

class GroupGameOverWinLose : public BaseBehaviour {
public:
    UI::RectTransform* rectangle1 = nullptr;
    UI::RectTransform* rectangle2 = nullptr;
    UI::Text* textWinLost = nullptr;
    Engine::GameObject* imageCrown = nullptr;

    float effectDuration = 0.3f;
    float rect2StartY = 100.0f;

    void ShowTween();
    void TestEffect() { ShowTween(); }

    // The panels' resting local positions, captured on the first show.
    const std::optional<glm::vec3>& OriginalPositionRect1() const { return m_OriginalPositionRect1; }
    const std::optional<glm::vec3>& OriginalPositionRect2() const { return m_OriginalPositionRect2; }

private:
    std::optional<glm::vec3> m_OriginalPositionRect1;
    std::optional<glm::vec3> m_OriginalPositionRect2;
    Tween::TweenerHandle m_TweenRect1;
    Tween::TweenerHandle m_TweenRect2;
    Tween::TweenerHandle m_TweenText;
    Tween::TweenerHandle m_TweenTextUI;  // never started; kept with the others
    Tween::TweenerHandle m_TweenCrown;
};
