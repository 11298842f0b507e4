#pragma once
// One advertisement unit of the eCPM waterfall: its SDK configuration and the revenue it is
// expected to bring per thousand impressions.

#include "services/ads/AdsConfig.h"

namespace ZEQ {

struct EcpmAdConfig {
    AdsConfig Config;
    double Ecpm = 0.0;
};

}  // namespace ZEQ

template <>
struct Records::Description<ZEQ::EcpmAdConfig> {
    static const RecordType<ZEQ::EcpmAdConfig>& Get() {
        using T = ZEQ::EcpmAdConfig;
        static const RecordType<T> type{"EcpmAdConfig", {Member("Config", &T::Config), Member("Ecpm", &T::Ecpm)}};
        return type;
    }
};
