#pragma once
// Parameters of an analytics app event: string keys with a text or a number each, kept in the
// order they were first set (the written event lists them in that order). Set adds the pair at
// the end; a key already present keeps its place and takes the new value.

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace Platform::Sdk {

using AppEventValue = std::variant<std::string, std::int64_t, double>;

class AppEventParameters {
public:
    using Pair = std::pair<std::string, AppEventValue>;

    AppEventParameters() = default;
    AppEventParameters(std::initializer_list<Pair> pairs);

    AppEventParameters& Set(std::string key, std::string text) {
        return SetValue(std::move(key), std::move(text));
    }
    AppEventParameters& Set(std::string key, const char* text) {
        return SetValue(std::move(key), std::string(text));
    }
    template <std::integral T>
    AppEventParameters& Set(std::string key, T number) {
        return SetValue(std::move(key), static_cast<std::int64_t>(number));
    }
    AppEventParameters& Set(std::string key, double number) { return SetValue(std::move(key), number); }
    AppEventParameters& Set(std::string key, float number);  // kept as its shortest decimal form
    AppEventParameters& SetValue(std::string key, AppEventValue value);

    const AppEventValue* Find(std::string_view key) const;  // the value, or null
    const std::vector<Pair>& Pairs() const { return m_Pairs; }
    std::size_t Size() const { return m_Pairs.size(); }
    bool Empty() const { return m_Pairs.empty(); }

    nlohmann::ordered_json ToJson() const;  // an object with the pairs in order; whole numbers stay whole

    bool operator==(const AppEventParameters&) const = default;

private:
    std::vector<Pair> m_Pairs;
};

// A float as the JSON number of its shortest decimal text (0.1f is written 0.1, not
// 0.100000001490116).
nlohmann::ordered_json FloatToJson(float value);

}  // namespace Platform::Sdk
