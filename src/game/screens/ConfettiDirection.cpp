/*
 * Plays one randomly picked child burst at a given world position, with the others switched off.
 * Awake fills the list that the other methods walk.
 */
#include "game/screens/ConfettiDirection.h"

#include <cstdint>

#include "platform/scene/GameObject.h"
#include "platform/scene/Random.h"

void ConfettiDirection::Awake() {
    confettiList.clear();
    for (const auto& child : gameObject()->Children())
        if (auto* burst = child->GetComponent<Render::ParticleBurst>()) confettiList.push_back(burst);
    StopEffect();
}

void ConfettiDirection::StartEffect(const glm::vec3& position) {
    if (confettiList.empty()) return;
    // A new completion cuts the last burst short.
    StopEffect();
    // The list is not empty here, so there is an index to draw: with three bursts, 0, 1 or 2.
    const auto pick = Engine::Random::Range(0, static_cast<std::int32_t>(confettiList.size()));
    Render::ParticleBurst* burst = confettiList[static_cast<std::size_t>(pick)];
    // Placed and rewound while still off, so it appears at the new position from its beginning.
    burst->transform().SetPosition(position);
    burst->Rewind();
    burst->gameObject()->SetActive(true);
}

void ConfettiDirection::StopEffect() {
    for (Render::ParticleBurst* burst : confettiList) burst->gameObject()->SetActive(false);
}
