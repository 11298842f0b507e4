#pragma once
// Process-wide state (registries, caches, the live dispatcher, the world) must be wiped between
// tests. Each owner registers how to reset its part; tests call ResetProcessState().

#include <functional>

namespace Engine {

// Registers a reset step; returns true so it can initialise a static flag.
bool RegisterProcessReset(std::function<void()> reset);

// Test-only: destroys the world's objects and resets time, random source, logger, run settings
// and every registered part, in registration order.
void ResetProcessState();

}  // namespace Engine
