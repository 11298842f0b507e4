#include "services/analytics/EventCountModule.h"

#include <limits>

namespace ZEQ {

std::int32_t EventCountModule::GetCount(const std::string& eventID) { return m_Data->GetInt(GetSaveKey(eventID), 0); }

std::int32_t EventCountModule::IncreaseCount(const std::string& eventID) {
    const std::int32_t count = GetCount(eventID);
    // A count at the top of the range stays there rather than wrapping to a negative number.
    const std::int32_t next = count == std::numeric_limits<std::int32_t>::max() ? count : count + 1;
    m_Data->SetInt(GetSaveKey(eventID), next);
    return next;
}

void EventCountModule::ResetCount(const std::string& eventID) { m_Data->SetInt(GetSaveKey(eventID), 0); }

}  // namespace ZEQ
