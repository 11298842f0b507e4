#pragma once
// The composition of the game scene: which objects exist, where the controllers sit below the
// dispatcher and the static container, and the scene values.

#include <vector>

#include "board/BoardSceneValues.h"
#include "game/records/LevelData.h"
#include "platform/scene/GameObject.h"

class GamePlaySprite;
class LevelSprite;
namespace Render {
class Camera;
}

namespace app {

class LifecycleProbe;

struct SceneHandles {
    Engine::GameObject* dispatcher = nullptr;
    Engine::GameObject* staticObjects = nullptr;
    std::vector<LifecycleProbe*> probes;
    GamePlaySprite* gamePlay = nullptr;
    LevelSprite* board = nullptr;
    Render::Camera* camera = nullptr;  // looks at the board from above and in front
};

// The level the board starts with until the game flow deals levels: three colours, five tubes.
LevelData StartingLevel();

// Builds the scene into the world; call inside World::LoadScene.
SceneHandles BuildGameScene(const BoardSceneValues& values = {});

}  // namespace app
