/*
 * Stores event parameters in a vector searched from the front, which keeps their order and makes
 * each key unique, and turns numbers into short decimal forms.
 */
#include "services/analytics/AnalyticParams.h"

#include <charconv>
#include <cmath>

#include "platform/text/NumberText.h"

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
    return Platform::Text::ShortestWide(number);
}

AnalyticParams& AnalyticParams::Set(const std::string& key, float number) {
    return Set(key, AnalyticValue(ShortestDouble(number)));
}

// Null when the key is absent. The pointer goes into the vector, so adding a new key afterwards
// may invalidate it.
const AnalyticValue* AnalyticParams::Find(std::string_view key) const {
    for (const auto& pair : m_Pairs)
        if (pair.first == key) return &pair.second;
    return nullptr;
}

std::string AnalyticValueText(const AnalyticValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* whole = std::get_if<std::int64_t>(&value)) return std::to_string(*whole);
    // Text and whole numbers are ruled out above, so the double is the alternative left.
    return Platform::Text::Shortest(std::get<double>(value));
}

}  // namespace ZEQ
