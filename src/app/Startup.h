#pragma once
// What every run does before its first frame: the run settings, the random seeds, the data
// folder's lock and preference store (a folder another process owns stops the program), the
// configuration and scene values (a bad file stops the program with every error printed), and
// the game scene.

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "devtools/DeveloperKeys.h"
#include "app/GameScene.h"
#include "app/KeyboardPlay.h"
#include "devtools/DevToolsSettings.h"
#include "app/Options.h"
#include "game/config/GameConfig.h"

namespace app {

struct GameStart {
    SceneHandles scene;
    devtools::DeveloperKeys* keys = nullptr;
    GameConfig config;
    DevToolsSettings devtools;
};

// Nothing when the configuration is broken (the errors went to `errors`).
std::optional<GameStart> StartGame(const Options& options, std::ostream& errors);

// Where a key press goes, by name, in the window, the page and the driver alike: a developer
// letter to the developer keys, a player key to the keyboard play (while its switch is on).
std::function<KeyResult(const std::string&)> KeyRoute(const GameStart& start);

// The seed of a run: --seed, else 0 headless (repeatable) and the clock in the window.
std::int64_t RunSeed(const Options& options, bool windowed);

}  // namespace app
