#pragma once
// The system time zone's offset from UTC (TZ, else /etc/localtime), read through the C library.
// A program that changes TZ while running calls tzset() afterwards, as the C library requires.

#include <cstdint>

namespace Platform::SystemTimeZone {

// Seconds to add to UTC at that instant (ticks of 100 ns since 0001-01-01, UTC).
std::int64_t OffsetAtUtc(std::int64_t utcTicks);

// Seconds to subtract from a local wall-clock time to get UTC. A time that occurs twice (the
// clocks went back) has two answers: the standard-time one, or with otherTwin the other one.
// A skipped time (the clocks went forward) takes the offset from before the change.
std::int64_t OffsetOfLocal(std::int64_t localTicks, bool otherTwin = false);

}  // namespace Platform::SystemTimeZone
