#include "game/screens/GroupGameOverWinLose.h"

namespace {

const glm::vec3 RECT1_START{1500.0f, 0.0f, 0.0f};  // off to the right
constexpr float RECT2_START_X = -1500.0f;          // off to the left

// Clears `handle` when its tween dies, unless a newer tween has taken the handle since.
std::function<void()> ClearWhenKilled(const Engine::Ref<GroupGameOverWinLose>& self,
                                      Tween::TweenerHandle GroupGameOverWinLose::*handle,
                                      const Tween::Tweener* tween) {
    return [self, handle, tween] {
        GroupGameOverWinLose* banner = self.Get();
        if (banner && (banner->*handle).get() == tween) (banner->*handle).reset();
    };
}

void KillTween(Tween::TweenerHandle& handle) {
    // The on-kill action resets the member, so kill through a copy.
    if (const Tween::TweenerHandle tween = handle) tween->Kill(false);
    handle.reset();
}

}  // namespace

void GroupGameOverWinLose::ShowTween() {
    // Rest positions are taken once: a later show starts from the off-screen places, so the
    // panels' current positions are no longer where they rest.
    if (rectangle1 && !m_OriginalPositionRect1) m_OriginalPositionRect1 = rectangle1->transform().LocalPosition();
    if (rectangle2 && !m_OriginalPositionRect2) m_OriginalPositionRect2 = rectangle2->transform().LocalPosition();

    KillTween(m_TweenRect1);
    KillTween(m_TweenRect2);
    KillTween(m_TweenText);
    KillTween(m_TweenCrown);

    if (rectangle1) rectangle1->transform().SetLocalPosition(RECT1_START);
    if (rectangle2) rectangle2->transform().SetLocalPosition(glm::vec3(RECT2_START_X, -rect2StartY, 0.0f));
    if (textWinLost) textWinLost->transform().SetLocalScale(glm::vec3(0.0f));
    if (imageCrown) imageCrown->transform().SetLocalScale(glm::vec3(0.0f));

    const Engine::Ref<GroupGameOverWinLose> self(this);
    auto keep = [this, &self](Tween::TweenerHandle GroupGameOverWinLose::*member, Tween::TweenerHandle tween) {
        tween->OnKill(ClearWhenKilled(self, member, tween.get()));
        this->*member = std::move(tween);
    };
    if (rectangle1)
        keep(&GroupGameOverWinLose::m_TweenRect1,
             Tween::LocalMove(rectangle1->transform(), *m_OriginalPositionRect1, effectDuration));
    if (rectangle2)
        keep(&GroupGameOverWinLose::m_TweenRect2,
             Tween::LocalMove(rectangle2->transform(), *m_OriginalPositionRect2, effectDuration));
    if (textWinLost)
        keep(&GroupGameOverWinLose::m_TweenText,
             Tween::Scale(textWinLost->transform(), 1.0f, effectDuration)->SetEase(Tween::Ease::InOutElastic));
    if (imageCrown)
        keep(&GroupGameOverWinLose::m_TweenCrown, Tween::Scale(imageCrown->transform(), 1.0f, effectDuration));
}
