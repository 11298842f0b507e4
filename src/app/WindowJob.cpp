#include "app/WindowJob.h"

#include <fstream>
#include <iostream>

#include "app/GameScene.h"
#include "app/HeadlessDriver.h"
#include "app/Startup.h"
#include "app/StopSignals.h"
#include "devtools/CheatCode.h"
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
    Engine::Application::SetTargetFrameRate(FRAME_RATE);

    Desktop::WindowSettings settings;
    settings.device = Desktop::FindDevicePreset(options.device).value_or(Desktop::PhonePreset());
    settings.visible = options.screenshot.empty();  // a screenshot run draws without showing up
    std::string error;
    std::unique_ptr<Desktop::Window> window = Desktop::Window::Open(settings, error);
    if (!window) {
        std::cerr << "huestack: " << error << " (use --headless to run without a display)\n";
        return 1;
    }

    Options windowed = options;
    windowed.windowed = true;
    auto start = StartGame(windowed, std::cerr);
    if (!start) return 1;
    const auto keys = KeyRoute(*start);
    window->SetKeyHandler([keys](const std::string& name) { keys(name); });

    // The developer panel draws in the window's GUI frame and watches every release for its
    // corner gesture (y measured from the bottom).
    Engine::Ref<ZEQModules::CheatCode> panel(start->scene.cheatCode);
    window->SetGuiHandler([panel] {
        if (ZEQModules::CheatCode* p = panel.Get()) p->DrawGui();
    });
    window->SetReleaseHandler([panel](const glm::vec2& pixel, bool taken) {
        if (ZEQModules::CheatCode* p = panel.Get())
            p->OnPointerRelease({pixel.x, static_cast<float>(Engine::Screen::Height()) - pixel.y}, taken);
    });

    if (!options.script.empty()) {
        // Set up a scene state to look at (taps, keys, levels) with the driver's commands; they
        // run on the manual clock before the window takes over with the system clock.
        std::ifstream script(options.script);
        if (!script) {
            std::cerr << "huestack: cannot read the script " << options.script << "\n";
            return 1;
        }
        HeadlessDriver driver(start->scene);
        driver.onKey = keys;
        std::string line;
        while (std::getline(script, line)) {
            if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
            auto answer = driver.Handle(line);
            if (!answer.value("ok", false)) std::cerr << "huestack: script: " << answer.dump() << "\n";
        }
    }

    Desktop::RunOptions run;
    run.frames = options.frames;
    run.screenshot = options.screenshot;
    if (!run.screenshot.empty() && !run.frames) run.frames = SCREENSHOT_FRAMES;
    int status = 0;
    {
        // A stop signal closes the window as its close button does, from an idle wait too.
        StopSignals::StopWatcher stop([w = window.get()] { w->RequestClose(); });
        status = window->Run(run);
    }
    window.reset();
    return status;
}

}  // namespace app
