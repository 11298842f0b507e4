#include "game/screens/WavesController.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "framework/Controllers.h"
#include "framework/Pool.h"
#include "game/records/PlayerSettings.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Log.h"
#include "platform/scene/Random.h"
#include "platform/scene/Time.h"

namespace ZEQ {

namespace {

// The integer part of a non-negative sum of squares, kept inside the seed's range (far-away
// vertices would otherwise overflow the conversion).
std::int32_t SeedOf(float value) {
    constexpr float LIMIT = 2147483520.0f;  // the largest float below 2^31
    if (!(value >= 0.0f)) return 0;         // NaN included
    if (value >= LIMIT) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

}  // namespace

void WavesController::LocateController() { Controllers::Add<WavesController>(this); }

bool WavesController::IsActive() const { return gameObject()->ActiveSelf(); }

void WavesController::SetWaveColor(const glm::vec4& color) {
    if (!waveMesh || !waveMesh->material) {
        Engine::Log::Error("WavesController: the water surface has no material to colour");
        return;
    }
    waveMesh->material->color = color;
}

void WavesController::BehaviourAwake() {
    mesh.reset();
    if (!waveMesh) {
        Engine::Log::Error("WavesController: waveMesh is not set; the water stays still");
        return;
    }
    auto* filter = waveMesh->gameObject()->GetComponent<Render::MeshFilter>();
    if (!filter || !filter->mesh) {
        Engine::Log::Error("WavesController: " + waveMesh->gameObject()->Name() +
                           " has no mesh filter with a mesh; the water stays still");
        return;
    }
    if (baseHeight && baseHeight->size() != filter->mesh->Vertices().size()) {
        Engine::Log::Error("WavesController: baseHeight holds " + std::to_string(baseHeight->size()) +
                           " points but the mesh has " + std::to_string(filter->mesh->Vertices().size()) +
                           " vertices; the water stays still");
        return;
    }
    mesh = filter->mesh;
    if (!baseHeight) baseHeight = mesh->Vertices();
}

void WavesController::BehaviourUpdate(float /*deltaTime*/) {
    // With reduced motion the water stands still at its rest shape: drawn once, then left alone.
    if (ZEQ::Pool::Get<PlayerSettings>()->reducedMotion) {
        if (!m_StandingStill) UpdateSurface(0.0f);
        m_StandingStill = true;
        return;
    }
    m_StandingStill = false;
    UpdateSurface(static_cast<float>(Engine::Time::SinceStart()));
}

void WavesController::UpdateSurface(float t) {
    if (!mesh || !baseHeight) return;
    const std::vector<glm::vec3>& rest = *baseHeight;
    if (rest.size() != mesh->Vertices().size()) return;  // refused at wake-up; the mesh was swapped since

    // The wobble reseeds the shared source per vertex; everybody else's sequence goes on
    // exactly where it was.
    const Engine::Random::State saved = Engine::Random::GetState();
    vertices.resize(rest.size());
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const float x = rest[i].x;
        const float y = rest[i].y;
        const float z = rest[i].z;
        const float sx = noiseOffset + x;
        const float sz = noiseOffset + z;
        Engine::Random::InitState(SeedOf(sx * sx + sz * sz));
        const float a = std::sin(t * speed + x * waveLength + y * waveLength);
        const float r1 = Engine::Random::Range(0.0f, 1.0f);
        const float b = std::cos(r1);
        const float r2 = Engine::Random::Range(0.0f, 1.0f);
        const float c = std::cos(t * randomSpeed * std::sin(r2));
        const float d = std::sin(b * randomHeight * c);
        vertices[i] = glm::vec3(x, y + a * waveHeight + d, z);
    }
    Engine::Random::SetState(saved);
    mesh->SetVertices(vertices);
    mesh->RecalculateNormals();
}

}  // namespace ZEQ
