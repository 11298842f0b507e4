#pragma once
// What every run does before its first frame: the run settings, the random seeds, the data
// folder's lock and preference store (a folder another process owns stops the program), the
// configuration and scene values (a bad file stops the program with every error printed), and
// the game scene.

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "devtools/DeveloperKeys.h"
#include "app/GameScene.h"
#include "app/KeyboardPlay.h"
#include "devtools/DevToolsSettings.h"
#include "app/Options.h"
#include "board/BoardSceneValues.h"
#include "game/config/GameConfig.h"
#include "platform/sdk/AdNetworkSettings.h"
#include "services/hub/ServicesConfig.h"

namespace app {

struct GameStart {
    SceneHandles scene;
    devtools::DeveloperKeys* keys = nullptr;
    GameConfig config;
    DevToolsSettings devtools;
};

// What every start reads from the assets folder, loaded and checked.
struct GameAssets {
    GameConfig config;
    BoardSceneValues board;
    std::shared_ptr<const ZEQ::ServicesConfig> services;
    Platform::Sdk::AdNetworkSettings adNetwork;
    DevToolsSettings devtools;
};

// Nothing when a file is broken (every error went to `errors`).
std::optional<GameAssets> LoadGameAssets(const Options& options, std::ostream& errors);

// Nothing when the configuration is broken (the errors went to `errors`).
std::optional<GameStart> StartGame(const Options& options, std::ostream& errors);
// The same start from assets loaded before (a program that starts many games reads them once);
// the game gets its own copies, so nothing it changes reaches the next start.
std::optional<GameStart> StartGame(const Options& options, const GameAssets& assets, std::ostream& errors);

// Where a key press goes, by name, in the window, the page and the driver alike: a developer
// letter to the developer keys, a player key to the keyboard play (while its switch is on).
std::function<KeyResult(const std::string&)> KeyRoute(const GameStart& start);

// The seed of a run: --seed, else 0 headless (repeatable) and the clock in the window.
std::int64_t RunSeed(const Options& options, bool windowed);

}  // namespace app
