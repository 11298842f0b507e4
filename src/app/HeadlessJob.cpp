#include "app/HeadlessJob.h"

#include <iostream>
#include <nlohmann/json.hpp>

#include "app/GameScene.h"
#include "app/LifecycleProbe.h"
#include "platform/scene/Log.h"
#include "platform/scene/Random.h"
#include "platform/scene/RunSettings.h"
#include "platform/scene/World.h"

namespace app {

namespace {

constexpr double FRAME_STEP = 1.0 / 60.0;

void ApplyRunSettings(const Options& options) {
    Engine::Application::SetMode(options.mode == "editor" ? Engine::RunMode::Editor : Engine::RunMode::Player);
    Engine::Application::SetPlatform(options.platform == "ios" ? Engine::RuntimePlatform::IPhonePlayer
                                                               : Engine::RuntimePlatform::Android);
    if (options.device == "tablet") {
        Engine::Screen::Set(1536, 2048, 264.0f);
    } else {
        Engine::Screen::Set(1080, 1920, 420.0f);
    }
    Engine::Random::InitState(static_cast<std::int32_t>(options.seed.value_or(0)));
}

nlohmann::ordered_json Summary(std::int64_t frames, const SceneHandles& scene) {
    nlohmann::ordered_json controllers = nlohmann::ordered_json::array();
    int located = 0;
    for (LifecycleProbe* probe : scene.probes) {
        if (probe->Located()) ++located;
        controllers.push_back({{"name", probe->gameObject()->Name()},
                               {"interface", probe->Interface()},
                               {"located", probe->Located()},
                               {"steps", probe->Steps()}});
    }
    return {{"frames", frames}, {"controllersLocated", located}, {"controllers", controllers}};
}

}  // namespace

int RunHeadless(const Options& options, std::istream& /*in*/, std::ostream& out) {
    ApplyRunSettings(options);
    auto& world = Engine::World::Instance();
    SceneHandles scene;
    world.LoadScene([&] { scene = BuildGameScene(); });

    const std::int64_t frames = options.frames.value_or(0);
    for (std::int64_t i = 0; i < frames; ++i) world.Step(FRAME_STEP);
    world.Quit();
    out << Summary(frames, scene).dump() << std::endl;
    return 0;
}

}  // namespace app
