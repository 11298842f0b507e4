#pragma once
// The win confetti: a stream of bursts at random places around the component's position, one
// every delayEachConfetti seconds, each living three seconds, until the next level starts.
// The bursts are the child objects of the component's object. With reduced motion (PlayerSettings)
// the stream stops after its first burst.

#include <vector>

#include <glm/vec2.hpp>

#include "framework/BaseBehaviour.h"
#include "platform/render/ParticleBurst.h"
#include "platform/scene/Routine.h"

class Confetti : public BaseBehaviour {
public:
    static constexpr float BURST_LIFETIME = 3.0f;

    glm::vec2 maxPosition{0.0f};
    std::vector<Render::ParticleBurst*> confettiList;
    std::vector<Render::ParticleBurst*> confettiListRunning;
    float delayEachConfetti = 0.2f;
    bool isShowingConfetti = false;

    void StartEffect();
    void StartEffectTest() { StartEffect(); }
    void StopEffectNormally() { isShowingConfetti = false; }
    void StopEffect(bool stopImmediately);
    void StopEffectImmediately() { StopEffect(true); }
    void ResetAll();

    void Awake() override;

private:
    // Timed routines of this component: they stop with it.
    Engine::Routine SpawnStep();  // the stream: one burst every delayEachConfetti seconds
    Engine::Routine ResetBurst(Render::ParticleBurst* burst, float delay);
};
