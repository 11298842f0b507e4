#pragma once
// The result of a load or show, and the six shared results every service answers with. Only
// DONE_NO_SKIP grants a reward: DONE carries isSkip as well.

#include <functional>
#include <string>

namespace ZEQ {

struct AdsEventArgs {
    std::string message;  // informational; nothing reads it
    bool isSuccess = false;
    bool isSkip = true;  // a rewarded ad that was not watched to the end

    AdsEventArgs(bool success, std::string text) : message(std::move(text)), isSuccess(success), isSkip(true) {}
    AdsEventArgs(bool success, std::string text, bool skip)
        : message(std::move(text)), isSuccess(success), isSkip(skip) {}

    static const AdsEventArgs FAIL;
    static const AdsEventArgs FAIL_NO_ID;
    static const AdsEventArgs FAIL_NOT_LOADED;
    static const AdsEventArgs DONE;
    static const AdsEventArgs DONE_SKIP;
    static const AdsEventArgs DONE_NO_SKIP;
};

inline const AdsEventArgs AdsEventArgs::FAIL{false, ""};
inline const AdsEventArgs AdsEventArgs::FAIL_NO_ID{false, "Empty ads ID"};
inline const AdsEventArgs AdsEventArgs::FAIL_NOT_LOADED{false, "No ads loaded"};
inline const AdsEventArgs AdsEventArgs::DONE{true, ""};
inline const AdsEventArgs AdsEventArgs::DONE_SKIP{true, "", true};
inline const AdsEventArgs AdsEventArgs::DONE_NO_SKIP{true, "", false};

// A load or show callback; may be empty, and is then skipped.
using AdsCallback = std::function<void(const AdsEventArgs&)>;

}  // namespace ZEQ
