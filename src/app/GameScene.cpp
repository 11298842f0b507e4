#include "app/GameScene.h"

#include "app/BoardCamera.h"
#include "app/LifecycleProbe.h"
#include "game/config/GameConfig.h"
#include "services/data/DataController.h"
#include "services/hub/ServicesController.h"
#include "board/BoardPrefab.h"
#include "framework/EventController.h"
#include "framework/ModuleController.h"
#include "framework/StaticObjectsContainer.h"
#include "platform/scene/World.h"

namespace app {

namespace {
template <class Probe>
Probe* AddProbe(Engine::GameObject& parent, const char* name, SceneHandles& handles) {
    Engine::GameObject* object = parent.CreateChild(name);
    Probe* probe = object->AddComponent<Probe>();
    handles.probes.push_back(probe);
    return probe;
}
}  // namespace

SceneHandles BuildGameScene(const BoardSceneValues& values, const SceneConfig& config) {
    auto& world = Engine::World::Instance();
    SceneHandles h;

    world.CreateObject("ModuleController")->AddComponent<ZEQModules::ModuleController>();

    // Controllers that survive scene loads hang below the static container's node.
    h.staticObjects = world.CreateObject("StaticObjects");
    auto* container = h.staticObjects->AddComponent<ZEQ::StaticObjectsContainer>();
    Engine::GameObject* staticNode = h.staticObjects->CreateChild("Controllers");
    container->staticControllersParent = staticNode;
    AddProbe<ListenerProbe>(*staticNode, "ListenerProbe", h);
    AddProbe<QuitProbe>(*staticNode, "QuitProbe", h);

    h.dispatcher = world.CreateObject("EventController");
    auto* dispatcher = h.dispatcher->AddComponent<ZEQ::EventController>();
    dispatcher->m_IsDontDestroy = true;
    // The hub and the data controller come first below the dispatcher: they wake before
    // anything that changes the player record.
    if (config.services) {
        Engine::GameObject* services = h.dispatcher->CreateChild("ServicesController");
        h.services = services->AddComponent<ZEQ::ServicesController>();
        h.services->config = config.services;
        Engine::GameObject* data = h.dispatcher->CreateChild("DataController");
        h.data = data->AddComponent<DataController>();
        if (config.game) {
            h.data->baseGameConfig = config.game->baseGameConfig;
            h.data->gameResources = config.game->gameResources;
        }
    }
    AddProbe<AwakeProbe>(*h.dispatcher, "AwakeProbe", h);
    AddProbe<StartProbe>(*h.dispatcher, "StartProbe", h);
    Engine::GameObject* group = h.dispatcher->CreateChild("Steps");
    AddProbe<UpdateProbe>(*group, "UpdateProbe", h);
    AddProbe<FixedUpdateProbe>(*group, "FixedUpdateProbe", h);
    AddProbe<PauseProbe>(*group, "PauseProbe", h);

    BoardObjects board = BuildBoard(nullptr, values);
    h.gamePlay = board.gamePlay;
    h.board = board.board;

    // The camera clears to the background's colour, so a view wider than the board shows no seam.
    const glm::vec4 clear = board.gamePlay->backgroundMesh && board.gamePlay->backgroundMesh->material
                                ? board.gamePlay->backgroundMesh->material->color
                                : glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    if (board.gamePlay->backgroundMesh) board.gamePlay->backgroundMesh->fillsView = true;
    h.camera = AddBoardCamera(h.board, clear);
    return h;
}

LevelData StartingLevel() {
    LevelData level;
    level.numberTube = 5;
    level.ballToRemove = 2;
    level.tubeData = {{{0, 1, 2, 0}}, {{1, 2, 0, 1}}, {{2, 0, 1, 2}}};
    return level;
}

}  // namespace app
