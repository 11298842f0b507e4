#pragma once
// The process-wide list of playing animations and the frame loop's hook into it.
//
// Every animation built by Tween.h joins the manager and first steps on the next frame. The
// manager is stepped once per frame by a Runner on the survivor object "[Tweens]", created on
// first use. Survivors come first in tree order, so the tweens step before the scene's own
// per-frame steps: a tween started from an Update first moves on the next frame. Scaled time
// (frozen at time scale 0) unless an animation asks for unscaled time.
//
// A process reset (Engine::ResetProcessState) drops every animation without running actions.
// Main thread only, like the rest of the scene.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Engine {
class GameObject;
}

namespace Tween {

class Animation;

class Manager {
public:
    static constexpr const char* RUNNER_NAME = "[Tweens]";

    static Manager& Instance();

    void Add(std::shared_ptr<Animation> animation);     // the builders' call; once per animation
    void Step(float scaledDelta, float unscaledDelta);  // one frame
    void KillAll(bool complete = false);
    // Kills every animation bound to `target` (for a sequence: any of its elements); the count.
    std::size_t KillTarget(const Engine::Object* target, bool complete = false);
    std::size_t ActiveCount() const;  // live top-level animations
    void Reset();

private:
    Manager() = default;
    void EnsureRunner();

    std::vector<std::shared_ptr<Animation>> m_Animations;  // top-level, in order of creation
    Engine::Ref<Engine::GameObject> m_Runner;
    bool m_Stepping = false;
};

// Steps the manager from the frame loop; lives on the "[Tweens]" survivor.
class Runner final : public Engine::Component {
public:
    std::string TypeName() const override { return "Tween::Runner"; }

protected:
    void Update() override;
};

}  // namespace Tween
