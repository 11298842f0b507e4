#pragma once
// The start-up of an outside SDK. Init's callback gets whether the SDK is up; it may be empty.

#include <cstdint>
#include <functional>

namespace ZEQ {

enum class SdkState : std::int32_t { NotInit = 0, Initializing = 1, Initialized = 2, FailInit = 3 };

class ISetUpSdkService {
public:
    virtual ~ISetUpSdkService() = default;

    virtual void Init(std::function<void(bool)> callback) = 0;
    virtual SdkState GetState() = 0;
    virtual bool IsReady() = 0;
};

}  // namespace ZEQ
