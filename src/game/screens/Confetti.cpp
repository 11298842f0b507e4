#include "game/screens/Confetti.h"

#include <algorithm>

#include "framework/Pool.h"
#include "game/records/PlayerSettings.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Random.h"
#include "platform/scene/Routine.h"

namespace {

constexpr float SCALE_MIN = 0.5f;
constexpr float SCALE_MAX = 1.5f;

std::vector<Render::ParticleBurst*> ChildBursts(Engine::GameObject& object) {
    std::vector<Render::ParticleBurst*> bursts;
    for (const auto& child : object.Children())
        if (auto* burst = child->GetComponent<Render::ParticleBurst>()) bursts.push_back(burst);
    return bursts;
}

}  // namespace

Engine::Routine Confetti::SpawnStep() {
    float delay = 0.0f;
    for (;;) {
        co_await Engine::WaitSeconds{delay};
        if (!isShowingConfetti) co_return;
        // With every burst out, the stream waits for one to come back.
        if (!confettiList.empty()) {
            Render::ParticleBurst* burst = confettiList.front();
            confettiList.erase(confettiList.begin());
            confettiListRunning.push_back(burst);
            Engine::GameObject* object = burst->gameObject();
            object->SetActive(true);
            const float scale = Engine::Random::Range(SCALE_MIN, SCALE_MAX);
            object->transform().SetLocalScale(glm::vec3(scale));
            const float x = Engine::Random::Range(-maxPosition.x, maxPosition.x);
            const float y = Engine::Random::Range(-maxPosition.y, maxPosition.y);
            object->transform().SetLocalPosition(glm::vec3(x, y, 0.0f));
            // Switching it on played it where it was; play it again from its new place.
            burst->Rewind();
            StartRoutine(ResetBurst(burst, BURST_LIFETIME));
            // Reduced motion: that one burst is all of it.
            if (ZEQ::Pool::Get<PlayerSettings>()->reducedMotion) {
                isShowingConfetti = false;
                co_return;
            }
        }
        delay = delayEachConfetti;
    }
}

Engine::Routine Confetti::ResetBurst(Render::ParticleBurst* burst, float delay) {
    const Engine::Ref<Render::ParticleBurst> alive(burst);
    co_await Engine::WaitSeconds{delay};
    confettiListRunning.erase(std::remove(confettiListRunning.begin(), confettiListRunning.end(), burst),
                              confettiListRunning.end());
    // A burst destroyed meanwhile is simply forgotten.
    if (!alive) co_return;
    burst->gameObject()->SetActive(false);
    confettiList.push_back(burst);
}

void Confetti::Awake() {
    confettiList = ChildBursts(*gameObject());
    for (Render::ParticleBurst* burst : confettiList) burst->gameObject()->SetActive(false);
}

void Confetti::StartEffect() {
    // A stream already running ends here; otherwise two would spawn side by side.
    StopAllRoutines();
    ResetAll();
    isShowingConfetti = true;
    if (confettiList.empty()) return;  // nothing to show
    StartRoutine(SpawnStep());
}

void Confetti::StopEffect(bool stopImmediately) {
    isShowingConfetti = false;
    if (!stopImmediately) return;
    StopAllRoutines();
    ResetAll();
}

void Confetti::ResetAll() {
    confettiList.insert(confettiList.end(), confettiListRunning.begin(), confettiListRunning.end());
    for (Render::ParticleBurst* burst : confettiList) burst->gameObject()->SetActive(false);
    confettiListRunning.clear();
}
