/*
 * Reads seconds from the steady clock or from the engine's time, and shares one instance of each
 * clock.
 */
#include "platform/sdk/SdkClock.h"

#include <chrono>

#include "platform/scene/Time.h"

namespace Platform::Sdk {

double WallClock::Seconds() const {
    // The steady clock's epoch is arbitrary, so only differences between readings have a meaning.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double EngineClock::Seconds() const { return Engine::Time::RealtimeSinceStartup(); }

std::shared_ptr<const SdkClock> SharedWallClock() {
    static const auto clock = std::make_shared<const WallClock>();
    return clock;
}

std::shared_ptr<const SdkClock> SharedEngineClock() {
    static const auto clock = std::make_shared<const EngineClock>();
    return clock;
}

}  // namespace Platform::Sdk
