#include "board/generator/ListUtils.h"

#include "platform/scene/ProcessState.h"

namespace {
constexpr std::uint64_t SAMPLING_SALT = 2;  // keeps the clock seeds of rng and SeedRandom apart

// A test starts like a fresh process: a new clock seed.
const bool s_Registered = Engine::RegisterProcessReset([] { ListUtils::SeedRandom() = RandomGenerator::FromClock(SAMPLING_SALT); });
}  // namespace

RandomGenerator& ListUtils::SeedRandom() {
    static RandomGenerator s_SeedRandom = RandomGenerator::FromClock(SAMPLING_SALT);
    return s_SeedRandom;
}

void ListUtils::SetSeed(std::uint64_t seed) { SeedRandom() = RandomGenerator(seed); }
