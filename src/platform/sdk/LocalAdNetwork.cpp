/*
 * Decides by seeded random draws whether an ad load is filled, and builds the ad for a filled one.
 */
#include "platform/sdk/LocalAdNetwork.h"

namespace Platform::Sdk {

LocalAdNetwork::LocalAdNetwork(const AdNetworkSettings& settings, std::uint32_t seed)
    : m_Settings(settings), m_Seed(seed), m_Random(seed) {}

bool LocalAdNetwork::DrawFill(const std::string& adUnitId) {
    ++m_FillDraws;
    // A uniform draw in [0, 1): a fill rate of 0 never fills and 1 always does.
    const double draw = static_cast<double>(m_Random()) / 4294967296.0;
    // The comparison is strict: at a rate of 0.25, a draw of exactly 0.25 is not filled.
    return draw < m_Settings.FillRateOf(adUnitId);
}

AdInfo LocalAdNetwork::MakeAd(const std::string& adUnitId, AdFormat format, const std::string& placement) {
    AdInfo ad;
    ad.adUnitId = adUnitId;
    ad.format = format;
    ad.networkName = NETWORK_NAME;
    // One counter serves all formats: a banner followed by a rewarded ad gives "local-BANNER-1"
    // and "local-REWARDED-2".
    ad.creativeId = std::string("local-") + AdFormatName(format) + "-" + std::to_string(++m_AdsMade);
    ad.placement = placement;
    ad.revenue = m_Settings.ecpm / 1000.0;
    return ad;
}

}  // namespace Platform::Sdk
