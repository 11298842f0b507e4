/*
 * Describes AdsPlatformConfig and AdsConfig to the record layer by pairing a field name with each
 * struct member; the two entries of AdsConfig are AdsPlatformConfig records themselves, so one
 * description builds on the other.
 */
#include "services/ads/AdsConfig.h"

const Records::RecordType<ZEQ::AdsPlatformConfig>& Records::Description<ZEQ::AdsPlatformConfig>::Get() {
    using T = ZEQ::AdsPlatformConfig;
    // Built on the first call and shared afterwards, so callers may keep the returned reference.
    static const RecordType<T> type{"AdsPlatformConfig",
                                    {
                                        Member("appID", &T::appID),
                                        Member("interstitialID", &T::interstitialID),
                                        Member("bannerID", &T::bannerID),
                                        Member("rewardID", &T::rewardID),
                                    }};
    return type;
}

const Records::RecordType<ZEQ::AdsConfig>& Records::Description<ZEQ::AdsConfig>::Get() {
    using T = ZEQ::AdsConfig;
    static const RecordType<T> type{"AdsConfig", {Member("android", &T::android), Member("ios", &T::ios)}};
    return type;
}
