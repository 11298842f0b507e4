#pragma once
// How the server-time service treats the time server. Stored as its number inside the services
// record, so the values never change.

#include <cstdint>

namespace ZEQ {

enum class TimeCheckType : std::int32_t {
    AllOffline = 0,  // never ask the server; every request succeeds at once with the device clock
    AllOnline = 1,   // ask the server; only a parsed answer is a success
    Mix = 2,         // ask the server; a failed request still counts as a success, on the device clock
};

}  // namespace ZEQ
