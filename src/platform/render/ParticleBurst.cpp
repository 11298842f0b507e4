#include "platform/render/ParticleBurst.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/constants.hpp>

#include "platform/scene/GameObject.h"
#include "platform/scene/Log.h"
#include "platform/scene/Time.h"

namespace Render {

namespace {

// More pieces than any effect needs; a mistyped count must not allocate without bound.
constexpr int MAX_COUNT = 5000;
constexpr float FADE_PART = 0.3f;     // the last part of the lifetime over which a piece fades
constexpr float STRIP_WIDTH = 0.55f;  // a strip's width against its length
constexpr float MIN_SPIN = 2.0f, MAX_SPIN = 9.0f;        // radians per second, either way
constexpr float MIN_FLIP = 4.0f, MAX_FLIP = 12.0f;       // tumbling, radians per second
constexpr float TAU = glm::two_pi<float>();

std::uint64_t SplitMix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The object's place in the tree: names and sibling positions up to the root, so every burst
// of a scene draws its own stream and the same scene draws the same streams on every run.
std::uint64_t Identity(const Engine::GameObject* object) {
    std::uint64_t hash = 0xCBF29CE484222325ull;  // FNV-1a
    auto mix = [&](std::uint64_t byte) {
        hash ^= byte;
        hash *= 0x100000001B3ull;
    };
    for (const Engine::GameObject* o = object; o; o = o->Parent()) {
        for (const char c : o->Name()) mix(static_cast<unsigned char>(c));
        const std::size_t index = o->SiblingIndex();
        for (int shift = 0; shift < 64; shift += 8) mix((index >> shift) & 0xFFu);
        mix('/');
    }
    return hash;
}

// A unit vector perpendicular to v (unit length).
glm::vec3 Perpendicular(const glm::vec3& v) {
    const glm::vec3 other = std::abs(v.x) < 0.9f ? glm::vec3(1.0f, 0.0f, 0.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    return glm::normalize(glm::cross(v, other));
}

// An angle back into [0, tau), so long-lived pieces keep their precision.
float Wrap(float radians) {
    return (radians >= 0.0f && radians < TAU) ? radians : radians - TAU * std::floor(radians / TAU);
}

float MeanScale(const glm::vec3& s) {
    const float mean = (std::abs(s.x) + std::abs(s.y) + std::abs(s.z)) / 3.0f;
    return std::isfinite(mean) ? mean : 1.0f;
}

}  // namespace

void ParticleBurst::SeedIfNeeded() {
    if (m_Seeded && m_SeededWith == seed) return;
    std::uint64_t base = seed != 0 ? seed : Identity(gameObject());
    m_State = SplitMix(base);
    m_Seeded = true;
    m_SeededWith = seed;
}

double ParticleBurst::NextUnit() {
    // The top 53 bits: every double in [0, 1) this can produce is exact.
    return static_cast<double>(SplitMix(m_State) >> 11) * (1.0 / 9007199254740992.0);
}

float ParticleBurst::Between(float low, float high) {
    return low + (high - low) * static_cast<float>(NextUnit());
}

void ParticleBurst::Play() {
    m_Particles.clear();
    // A burst plays when its object is switched on; until then there is nothing to show.
    if (!IsActiveAndEnabled()) return;
    SeedIfNeeded();

    int pieces = count;
    if (pieces > MAX_COUNT) {
        Engine::Log::Error("ParticleBurst: " + gameObject()->Path() + " asks for " + std::to_string(count) +
                           " pieces; " + std::to_string(MAX_COUNT) + " are emitted");
        pieces = MAX_COUNT;
    }
    if (pieces <= 0 || !(lifetime > 0.0f)) return;

    const Engine::Transform& t = transform();
    const glm::vec3 origin = t.Position();
    // The game scales bursts: a larger one spreads, falls and is cut larger alike.
    const float scale = MeanScale(t.LossyScale());
    m_Scale = scale;
    const float length = glm::length(direction);
    const glm::vec3 axis = (length > 1e-6f && std::isfinite(length)) ? direction / length : glm::vec3(0.0f, 1.0f, 0.0f);
    const glm::vec3 u = Perpendicular(axis);
    const glm::vec3 v = glm::cross(axis, u);
    const float cosSpread = std::cos(glm::radians(std::clamp(spreadDegrees, 0.0f, 180.0f)));
    const float lowSpeed = std::min(speedMin, speedMax), highSpeed = std::max(speedMin, speedMax);

    m_Particles.reserve(static_cast<std::size_t>(pieces));
    for (int i = 0; i < pieces; ++i) {
        // Uniform over the cap of the cone: cos(theta) uniform between cos(spread) and 1.
        const float cosTheta = Between(cosSpread, 1.0f);
        const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
        const float phi = Between(0.0f, TAU);
        const glm::vec3 out = axis * cosTheta + (u * std::cos(phi) + v * std::sin(phi)) * sinTheta;

        Particle p;
        p.position = origin;
        p.velocity = out * Between(lowSpeed, highSpeed) * scale;
        p.color = palette.empty() ? glm::vec4(1.0f)
                                  : palette[std::min(palette.size() - 1,
                                                     static_cast<std::size_t>(NextUnit() * static_cast<double>(palette.size())))];
        p.angle = Between(0.0f, TAU);
        p.spin = Between(MIN_SPIN, MAX_SPIN) * (NextUnit() < 0.5 ? -1.0f : 1.0f);
        const float cut = size * scale * Between(0.8f, 1.2f);
        p.extent = {cut * STRIP_WIDTH, cut};
        p.flip = Between(0.0f, TAU);
        p.flipSpeed = Between(MIN_FLIP, MAX_FLIP);
        m_Particles.push_back(p);
    }
}

void ParticleBurst::Rewind() { Play(); }

void ParticleBurst::Clear() { m_Particles.clear(); }

float ParticleBurst::Alpha(const Particle& p) const {
    if (!(lifetime > 0.0f)) return 0.0f;
    const float left = (lifetime - p.age) / (FADE_PART * lifetime);
    return p.color.a * std::clamp(left, 0.0f, 1.0f);
}

void ParticleBurst::Update() {
    const float dt = Engine::Time::DeltaTime();
    if (m_Particles.empty() || !(dt > 0.0f)) return;
    const glm::vec3 fall = gravity * m_Scale * dt;
    // Drag as a rate: the same loss per second whatever the frame rate.
    const float keep = std::exp(-std::max(drag, 0.0f) * dt);
    for (Particle& p : m_Particles) {
        p.age += dt;
        p.velocity = (p.velocity + fall) * keep;
        p.position += p.velocity * dt;
        p.angle = Wrap(p.angle + p.spin * dt);
        p.flip = Wrap(p.flip + p.flipSpeed * dt);
    }
    std::erase_if(m_Particles, [this](const Particle& p) { return p.age >= lifetime; });
}

void ParticleBurst::OnCloned(const Engine::CloneMap&) {
    // A copy is another object: it draws its own stream and starts without pieces.
    m_Seeded = false;
    m_State = 0;
    m_Particles.clear();
}

}  // namespace Render
