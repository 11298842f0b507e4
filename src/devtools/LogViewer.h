#pragma once
// The in-game log viewer ("Show Reporter"): the last MAX_LINES log lines since the panel was
// built, newest last, in a window over the game with a "Close" button that hides the viewer
// again. It collects while hidden, so it shows what led up to opening it.

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Log.h"

namespace ZEQModules {

class LogViewer : public Engine::Component {
public:
    static constexpr std::size_t MAX_LINES = 300;

    LogViewer();
    LogViewer(const LogViewer&) = delete;

    std::vector<Engine::LogLine> Lines() const;
    void DrawGui();

protected:
    void OnDestroy() override;

private:
    class Sink;
    std::shared_ptr<Sink> m_Sink;
};

}  // namespace ZEQModules
