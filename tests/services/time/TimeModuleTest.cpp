// The seconds formatter: the parts of a duration, leading zero parts left out.

#include <gtest/gtest.h>

#include "services/time/TimeModule.h"

namespace {

// Feeds whole seconds to TimeModule and compares its two text forms: one drops leading zero parts
// down to the seconds, the other keeps at least hours, minutes and seconds.
TEST(TimeModuleTest, LeadingZeroPartsAreLeftOut) {
    // 90061 is 86400 + 3600 + 60 + 1, one of each part; 100 days print with three digits.
    const struct {
        int seconds;
        bool withSpace;
        const char* text;
        const char* min3;
    } cases[] = {
        {3725, false, "01:02:05", "01:02:05"},     {65, false, "01:05", "00:01:05"},
        {5, false, "05", "00:00:05"},              {90061, false, "01:01:01:01", "01:01:01:01"},
        {65, true, "01 : 05", "00 : 01 : 05"},     {0, false, "00", "00:00:00"},
        {100 * 86400, false, "100:00:00:00", "100:00:00:00"},
    };
    for (const auto& c : cases) {
        ZEQ::TimeModule time;
        time.SetTotalSeconds(c.seconds);
        EXPECT_EQ(time.GetTimeString(c.withSpace), c.text) << c.seconds;
        EXPECT_EQ(time.GetTimeStringMin3(c.withSpace), c.min3) << c.seconds;
    }
    ZEQ::TimeModule time;
    // 93661 seconds are 1 day, 2 hours, 1 minute and 1 second, so the hours are 2, not 26.
    time.SetTotalSeconds(90061 + 3600);
    EXPECT_EQ(time.GetHours(), 2) << "hours within the day";
    EXPECT_EQ(time.GetMinutes(), 1);
    EXPECT_EQ(time.GetSeconds(), 1);
}

}  // namespace
