#pragma once
// The headless driver: one JSON command per line in, one JSON answer per line out. Frames are
// fixed steps of 1/60 s and the real-time clock advances by the same step, so a script is
// deterministic. The protocol is documented in docs/driver.md.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/GameScene.h"
#include "platform/scene/Log.h"

namespace app {

class HeadlessDriver {
public:
    static constexpr double FRAME_STEP = 1.0 / 60.0;

    // `startLog`: a sink added before the scene was built, so `log` also answers what the start
    // wrote (the consent gate may decide inside the scene load); without one the driver adds its own.
    explicit HeadlessDriver(SceneHandles scene, std::shared_ptr<Engine::CaptureSink> startLog = nullptr);
    ~HeadlessDriver();

    // Handles one command line and gives its answer.
    nlohmann::ordered_json Handle(const std::string& line);
    bool QuitRequested() const { return m_Quit; }
    std::int64_t FramesRun() const { return m_Frames; }

    void RunFrames(std::int64_t n);
    void Quit();
    nlohmann::ordered_json Board() const;  // the answer of the board command

    // Where key presses go (the developer keys); false: not taken.
    std::function<bool(const std::string&)> onKey;

private:
    nlohmann::ordered_json Dispatch(const std::string& cmd, const nlohmann::json& command);
    nlohmann::ordered_json LoadLevel(const nlohmann::json& command);
    nlohmann::ordered_json TapTube(const nlohmann::json& command);
    nlohmann::ordered_json Tree(const nlohmann::json& command) const;
    nlohmann::ordered_json Tap(const nlohmann::json& command);
    nlohmann::ordered_json Prefs() const;
    nlohmann::ordered_json Ad(const nlohmann::json& command);
    nlohmann::ordered_json Ab(const nlohmann::json& command);
    nlohmann::ordered_json Store(const nlohmann::json& command);
    nlohmann::ordered_json Cheat(const nlohmann::json& command);
    nlohmann::ordered_json CheatPassword(const nlohmann::json& command);
    nlohmann::ordered_json Gesture(const nlohmann::json& command);
    nlohmann::ordered_json CheatClose();
    nlohmann::ordered_json CheatState();
    // A press the panel takes while it is up, as its window takes every click.
    std::optional<nlohmann::ordered_json> CoveredByPanel() const;

    SceneHandles m_Scene;
    std::shared_ptr<Engine::CaptureSink> m_Log;
    std::int64_t m_Frames = 0;
    bool m_Quit = false;
};

nlohmann::ordered_json Error(const std::string& message);

}  // namespace app
