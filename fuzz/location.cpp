// The geolocation endpoint's answer as any body: read as a location or refused with a reason.
#include "FuzzSupport.h"
#include "services/consent/UserLocationIP.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto info = ZEQ::UserLocationIP::ParseLocation(fuzz::Text(data, size), error);
    fuzz::Check(info.has_value() || !error.empty(), "a refused answer says why");
    return 0;
}
