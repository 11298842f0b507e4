#pragma once
// The clock the SDK stand-ins measure their start-up delays and ad latencies on. It is handed to
// each stand-in (SetClock), so the headless driver can put them on its frames while the window
// keeps real time.
//
//   WallClock     steady real time; moves by itself, readable from any thread
//   EngineClock   the real time the world keeps (Engine::Time::RealtimeSinceStartup): the system
//                 clock in the window, the frames' fixed steps headless; main thread only
//
// A stepped clock moves only between frames. Work a stand-in's worker thread would wait out on
// it is released on the main thread at the frame the clock reaches it, and the frame goes on once
// the worker has handed its answers over, so they come at the same frame on every run.

#include <memory>

namespace Platform::Sdk {

class SdkClock {
public:
    virtual ~SdkClock() = default;
    virtual double Seconds() const = 0;  // monotonic
    virtual bool Stepped() const = 0;
};

class WallClock final : public SdkClock {
public:
    double Seconds() const override;
    bool Stepped() const override { return false; }
};

class EngineClock final : public SdkClock {
public:
    double Seconds() const override;
    bool Stepped() const override { return true; }
};

std::shared_ptr<const SdkClock> SharedWallClock();
std::shared_ptr<const SdkClock> SharedEngineClock();

// Frame steps summed in floating point fall a hair short of the time they add up to (120 steps
// of 1/60 s make 1.9999999999999933 s): a time reached within this much counts as reached.
inline constexpr double CLOCK_SLACK_SECONDS = 1e-9;
inline bool Reached(double now, double due) { return now + CLOCK_SLACK_SECONDS >= due; }

}  // namespace Platform::Sdk
