#pragma once
// The composition of the game scene: which objects exist, where the controllers sit below the
// dispatcher and the static container, and the scene values.

#include <vector>

#include "platform/scene/GameObject.h"

namespace app {

class LifecycleProbe;

struct SceneHandles {
    Engine::GameObject* dispatcher = nullptr;
    Engine::GameObject* staticObjects = nullptr;
    std::vector<LifecycleProbe*> probes;
};

// Builds the scene into the world; call inside World::LoadScene.
SceneHandles BuildGameScene();

}  // namespace app
