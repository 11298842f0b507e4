#pragma once
// The composition of the game scene: which objects exist, where the controllers sit below the
// dispatcher and the static container, and the scene values.

#include <memory>
#include <string>
#include <vector>

#include "board/BoardSceneValues.h"
#include "game/records/LevelData.h"
#include "platform/scene/GameObject.h"

class DataController;
class GameController;
class GameHints;
class GamePlaySprite;
class LevelSprite;
class SettingsUI;
struct DevToolsSettings;
struct GameConfig;
namespace ZEQ {
class ABTestController;
class ConsentController;
class ServicesController;
class WavesController;
struct ServicesConfig;
}
namespace Render {
class Camera;
}
namespace ZEQModules {
class CheatCode;
class CheatCodeController;
}  // namespace ZEQModules

namespace app {

class BoardSpeech;
class KeyboardPlay;
class LifecycleProbe;

struct SceneHandles {
    Engine::GameObject* dispatcher = nullptr;
    Engine::GameObject* staticObjects = nullptr;
    std::vector<LifecycleProbe*> probes;
    GamePlaySprite* gamePlay = nullptr;
    LevelSprite* board = nullptr;
    Render::Camera* camera = nullptr;  // looks at the board from above and in front
    ZEQ::ServicesController* services = nullptr;
    DataController* data = nullptr;
    GameController* game = nullptr;         // with the game flow (a services configuration given)
    GameHints* hints = nullptr;             // with the game flow: the hints and the fewest-moves line
    ZEQ::ABTestController* abTest = nullptr;
    ZEQ::WavesController* waves = nullptr;
    ZEQ::ConsentController* consent = nullptr;  // the start-up consent gate (with the services)
    SettingsUI* settings = nullptr;             // the settings screen and its gear
    ZEQModules::CheatCode* cheatCode = nullptr;                      // below the module holder
    ZEQModules::CheatCodeController* cheatCodeController = nullptr;  // with the game flow
    KeyboardPlay* keyboard = nullptr;  // the player keys and their focus ring (GameExtras.keyboard)
    BoardSpeech* speech = nullptr;     // the game in words, for a screen reader (the same switch)
};

// The services configuration and the game configuration the scene's controllers are given.
struct SceneConfig {
    std::shared_ptr<ZEQ::ServicesConfig> services;
    const GameConfig* game = nullptr;
    bool ecpmWaterfall = false;  // the hub composes the eCPM waterfall in front of the mediation module
    std::string privacyPolicyUrl;  // the consent screen's page; empty: the built-in one
    const DevToolsSettings* devtools = nullptr;  // null: the defaults
};

// A small level of three colours in five tubes, for screenshots and benchmarks of the board.
LevelData SampleLevel();

// Builds the scene into the world; call inside World::LoadScene.
SceneHandles BuildGameScene(const BoardSceneValues& values = {}, const SceneConfig& config = {});

}  // namespace app
