#pragma once
// How many times each event was sent on this installation, kept in the plain store under
// "EventCount." followed by the event name. Nothing is held in memory.

#include <memory>
#include <string>

#include "framework/storage/IDataService.h"

namespace ZEQ {

class EventCountModule {
public:
    static constexpr const char* COUNT_PREFIX = "EventCount.";

    explicit EventCountModule(std::shared_ptr<IDataService> data) : m_Data(std::move(data)) {}

    static std::string GetSaveKey(const std::string& eventID) { return COUNT_PREFIX + eventID; }
    std::int32_t GetCount(const std::string& eventID);       // 0 when never sent
    std::int32_t IncreaseCount(const std::string& eventID);  // stores and returns the new count
    void ResetCount(const std::string& eventID);

private:
    std::shared_ptr<IDataService> m_Data;
};

}  // namespace ZEQ
