#include "game/screens/TutorialLevel.h"

#include <string>

#include "platform/render/MeshRenderer.h"
#include "platform/scene/Log.h"
#include "platform/tween/Tween.h"

namespace {

constexpr float POINTER_BOB_HEIGHT = 0.5f;
constexpr float POINTER_BOB_TIME = 0.5f;

// The first pointer image of a step, switched-off objects included, in tree order.
Engine::GameObject* FindPointer(const Engine::GameObject& step) {
    for (Render::MeshRenderer* renderer : step.GetComponentsInChildren<Render::MeshRenderer>(true))
        if (renderer->shape == Render::Shape::Pointer) return renderer->gameObject();
    return nullptr;
}

}  // namespace

const std::vector<Engine::GameObject*>& TutorialLevel::ListStep() {
    if (!m_ListStep) {
        m_ListStep.emplace();
        for (const auto& child : gameObject()->Children()) m_ListStep->push_back(child.get());
    }
    return *m_ListStep;
}

void TutorialLevel::Awake() {
    for (Engine::GameObject* step : ListStep()) {
        Engine::GameObject* pointer = FindPointer(*step);
        if (!pointer) continue;
        Tween::LocalMoveY(pointer->transform(), POINTER_BOB_HEIGHT, POINTER_BOB_TIME)
            ->SetRelative()
            ->SetLoops(-1, Tween::LoopType::Yoyo);
    }
}

void TutorialLevel::StartTutorial(int step) {
    gameObject()->SetActive(true);
    const auto& steps = ListStep();
    for (Engine::GameObject* object : steps) object->SetActive(false);
    if (step < 0 || static_cast<std::size_t>(step) >= steps.size()) {
        Engine::Log::Warning("TutorialLevel " + gameObject()->Name() + ": no step " + std::to_string(step) +
                             " (it has " + std::to_string(steps.size()) + ")");
        return;
    }
    steps[static_cast<std::size_t>(step)]->SetActive(true);
}

void TutorialLevel::StopTutorial() { gameObject()->SetActive(false); }
