// The time server's answer as any body: a bare number of Unix seconds a date-time can hold, or
// nothing; a number read is turned into the local and universal times as the module does.
#include "FuzzSupport.h"
#include "platform/datetime/DateTime.h"
#include "services/time/TimeServerModule.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using Platform::DateTime;
    const auto seconds = ZEQ::TimeServerModule::ParseUnixSeconds(fuzz::Text(data, size));
    if (!seconds) return 0;
    fuzz::Check(ZEQ::TimeServerModule::ParseUnixSeconds(std::to_string(*seconds)) == seconds,
                "the number's own text reads as the same number");
    const DateTime utc = DateTime::FromUnixSeconds(*seconds);
    fuzz::Check(utc.ToUnixSeconds() == *seconds, "the date-time holds the same second");
    const DateTime local = utc.ToLocalTime();
    (void)local.ToUniversalTime().ToString();
    (void)local.ToString();
    return 0;
}
