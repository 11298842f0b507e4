#pragma once
// Engine logger: severities, a filter, and pluggable sinks (standard error by default,
// a capturing sink for tests). Safe to call from any thread.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/History.h"

namespace Engine {

// Ordered by severity: the filter lets a line pass when its severity is at least the minimum.
enum class LogSeverity { Message = 0, Warning = 1, Error = 2, Assertion = 3, Exception = 4 };

std::string_view SeverityName(LogSeverity severity);

struct LogLine {
    LogSeverity severity;
    std::string text;
};

class ILogSink {
public:
    virtual ~ILogSink() = default;
    virtual void Write(const LogLine& line) = 0;
};

// Keeps the lines it receives, the newest `capacity` of them (every line unless given), with a
// count of the older ones let go; tests and the headless driver read them back.
class CaptureSink final : public ILogSink {
public:
    explicit CaptureSink(std::size_t capacity = std::numeric_limits<std::size_t>::max()) : m_Lines(capacity) {}
    void Write(const LogLine& line) override;
    std::vector<LogLine> Lines() const;
    // The lines so far, and forget them; `dropped`, when given, gets how many were let go since
    // the last Take.
    std::vector<LogLine> Take(std::uint64_t* dropped = nullptr);
    bool Contains(LogSeverity severity, std::string_view text) const;  // a line holding text
    void Clear();

private:
    mutable std::mutex m_Mutex;
    History<LogLine> m_Lines;
};

class Log {
public:
    static void Message(std::string_view text) { Write(LogSeverity::Message, text); }
    static void Warning(std::string_view text) { Write(LogSeverity::Warning, text); }
    static void Error(std::string_view text) { Write(LogSeverity::Error, text); }
    static void Assertion(std::string_view text) { Write(LogSeverity::Assertion, text); }
    static void Exception(std::string_view text) { Write(LogSeverity::Exception, text); }
    static void Write(LogSeverity severity, std::string_view text);

    // Lines below the minimum severity are dropped before any sink sees them.
    static void SetFilter(LogSeverity minimum);
    static LogSeverity Filter();

    static void AddSink(std::shared_ptr<ILogSink> sink);
    static void RemoveSink(const std::shared_ptr<ILogSink>& sink);
    // Whether lines also go to standard error (on by default; tests may turn it off).
    static void SetStderrEnabled(bool enabled);

    static void Reset();  // filter lets everything pass, extra sinks removed, stderr on
};

}  // namespace Engine
