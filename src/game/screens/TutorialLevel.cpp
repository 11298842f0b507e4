/*
 * Shows one step of a tutorial level at a time and keeps the steps' pointers bobbing. Awake
 * records each pointer with its rest height, and Update then compares the reduced-motion setting
 * with the state of each tween, starting or stopping it where the two disagree. StartTutorial and
 * StopTutorial only switch objects on and off and leave the tweens to Update.
 */
#include "game/screens/TutorialLevel.h"

#include <string>

#include "framework/Pool.h"
#include "game/records/PlayerSettings.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Log.h"

namespace {

// The first pointer image of a step, switched-off objects included, in tree order.
Engine::GameObject* FindPointer(const Engine::GameObject& step) {
    for (Render::MeshRenderer* renderer : step.GetComponentsInChildren<Render::MeshRenderer>(true))
        if (renderer->shape == Render::Shape::Pointer) return renderer->gameObject();
    return nullptr;
}

}  // namespace

const std::vector<Engine::GameObject*>& TutorialLevel::ListStep() {
    // The children are listed once, on the first call; children added later are not seen as steps.
    if (!m_ListStep) {
        m_ListStep.emplace();
        for (const auto& child : gameObject()->Children()) m_ListStep->push_back(child.get());
    }
    return *m_ListStep;
}

void TutorialLevel::StartBob(Bob& bob) {
    Engine::GameObject* pointer = bob.pointer.Get();
    if (!pointer) return;
    glm::vec3 p = pointer->transform().LocalPosition();
    // The tween is relative to where it starts, so the pointer goes back to rest first: from restY
    // 2 it swings between 2 and 2.5, and restarts cannot add up to a drift.
    p.y = bob.restY;
    pointer->transform().SetLocalPosition(p);
    bob.tween = Tween::LocalMoveY(pointer->transform(), POINTER_BOB_HEIGHT, POINTER_BOB_TIME)
                    ->SetRelative()
                    ->SetLoops(-1, Tween::LoopType::Yoyo);
}

void TutorialLevel::Awake() {
    for (Engine::GameObject* step : ListStep()) {
        Engine::GameObject* pointer = FindPointer(*step);
        if (!pointer) continue;
        // The rest height has to be read here, before the Update below starts the first tween and
        // moves the pointer.
        m_Bobs.push_back(Bob{Engine::Ref<Engine::GameObject>(pointer), pointer->transform().LocalPosition().y, nullptr});
    }
    Update();
}

void TutorialLevel::Update() {
    const bool still = ZEQ::Pool::Get<PlayerSettings>()->reducedMotion;
    for (Bob& bob : m_Bobs) {
        // A tween that was never made or is no longer active counts as not bobbing, so it is
        // started again on the next Update without reduced motion.
        const bool bobbing = bob.tween && bob.tween->IsActive();
        if (!still && !bobbing) StartBob(bob);
        if (still && bobbing) {
            bob.tween->Kill(false);
            bob.tween.reset();
            if (Engine::GameObject* pointer = bob.pointer.Get()) {
                glm::vec3 p = pointer->transform().LocalPosition();
                p.y = bob.restY;
                pointer->transform().SetLocalPosition(p);
            }
        }
    }
}

void TutorialLevel::StartTutorial(int step) {
    gameObject()->SetActive(true);
    const auto& steps = ListStep();
    // Every step goes off before the range check, so a bad step number leaves the level object
    // active with no step showing.
    for (Engine::GameObject* object : steps) object->SetActive(false);
    if (step < 0 || static_cast<std::size_t>(step) >= steps.size()) {
        Engine::Log::Warning("TutorialLevel " + gameObject()->Name() + ": no step " + std::to_string(step) +
                             " (it has " + std::to_string(steps.size()) + ")");
        return;
    }
    steps[static_cast<std::size_t>(step)]->SetActive(true);
}

void TutorialLevel::StopTutorial() { gameObject()->SetActive(false); }
