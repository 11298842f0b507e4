/*
 * Gathers log lines in a bounded buffer and lists them in a full-screen window. The constructor
 * registers a sink with the logger, which writes lines into it whether or not the window is drawn.
 * DrawGui works on a copy of the buffer, and OnDestroy takes the sink out of the logger again.
 */
#include "devtools/LogViewer.h"

#include <deque>
#include <mutex>

#include "platform/gui/ImmediateGui.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/RunSettings.h"

namespace ZEQModules {

// The buffer between the logger and the viewer. Both sides take the mutex, so lines may be written
// from another thread while the viewer reads.
class LogViewer::Sink final : public Engine::ILogSink {
public:
    void Write(const Engine::LogLine& line) override {
        std::lock_guard lock(m_Mutex);
        m_Lines.push_back(line);
        while (m_Lines.size() > MAX_LINES) m_Lines.pop_front();
    }
    // Returns a copy made under the lock, so the caller can walk the lines while new ones arrive.
    std::vector<Engine::LogLine> Lines() const {
        std::lock_guard lock(m_Mutex);
        return {m_Lines.begin(), m_Lines.end()};
    }

private:
    mutable std::mutex m_Mutex;
    std::deque<Engine::LogLine> m_Lines;
};

LogViewer::LogViewer() : m_Sink(std::make_shared<Sink>()) { Engine::Log::AddSink(m_Sink); }

// Not in the destructor: at exit the logger may be gone before the scene. The sink is shared,
// so one left behind by a scene dropped without destruction notices still holds nothing of ours.
void LogViewer::OnDestroy() { Engine::Log::RemoveSink(m_Sink); }

std::vector<Engine::LogLine> LogViewer::Lines() const { return m_Sink->Lines(); }

void LogViewer::DrawGui() {
    const float W = static_cast<float>(Engine::Screen::Width());
    const float H = static_cast<float>(Engine::Screen::Height());
    const float font = static_cast<float>(Engine::Screen::Width() / 40);  // NOLINT(bugprone-integer-division): whole pixels, as the panel's other sizes
    if (!Gui::Immediate::BeginFloating("##LogViewer", {0.0f, 0.0f, W, H}, font)) return;
    Gui::Immediate::FillRect({0.0f, 0.0f, W, H}, {0.0f, 0.0f, 0.0f, 0.85f});
    const float row = font * 1.4f;
    // Closing does not return early: the rest of the frame is still drawn, so the begun window
    // reaches EndFloating.
    if (Gui::Immediate::Button("LogViewerClose", "Close", {20.0f, 20.0f, font * 6.0f, row * 1.5f}, {1, 1, 1, 1}))
        gameObject()->SetActive(false);
    const auto lines = Lines();
    glm::vec2 scroll{0.0f};
    // Starts below the button with 20 pixels above and below it. At a width of 1000, font is 25,
    // row 35 and the button 52.5 high, so the list begins at 92.5.
    const Gui::PixelRect view{0.0f, 40.0f + row * 1.5f, W, H - 40.0f - row * 1.5f};
    // One row more than there are lines leaves a blank row after the newest.
    if (Gui::Immediate::BeginScroll("LogViewerLines", view, row * static_cast<float>(lines.size() + 1), 0.05f * W,
                                    scroll)) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const Engine::LogLine& l = lines[i];
            const glm::vec4 colour = l.severity == Engine::LogSeverity::Message   ? glm::vec4{1, 1, 1, 1}
                                     : l.severity == Engine::LogSeverity::Warning ? glm::vec4{1, 0.85f, 0.3f, 1}
                                                                                  : glm::vec4{1, 0.45f, 0.4f, 1};
            Gui::Immediate::Label({10.0f, row * static_cast<float>(i), W - 20.0f, row},
                                  std::string(Engine::SeverityName(l.severity)) + ": " + l.text, colour);
        }
        Gui::Immediate::EndScroll();
    }
    Gui::Immediate::EndFloating();
}

}  // namespace ZEQModules
