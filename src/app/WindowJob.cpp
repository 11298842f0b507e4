#include "app/WindowJob.h"

#include <iostream>

#include "app/GameScene.h"
#include "board/GamePlaySprite.h"
#include "platform/scene/Random.h"
#include "platform/scene/RunSettings.h"
#include "platform/scene/World.h"
#include "platform/window/Window.h"

namespace app {

namespace {
constexpr int FRAME_RATE = 60;
constexpr std::int64_t SCREENSHOT_FRAMES = 30;  // enough for the first layout and fit to settle
}  // namespace

int RunWindow(const Options& options) {
    Engine::Application::SetMode(options.mode == "editor" ? Engine::RunMode::Editor : Engine::RunMode::Player);
    Engine::Application::SetPlatform(options.platform == "ios" ? Engine::RuntimePlatform::IPhonePlayer
                                                               : Engine::RuntimePlatform::Android);
    Engine::Application::SetTargetFrameRate(FRAME_RATE);
    Engine::Random::InitState(static_cast<std::int32_t>(options.seed.value_or(0)));

    Desktop::WindowSettings settings;
    settings.device = Desktop::FindDevicePreset(options.device).value_or(Desktop::PhonePreset());
    settings.visible = options.screenshot.empty();  // a screenshot run draws without showing up
    std::string error;
    std::unique_ptr<Desktop::Window> window = Desktop::Window::Open(settings, error);
    if (!window) {
        std::cerr << "huestack: " << error << " (use --headless to run without a display)\n";
        return 1;
    }

    auto& world = Engine::World::Instance();
    SceneHandles scene;
    world.LoadScene([&] { scene = BuildGameScene(); });
    if (scene.gamePlay) scene.gamePlay->SetLevelData(StartingLevel());

    Desktop::RunOptions run;
    run.frames = options.frames;
    run.screenshot = options.screenshot;
    if (!run.screenshot.empty() && !run.frames) run.frames = SCREENSHOT_FRAMES;
    const int status = window->Run(run);
    window.reset();
    return status;
}

}  // namespace app
