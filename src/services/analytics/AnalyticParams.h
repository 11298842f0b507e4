#pragma once
// The parameters of one analytics event: string keys with a text or a number each, kept in the
// order they were first set. Set on a key already present keeps its place and takes the new
// value. Events travel with a shared map: the hub adds its entries to the caller's own map, and a
// module that holds an event back keeps that same map.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace ZEQ {

using AnalyticValue = std::variant<std::string, std::int64_t, double>;

// The double of a float's shortest decimal text: 0.1f gives 0.1, not 0.100000001490116.
double ShortestDouble(float number);

class AnalyticParams {
public:
    using Pair = std::pair<std::string, AnalyticValue>;

    // One pair of an initializer list; a float goes through the same shortening as Set(float).
    struct Entry {
        Entry(std::string k, std::string text) : key(std::move(k)), value(std::move(text)) {}
        Entry(std::string k, const char* text) : key(std::move(k)), value(std::string(text)) {}
        Entry(std::string k, int number) : key(std::move(k)), value(std::int64_t{number}) {}
        Entry(std::string k, std::int64_t number) : key(std::move(k)), value(number) {}
        Entry(std::string k, double number) : key(std::move(k)), value(number) {}
        Entry(std::string k, float number) : key(std::move(k)), value(ShortestDouble(number)) {}
        std::string key;
        AnalyticValue value;
    };

    AnalyticParams() = default;
    AnalyticParams(std::initializer_list<Entry> entries) {
        for (const auto& e : entries) Set(e.key, e.value);
    }

    AnalyticParams& Set(const std::string& key, AnalyticValue value);
    AnalyticParams& Set(const std::string& key, const char* text) { return Set(key, AnalyticValue(std::string(text))); }
    AnalyticParams& Set(const std::string& key, int number) { return Set(key, AnalyticValue(std::int64_t{number})); }
    // Kept as the shortest decimal of the float, so 0.1f reaches the SDKs as 0.1 and not as
    // 0.100000001490116.
    AnalyticParams& Set(const std::string& key, float number);

    const AnalyticValue* Find(std::string_view key) const;
    const std::vector<Pair>& Pairs() const { return m_Pairs; }
    std::size_t Size() const { return m_Pairs.size(); }

private:
    std::vector<Pair> m_Pairs;
};

using AnalyticParamsPtr = std::shared_ptr<AnalyticParams>;

// The value as the log writes it: a text as it is, a number in its shortest decimal form.
std::string AnalyticValueText(const AnalyticValue& value);

}  // namespace ZEQ
