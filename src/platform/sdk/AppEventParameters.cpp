/*
 * Keeps an event's parameters as a list of key and value pairs and writes them as one JSON object.
 * The constructor and the Set overloads all go through SetValue, which keeps each key unique by
 * scanning the list before it appends.
 */
#include "platform/sdk/AppEventParameters.h"

#include <charconv>
#include <cmath>

#include "platform/text/NumberText.h"

namespace Platform::Sdk {

AppEventParameters::AppEventParameters(std::initializer_list<Pair> pairs) {
    for (const auto& pair : pairs) SetValue(pair.first, pair.second);
}

AppEventParameters& AppEventParameters::SetValue(std::string key, AppEventValue value) {
    for (auto& pair : m_Pairs) {
        if (pair.first != key) continue;
        pair.second = std::move(value);
        return *this;
    }
    m_Pairs.emplace_back(std::move(key), std::move(value));
    return *this;
}

AppEventParameters& AppEventParameters::Set(std::string key, float number) {
    // FloatToJson turns these into JSON null, from which get<double> would throw, so they are
    // stored by a plain cast.
    if (!std::isfinite(number)) return SetValue(std::move(key), static_cast<double>(number));
    return SetValue(std::move(key), FloatToJson(number).get<double>());
}

// The pointer refers into m_Pairs, so adding another key can invalidate it.
const AppEventValue* AppEventParameters::Find(std::string_view key) const {
    for (const auto& pair : m_Pairs)
        if (pair.first == key) return &pair.second;
    return nullptr;
}

nlohmann::ordered_json AppEventParameters::ToJson() const {
    auto object = nlohmann::ordered_json::object();
    for (const auto& [key, value] : m_Pairs) {
        std::visit(
            [&object, &key = key](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, double>) {
                    // JSON has no infinities or NaN; the text form keeps the event readable.
                    if (std::isfinite(v)) {
                        object[key] = v;
                    } else {
                        // NaN is tested first because NaN > 0 is false and would otherwise come
                        // out as "-inf".
                        object[key] = std::isnan(v) ? "nan" : (v > 0 ? "inf" : "-inf");
                    }
                } else {
                    object[key] = v;
                }
            },
            value);
    }
    return object;
}

nlohmann::ordered_json FloatToJson(float value) {
    if (!std::isfinite(value)) return nullptr;
    // Locale-independent, and it round-trips exactly.
    return Platform::Text::ShortestWide(value);
}

}  // namespace Platform::Sdk
