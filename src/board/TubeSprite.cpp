/*
 * Answers where a tube's balls rest, hover and enter, and carries taps on the tube to a route set
 * from outside. Positions come live from the scene objects in ballPosition and topPosition, with
 * the tube's own position as fallback. Enabling, disabling and touching all go through the tap
 * target that TapTarget() finds and keeps, and without one they do nothing or answer false.
 */
#include "board/TubeSprite.h"

#include <algorithm>

#include "board/BallSprite.h"
#include "platform/render/MeshRenderer.h"

glm::vec3 TubeSprite::SlotPosition(int slot) const {
    // Without slots the upper bound below would be -1, and std::clamp is undefined when its upper
    // bound lies under its lower one.
    if (ballPosition.empty()) return transform().Position();
    // An empty tube asks for slot -1 through TopBallPosition and gets slot 0; with four slots,
    // slot 7 becomes 3.
    slot = std::clamp(slot, 0, MaxBallInTube() - 1);
    return ballPosition[static_cast<std::size_t>(slot)]->transform().Position();
}

glm::vec3 TubeSprite::TopBallPosition() const { return SlotPosition(BallCount() - 1); }

glm::vec3 TubeSprite::LiftPosition() const {
    return topPosition ? topPosition->transform().Position() : transform().Position();
}

glm::vec3 TubeSprite::MouthPosition() const {
    return transform().TransformPoint(glm::vec3(0.0f, Render::TubeShape::TOP, 0.0f));
}

bool TubeSprite::CheckAllTubeSameColor() const {
    // Comparing neighbours is enough because equality carries along the list; with no ball or one
    // ball the loop never runs.
    for (std::size_t i = 1; i < listBall.size(); ++i)
        if (listBall[i]->ballIndex != listBall[i - 1]->ballIndex) return false;
    return true;
}

Input::TapTarget* TubeSprite::TapTarget() {
    // The lookup repeats on each call until a target is found.
    if (!m_TapTarget && gameObject()) m_TapTarget = gameObject()->GetComponent<Input::TapTarget>();
    return m_TapTarget.Get();
}

void TubeSprite::EnableTube(bool enable) {
    if (auto* target = TapTarget()) target->SetEnabled(enable);
}

bool TubeSprite::TubeEnabled() const {
    auto* target = const_cast<TubeSprite*>(this)->TapTarget();
    return target && target->Enabled();
}

void TubeSprite::EnableBlur(bool enable) {
    if (m_MeshBlurObj) m_MeshBlurObj->SetActive(enable);
}

bool TubeSprite::BlurShown() const { return m_MeshBlurObj && m_MeshBlurObj->ActiveSelf(); }

void TubeSprite::Awake() {
    // The tap target hands its touches to this tube, which passes them on with its index.
    if (Input::TapTarget* target = TapTarget()) {
        Engine::Ref<TubeSprite> self(this);
        // Index and route are read at tap time, so both may be set after Awake.
        target->onTap = [self] {
            TubeSprite* tube = self.Get();
            if (tube && tube->m_TapRoute) tube->m_TapRoute(tube->tubeIndex);
        };
    }
}

bool TubeSprite::Touch() {
    Input::TapTarget* target = TapTarget();
    return target && target->Touch();
}

void TubeSprite::OnCloned(const Engine::CloneMap& map) {
    for (auto*& slot : ballPosition) map.Remap(slot);
    map.Remap(topPosition);
    map.Remap(m_MeshBlurObj);
    // The copied list still points at the source tube's balls.
    listBall.clear();
    // Dropping the kept target makes the next TapTarget() call search the copy's own game object.
    m_TapTarget.Reset();
    m_TapRoute = nullptr;
}
