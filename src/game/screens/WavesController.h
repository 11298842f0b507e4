#pragma once
// The water surface behind the board: a travelling wave plus a per-vertex wobble that is the
// same for a vertex in every frame (seeded from its rest position). The shared random source is
// saved before and restored after, whole, so nobody else's draws repeat from frame to frame.

#include <optional>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "framework/BaseBehaviour.h"
#include "framework/EventInterfaces.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace ZEQ {

class WavesController : public BaseBehaviour,
                        public IController,
                        public IEventAwake,
                        public IEventUpdate {
public:
    float waveHeight = 10.0f;
    float speed = 1.0f;
    float waveLength = 1.0f;
    float randomHeight = 0.2f;
    float randomSpeed = 5.0f;
    float noiseOffset = 20.0f;
    std::optional<std::vector<glm::vec3>> baseHeight;  // none: taken from the mesh at wake-up
    std::vector<glm::vec3> vertices;
    std::shared_ptr<Render::Mesh> mesh;
    Render::MeshRenderer* waveMesh = nullptr;

    void SetWaveColor(const glm::vec4& color);

    // The surface at scaled time t (what every frame does with Time::time).
    void UpdateSurface(float t);

    void LocateController() override;
    bool IsActive() const override;
    void BehaviourAwake() override;
    void BehaviourUpdate(float deltaTime) override;  // still while the player asked for reduced motion

private:
    bool m_StandingStill = false;  // the surface was set to its still shape and is left so
};

}  // namespace ZEQ
