/*
 * Maps the record's stored member names to its fields. The description is built on the first call
 * and then shared by reference.
 */
#include "services/records/ServiceData.h"

// Field order is the stored member order.
const Records::RecordType<ZEQ::ServiceData>& Records::Description<ZEQ::ServiceData>::Get() {
    static const RecordType<ZEQ::ServiceData> type{
        "ServiceData",
        {
            Member("isInterFallbackForReward", &ZEQ::ServiceData::isInterFallbackForReward),
            Member("timeCheckType", &ZEQ::ServiceData::timeCheckType),
        }};
    return type;
}
