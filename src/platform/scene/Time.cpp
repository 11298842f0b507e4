/*
 * Reads seconds from the steady clock, whose epoch is arbitrary, so only differences between
 * readings matter, and restores frame time's starting values.
 */
#include "platform/scene/Time.h"

#include <chrono>

namespace Engine {

double SystemClock::Now() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void Time::Reset() {
    s_DeltaTime = 0.0f;
    s_UnscaledDeltaTime = 0.0f;
    s_Time = 0.0;
    s_Realtime = 0.0;
    s_TimeScale = 1.0f;
    s_FixedDeltaTime = 0.02f;
    s_FrameCount = 0;
    s_InFixedStep = false;
}

}  // namespace Engine
