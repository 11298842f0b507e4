#pragma once
// What the geolocation endpoint answers. Members are matched without regard to case; others are
// skipped; a member left out stays empty.

#include <string>

#include "platform/json/RecordFields.h"

namespace ZEQ {

struct CountryInfoIP {
    std::string ipAddress;
    std::string countryCode;  // two letters, any case
    std::string countryName;
    std::string region;  // the endpoint's region within the country, not one of the table's
};

}  // namespace ZEQ

template <>
struct Records::Description<ZEQ::CountryInfoIP> {
    static const RecordType<ZEQ::CountryInfoIP>& Get() {
        static const RecordType<ZEQ::CountryInfoIP> type{"CountryInfoIP", {
            Records::Member("ipAddress", &ZEQ::CountryInfoIP::ipAddress),
            Records::Member("countryCode", &ZEQ::CountryInfoIP::countryCode),
            Records::Member("countryName", &ZEQ::CountryInfoIP::countryName),
            Records::Member("region", &ZEQ::CountryInfoIP::region),
        }};
        return type;
    }
};
