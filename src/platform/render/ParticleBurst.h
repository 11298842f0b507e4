#pragma once
// A particle effect that plays one burst when its object is switched on: `count` small pieces
// leave the object's world position with random velocities, fall under gravity, spin and fade
// out over their lifetime. Simulated in the per-frame step on scaled time, with its own random
// source (so effects never shift the draws of the game), and drawn by the renderer as small
// coloured quads facing the camera.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/Component.h"

namespace Render {

class ParticleBurst : public Engine::Cloneable<ParticleBurst> {
public:
    int count = 40;
    float lifetime = 2.5f;           // seconds each piece lives
    float speedMin = 3.0f, speedMax = 8.0f;
    float spreadDegrees = 60.0f;     // half angle of the cone around `direction`
    glm::vec3 direction{0.0f, 1.0f, 0.0f};
    glm::vec3 gravity{0.0f, -9.0f, 0.0f};
    float drag = 1.2f;               // fraction of velocity lost per second
    float size = 0.18f;              // edge of a piece in world units (times the object's scale)
    std::vector<glm::vec4> palette{  // colours picked per piece
        {0.95f, 0.26f, 0.31f, 1.0f}, {0.99f, 0.78f, 0.18f, 1.0f}, {0.24f, 0.72f, 0.98f, 1.0f},
        {0.36f, 0.85f, 0.42f, 1.0f}, {0.78f, 0.42f, 0.96f, 1.0f}};
    std::uint64_t seed = 0;          // 0: seeded from the object's identity

    struct Particle {
        glm::vec3 position;  // world
        glm::vec3 velocity;
        glm::vec4 color;
        float angle = 0.0f;
        float spin = 0.0f;
        float age = 0.0f;
        glm::vec2 extent{0.0f}; // width and length of the paper strip, world units
        float flip = 0.0f;      // tumble about the strip's long axis: the drawn length is cos(flip)
        float flipSpeed = 0.0f;
    };

    void Play();    // emits a new burst from the object's current world position
    void Rewind();  // back to the start of the burst: the same as Play
    void Clear();   // removes every piece
    bool IsPlaying() const { return !m_Particles.empty(); }
    const std::vector<Particle>& Particles() const { return m_Particles; }
    float Alpha(const Particle& p) const;  // fade over the last part of the lifetime

    void OnEnable() override { Play(); }
    void OnDisable() override { Clear(); }
    void Update() override;
    void OnCloned(const Engine::CloneMap&) override;

private:
    double NextUnit();  // uniform in [0, 1)
    float Between(float low, float high);
    void SeedIfNeeded();

    std::vector<Particle> m_Particles;
    std::uint64_t m_State = 0;
    bool m_Seeded = false;
    std::uint64_t m_SeededWith = 0;  // `seed` the stream started from
    float m_Scale = 1.0f;            // the object's scale when the burst was emitted
};

}  // namespace Render
