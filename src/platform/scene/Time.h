#pragma once
// Frame time as the game sees it. The world advances it once per frame from an IClock:
// the window uses the system clock, tests and the headless driver a ManualClock stepped by hand.

#include <cstdint>
#include <memory>

namespace Engine {

class IClock {
public:
    virtual ~IClock() = default;
    virtual double Now() const = 0;  // seconds, monotonic
};

class SystemClock final : public IClock {
public:
    double Now() const override;
};

class ManualClock final : public IClock {
public:
    double Now() const override { return m_Now; }
    void Advance(double seconds) { m_Now += seconds; }

private:
    double m_Now = 0.0;
};

class Time {
public:
    static float DeltaTime() { return s_DeltaTime; }                  // scaled step of this frame
    static float UnscaledDeltaTime() { return s_UnscaledDeltaTime; }  // real step of this frame
    static double SinceStart() { return s_Time; }                     // scaled seconds since start
    static double RealtimeSinceStartup() { return s_Realtime; }       // real seconds since start
    static float TimeScale() { return s_TimeScale; }
    static void SetTimeScale(float scale) { s_TimeScale = scale < 0.0f ? 0.0f : scale; }
    static float FixedDeltaTime() { return s_FixedDeltaTime; }
    static void SetFixedDeltaTime(float step) { s_FixedDeltaTime = step > 0.0f ? step : 0.02f; }
    static std::int64_t FrameCount() { return s_FrameCount; }
    static bool InFixedStep() { return s_InFixedStep; }

    // The longest real step a single frame accounts for (a debugger pause is not a time jump).
    static constexpr float MAX_DELTA_TIME = 1.0f / 3.0f;

    static void Reset();  // test-only, through ResetProcessState

private:
    friend class World;

    static inline float s_DeltaTime = 0.0f;
    static inline float s_UnscaledDeltaTime = 0.0f;
    static inline double s_Time = 0.0;
    static inline double s_Realtime = 0.0;
    static inline float s_TimeScale = 1.0f;
    static inline float s_FixedDeltaTime = 0.02f;
    static inline std::int64_t s_FrameCount = 0;
    static inline bool s_InFixedStep = false;
};

}  // namespace Engine
