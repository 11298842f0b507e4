#pragma once
// The log filter of the run: every message inside the editor, warnings and worse on a device,
// unless the stored switch lets everything pass (the developer panel writes it).

#include <string>

namespace ZEQ {

class LogFilter {
public:
    static inline const std::string LOG_ENABLED_KEY = "ZEQ_LOG_ENABLED";
    static bool StoredSwitchOn();  // LOG_ENABLED_KEY holds the integer 1
    static void Apply();
};

}  // namespace ZEQ
