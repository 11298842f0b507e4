/*
 * Passes each log line through a severity filter, then to standard error and to the registered
 * sinks in the order they were added. One process-wide state holds the filter, the stderr switch
 * and the sink list, and its mutex serialises delivery and list changes. The capturing sink guards
 * its stored lines with a mutex of its own, so they can be read while other threads log.
 */
#include "platform/scene/Log.h"

#include <algorithm>
#include <atomic>

#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

namespace Engine {

namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::shared_ptr<ILogSink>> sinks;
    // Atomic, so the filter can be read and set without taking the mutex.
    std::atomic<int> minimum{static_cast<int>(LogSeverity::Message)};
    std::atomic<bool> stderrEnabled{true};
    std::shared_ptr<spdlog::logger> stderrLogger;
};

LogState& State() {
    // Built on first use, so logging also works during static initialisation of other files.
    static LogState state;
    return state;
}

// Call with the state's mutex held: both the lazy creation and the single-threaded spdlog sink
// rely on it.
spdlog::logger& StderrLogger() {
    auto& s = State();
    if (!s.stderrLogger) {
        s.stderrLogger = std::make_shared<spdlog::logger>(
            "huestack", std::make_shared<spdlog::sinks::stderr_sink_st>());
        s.stderrLogger->set_pattern("[%l] %v");
        s.stderrLogger->set_level(spdlog::level::trace);
    }
    return *s.stderrLogger;
}

spdlog::level::level_enum ToSpd(LogSeverity severity) {
    switch (severity) {
        case LogSeverity::Message: return spdlog::level::info;
        case LogSeverity::Warning: return spdlog::level::warn;
        case LogSeverity::Error:
        // Assertions share the error level, so stderr shows both as "[error]"; sinks still get the
        // exact severity.
        case LogSeverity::Assertion: return spdlog::level::err;
        case LogSeverity::Exception: return spdlog::level::critical;
    }
    return spdlog::level::info;
}

}  // namespace

std::string_view SeverityName(LogSeverity severity) {
    switch (severity) {
        case LogSeverity::Message: return "message";
        case LogSeverity::Warning: return "warning";
        case LogSeverity::Error: return "error";
        case LogSeverity::Assertion: return "assertion";
        case LogSeverity::Exception: return "exception";
    }
    return "message";
}

void CaptureSink::Write(const LogLine& line) {
    std::lock_guard lock(m_Mutex);
    m_Lines.Push(line);
}

std::vector<LogLine> CaptureSink::Lines() const {
    std::lock_guard lock(m_Mutex);
    return {m_Lines.begin(), m_Lines.end()};
}

std::vector<LogLine> CaptureSink::Take(std::uint64_t* dropped) {
    std::lock_guard lock(m_Mutex);
    auto [lines, letGo] = m_Lines.Take();
    if (dropped) *dropped = letGo;
    return lines;
}

bool CaptureSink::Contains(LogSeverity severity, std::string_view text) const {
    std::lock_guard lock(m_Mutex);
    // Empty text matches any line of the given severity.
    return std::any_of(m_Lines.begin(), m_Lines.end(), [&](const LogLine& l) {
        return l.severity == severity && l.text.find(text) != std::string::npos;
    });
}

void CaptureSink::Clear() {
    std::lock_guard lock(m_Mutex);
    m_Lines.Clear();
}

void Log::Write(LogSeverity severity, std::string_view text) {
    auto& s = State();
    // With the minimum at Warning (1), a Message (0) returns here, before the text is copied or
    // the lock taken.
    if (static_cast<int>(severity) < s.minimum.load()) return;
    LogLine line{severity, std::string(text)};
    std::lock_guard lock(s.mutex);
    if (s.stderrEnabled.load()) {
        // The text goes in as an argument, so braces in it are not parsed as a format.
        StderrLogger().log(ToSpd(severity), "{}", line.text);
    }
    // Sinks run under the non-recursive mutex, so a sink's Write must not log or add or remove
    // sinks.
    for (auto& sink : s.sinks) sink->Write(line);
}

void Log::SetFilter(LogSeverity minimum) { State().minimum = static_cast<int>(minimum); }

LogSeverity Log::Filter() { return static_cast<LogSeverity>(State().minimum.load()); }

void Log::AddSink(std::shared_ptr<ILogSink> sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.push_back(std::move(sink));
}

void Log::RemoveSink(const std::shared_ptr<ILogSink>& sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Removes every entry for this pointer, so a sink added twice goes completely; an unknown one
    // changes nothing.
    s.sinks.erase(std::remove(s.sinks.begin(), s.sinks.end(), sink), s.sinks.end());
}

void Log::SetStderrEnabled(bool enabled) { State().stderrEnabled = enabled; }

void Log::Reset() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // The stderr logger, once built, is kept.
    s.sinks.clear();
    s.minimum = static_cast<int>(LogSeverity::Message);
    s.stderrEnabled = true;
}

}  // namespace Engine
