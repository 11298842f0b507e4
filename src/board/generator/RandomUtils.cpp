#include "board/generator/RandomUtils.h"

#include "platform/scene/ProcessState.h"

namespace {
constexpr std::uint64_t SHUFFLE_SALT = 1;  // keeps the clock seeds of rng and SeedRandom apart

// A test starts like a fresh process: a new clock seed.
const bool s_Registered = Engine::RegisterProcessReset([] { RandomUtils::Rng() = RandomGenerator::FromClock(SHUFFLE_SALT); });
}  // namespace

RandomGenerator& RandomUtils::Rng() {
    static RandomGenerator s_Rng = RandomGenerator::FromClock(SHUFFLE_SALT);
    return s_Rng;
}

void RandomUtils::SetSeed(std::uint64_t seed) { Rng() = RandomGenerator(seed); }
