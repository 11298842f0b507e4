#pragma once
// An SDK start-up that never starts: it reports a failed start at once. The hub fills both of its
// SDK slots with it before putting the real social-SDK start-up in the first.

#include "services/analytics/ISetUpSdkService.h"

namespace ZEQ {

// *Mock: named as the editor's stand-ins are (a service that stays on the machine), not a test double.
class SetUpSdkMock final : public ISetUpSdkService {
public:
    void Init(std::function<void(bool)> callback) override {
        if (callback) callback(false);
    }
    SdkState GetState() override { return SdkState::FailInit; }
    bool IsReady() override { return false; }
};

}  // namespace ZEQ
