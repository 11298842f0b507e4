/*
 * Builds the scene and runs it without a window in one of two ways: a set number of frames
 * followed by one JSON summary, or a loop that answers command lines until quit, stop or end of
 * input. The log sink goes in before StartGame and is then handed to the driver, so the two share
 * one record. Both ways pass through the driver's Quit before they return 0; a start that fails
 * returns 1.
 */
#include "app/HeadlessJob.h"

#include <iostream>
#include <utility>
#include <nlohmann/json.hpp>

#include "app/GameScene.h"
#include "app/HeadlessDriver.h"
#include "app/LifecycleProbe.h"
#include "app/Startup.h"
#include "board/GamePlaySprite.h"
#include "platform/scene/Log.h"
#include "platform/scene/Random.h"
#include "platform/scene/RunSettings.h"
#include "platform/scene/World.h"

namespace app {

namespace {

nlohmann::ordered_json Summary(HeadlessDriver& driver, const SceneHandles& scene) {
    nlohmann::ordered_json controllers = nlohmann::ordered_json::array();
    int located = 0;
    for (LifecycleProbe* probe : scene.probes) {
        if (probe->Located()) ++located;
        controllers.push_back({{"name", probe->gameObject()->Name()},
                               {"interface", probe->Interface()},
                               {"located", probe->Located()},
                               {"steps", probe->Steps()}});
    }
    // The board answer is shaped for the command protocol, so its status field is dropped when it
    // is nested in the summary.
    nlohmann::ordered_json board = driver.Board();
    board.erase("ok");
    return {{"frames", driver.FramesRun()}, {"controllersLocated", located},
            {"controllers", controllers},   {"board", board}};
}

}  // namespace

int RunHeadless(const Options& options, std::istream& in, std::ostream& out, std::function<bool()> stopRequested) {
    // Added first, so the driver's `log` holds what the scene load wrote too.
    auto startLog = std::make_shared<Engine::CaptureSink>(HeadlessDriver::LOG_LINES_KEPT);
    Engine::Log::AddSink(startLog);
    auto start = StartGame(options, std::cerr);
    if (!start) {
        Engine::Log::RemoveSink(startLog);
        return 1;
    }
    const SceneHandles& scene = start->scene;

    HeadlessDriver driver(scene, startLog);
    driver.stopRequested = std::move(stopRequested);
    driver.onKey = KeyRoute(*start);
    if (options.frames) {
        driver.RunFrames(*options.frames);
        driver.Quit();
        // Printed after Quit, so the board shown is the one the quit path left.
        out << Summary(driver, scene).dump() << std::endl;
        return 0;
    }
    std::string line;
    // The quit and stop tests come before ReadLine, which may block: after a quit command no
    // further line is waited for.
    while (!driver.QuitRequested() && !(driver.stopRequested && driver.stopRequested()) &&
           HeadlessDriver::ReadLine(in, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        out << driver.HandleLine(line) << std::endl;
    }
    driver.Quit();  // end of input quits as the player closing the app would
    return 0;
}

}  // namespace app
