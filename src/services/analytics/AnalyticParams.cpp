#include "services/analytics/AnalyticParams.h"

#include <charconv>

namespace ZEQ {

AnalyticParams& AnalyticParams::Set(const std::string& key, AnalyticValue value) {
    for (auto& pair : m_Pairs)
        if (pair.first == key) {
            pair.second = std::move(value);
            return *this;
        }
    m_Pairs.emplace_back(key, std::move(value));
    return *this;
}

const AnalyticValue* AnalyticParams::Find(std::string_view key) const {
    for (const auto& pair : m_Pairs)
        if (pair.first == key) return &pair.second;
    return nullptr;
}

std::string AnalyticValueText(const AnalyticValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* whole = std::get_if<std::int64_t>(&value)) return std::to_string(*whole);
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::get<double>(value));
    return std::string(buffer, result.ptr);
}

}  // namespace ZEQ
