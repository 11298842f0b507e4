#pragma once
// The services record: kept in the secure store under "ServiceData" as its JSON text,
// {"isInterFallbackForReward":false,"timeCheckType":0} for a new record. Nothing changes it after
// loading; the hub writes it back as it was read, so a value an earlier version stored survives.

#include "platform/json/RecordFields.h"
#include "services/records/TimeCheckType.h"

namespace ZEQ {

struct ServiceData {
    bool isInterFallbackForReward = false;  // no rewarded ad ready: show an interstitial instead
    TimeCheckType timeCheckType = TimeCheckType::AllOffline;  // handed to the server-time service
};

}  // namespace ZEQ

template <>
struct Records::Description<ZEQ::ServiceData> {
    static const RecordType<ZEQ::ServiceData>& Get();
};
