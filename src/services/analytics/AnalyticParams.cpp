#include "services/analytics/AnalyticParams.h"

#include <charconv>
#include <cmath>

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

double ShortestDouble(float number) {
    if (!std::isfinite(number)) return double{number};
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, number);
    double wide = 0.0;
    std::from_chars(buffer, written.ptr, wide);
    return wide;
}

AnalyticParams& AnalyticParams::Set(const std::string& key, float number) {
    return Set(key, AnalyticValue(ShortestDouble(number)));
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
