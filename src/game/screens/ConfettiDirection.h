#pragma once
// One confetti burst at a world position (a completed tube). A new one cuts the last one short.

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "framework/BaseBehaviour.h"
#include "platform/render/ParticleBurst.h"

class ConfettiDirection : public BaseBehaviour {
public:
    glm::vec2 maxPosition{0.0f};  // set in the scene, not read
    std::vector<Render::ParticleBurst*> confettiList;

    void StartEffect(const glm::vec3& position);
    void StartEffect() { StartEffect(glm::vec3(0.0f)); }
    void StartEffectTest() { StartEffect(); }
    void StopEffect();
    void StopEffectNormally() { StopEffect(); }

    void Awake() override;
};
