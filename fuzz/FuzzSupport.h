#pragma once
// Shared by the fuzz programs: the input as text, a quiet log, and a check that stops the run
// (libFuzzer then keeps the input as a crash) when a property of the code under test fails.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/scene/Log.h"

namespace fuzz {

inline std::string Text(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// Log lines would flood the fuzzer's own output and slow every run.
inline void QuietLog() {
    Engine::Log::Reset();
    Engine::Log::SetStderrEnabled(false);
}

inline void Check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

// A configuration error names the kind of a bad value and never quotes it: a value of any size
// must not make a message of that size (nor the work of writing it out).
inline void CheckRuleIsShort(const std::string& rule) {
    Check(!rule.empty(), "every error gives its rule");
    Check(rule.size() <= 300, "an error's rule does not quote the value");
}

}  // namespace fuzz
