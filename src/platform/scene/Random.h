#pragma once
// The shared random source (xorshift128). Seedable; its whole state can be read and put
// back, so code that needs private draws can borrow it without disturbing everyone else.

#include <array>
#include <cstdint>

namespace Engine {

class Random {
public:
    using State = std::array<std::uint32_t, 4>;

    static void InitState(std::int32_t seed);
    static State GetState() { return s_State; }
    static void SetState(const State& state);

    static std::int32_t Range(std::int32_t minInclusive, std::int32_t maxExclusive);  // [min, max)
    static float Range(float minInclusive, float maxInclusive);                       // [min, max]
    static float Value();                                                              // [0, 1]

    static void Reset() { InitState(0); }

private:
    static std::uint32_t Next();
    static inline State s_State{0u, 1u, 1812433254u, 3713074005u};
};

}  // namespace Engine
