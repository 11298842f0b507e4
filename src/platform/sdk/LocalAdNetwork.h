#pragma once
// The ad source behind the ad mediation stand-in: its settings, and its own seeded random
// source for the fill draws. It never touches Engine::Random, so asking for ads does not shift
// the level deals; the same seed and the same requests give the same fills.

#include <cstdint>
#include <random>
#include <string>

#include "platform/sdk/AdNetworkSettings.h"
#include "platform/sdk/AdTypes.h"

namespace Platform::Sdk {

class LocalAdNetwork {
public:
    static constexpr const char* NETWORK_NAME = "HueStack Local";

    LocalAdNetwork() : LocalAdNetwork(AdNetworkSettings{}, 0) {}
    LocalAdNetwork(const AdNetworkSettings& settings, std::uint32_t seed);

    const AdNetworkSettings& Settings() const { return m_Settings; }
    std::uint32_t Seed() const { return m_Seed; }

    bool DrawFill(const std::string& adUnitId = "");  // a load's outcome: filled with the unit's chance (FillRateOf)
    double LoadLatency(const std::string& adUnitId) const { return m_Settings.LoadLatencyOf(adUnitId); }  // its latency
    std::uint64_t FillDraws() const { return m_FillDraws; }  // draws made so far
    // A made-up ad (network, creative, revenue) for a filled load.
    AdInfo MakeAd(const std::string& adUnitId, AdFormat format, const std::string& placement = "");

private:
    AdNetworkSettings m_Settings;
    std::uint32_t m_Seed;
    std::mt19937 m_Random;  // its output sequence is fixed by the standard, unlike the distributions
    std::uint64_t m_FillDraws = 0;
    std::uint64_t m_AdsMade = 0;
};

}  // namespace Platform::Sdk
